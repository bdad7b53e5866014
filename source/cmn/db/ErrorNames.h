// The names of the database engine's result codes, as diagnostics show them.
#pragma once

#include <cstdint>

namespace FE::DB {

// The name of a result code; "Not handled in switched" for a code without one.
const char* GetErrorName(std::int32_t code);

} // namespace FE::DB
