// A writer of text tables as database files carry them, which the engine
// only reads: a table of an 8-bit index column and a text-pool column whose
// rows point at length-prefixed texts in the table's pool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Makes the table in the database, one row per text; false on a failure.
bool MakeTextPoolTable(std::int32_t database, std::uint32_t table, std::uint32_t indexColumn,
                       std::uint32_t textColumn, const std::vector<std::string>& texts);
