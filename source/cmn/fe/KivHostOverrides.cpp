// The game's overrides of the UI runtime's host record.
#include "cmn/fe/KivHostOverrides.h"

namespace FE {

void InstallKivHostOverrides() {}

} // namespace FE
