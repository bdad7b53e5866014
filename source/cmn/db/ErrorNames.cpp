// The error-name table of the database engine's result codes.
#include "cmn/db/ErrorNames.h"

#include <iterator>

namespace {

// Indexed by code; null where a code has no name.
constexpr const char* kErrorNames[] = {
    "None",
    "Unexcepted Error",
    "No Memory",
    "Bad Function Argument",
    "DB Already Exists",
    "DB Does Not Exist",
    "Table Already Exists",
    "Table Does Not Exist",
    "Column Already Exists",
    "Column Does Not Exist",
    nullptr,
    nullptr,
    "Index Already Exists",
    "Index Does Not Exist",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Uniqueness Violation",
    "Max Rows Exceeded",
    nullptr,
    nullptr,
    "Retrieved Row Deleted",
    "Expr resolved to No Rows",
    nullptr,
    nullptr,
    "Database not synchronized",
    "The call is valid only on the client side",
    "The call is valid only on the server side",
    "Network error occured",
    nullptr,
    "Database locked",
    "No active low-level connection",
    "The network session already exisys, shoutdown it first",
    "Invalid Expr",
    nullptr,
    "I/O Failure",
    "Version number mismatch reading data",
    "Resource open error",
    "Resource close error",
};

} // namespace

namespace FE::DB {

const char* GetErrorName(std::int32_t code)
{
    // Negative codes, codes past the last slot (39) and null slots all get the fallback text. For
    // example, code 10 gives the fallback and code 36 gives "I/O Failure".
    if (code < 0 || code >= static_cast<std::int32_t>(std::size(kErrorNames)) || !kErrorNames[code])
        return "Not handled in switched";
    return kErrorNames[code];
}

} // namespace FE::DB
