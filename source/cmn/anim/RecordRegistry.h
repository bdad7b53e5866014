// The record classes of the program: the kind table that finds a class by
// its class number, and the process-wide list of every class registered
// into a database (Database::RegisterGlobalObjects fills both places).
#pragma once

#include <cstdint>

namespace Dravo {

class Database;
class RecordClass;

// Class numbers index the kind table.
constexpr int kKindTableSize = 31;
// The global class list's fixed room; a registration beyond it is dropped.
constexpr std::int32_t kGlobalClassCapacity = 144;

// The class of that number, or null (no class, or outside the table).
const RecordClass* GetClassByKind(int number);

// The first class in the global list whose name equals the text over at most
// 64 characters, or null.
const RecordClass* FindClassByName(const char* name);
void AddGlobalClass(const RecordClass* recordClass);
// RegisterClass on the database, then AddGlobalClass.
void RegisterClassEverywhere(Database& database, const RecordClass* recordClass);
// Empties the global list; the game's animation system does when it releases
// its databases.
void ClearGlobalClasses();
std::int32_t GlobalClassCount();

} // namespace Dravo
