// The match's bone-set tables (places only, as yet).
#include "cmn/anim/BoneTable.h"

void SetUpBoneTables() {}

namespace BoneTable {

void ResetAll() {}
void Evaluate() {}
void Release() {}

} // namespace BoneTable
