// The file I/O table: each handle is a C stream.
#include "support/DatabaseFileIo.h"

#include "cmn/db/ResultCodes.h"

#include <cstdio>

namespace {

// Each handle is the FILE pointer that the open call stored.
std::FILE* DatabaseFileOf(void* handle) { return static_cast<std::FILE*>(handle); }

std::int32_t DatabaseFileOpen(void** handle, std::uint32_t, const char* name, std::int32_t mode)
{
    // Mode 1 opens the file for reading; any other mode opens it for writing and truncates it. The
    // unnamed second argument is ignored.
    std::FILE* file = std::fopen(name, mode == 1 ? "rb" : "wb");
    *handle = file;
    return file ? kDbNone : kDbIoFailure;
}

std::int32_t DatabaseFileClose(void* handle) { return std::fclose(DatabaseFileOf(handle)) == 0 ? kDbNone : kDbIoFailure; }

std::int32_t DatabaseFileRead(void* handle, void* buffer, std::uint32_t count, std::uint32_t* transferred)
{
    *transferred = static_cast<std::uint32_t>(std::fread(buffer, 1, count, DatabaseFileOf(handle)));
    // A short read counts as a failure, while transferred still reports the bytes actually read.
    return *transferred == count ? kDbNone : kDbIoFailure;
}

std::int32_t DatabaseFileWrite(void* handle, const void* buffer, std::uint32_t count, std::uint32_t* transferred)
{
    *transferred = static_cast<std::uint32_t>(std::fwrite(buffer, 1, count, DatabaseFileOf(handle)));
    return *transferred == count ? kDbNone : kDbIoFailure;
}

std::int32_t DatabaseFileSkip(void* handle, std::uint32_t count)
{
    // Skips forward from the current position; it does not read the skipped bytes.
    return std::fseek(DatabaseFileOf(handle), count, SEEK_CUR) == 0 ? kDbNone : kDbIoFailure;
}

// Returns 0 whatever the argument.
std::uint32_t DatabaseFileReserve(std::uint32_t) { return 0; }

} // namespace

// Aggregate initialisation fills the members in declaration order, so these functions must stay in
// the order of Q7DB_IoTable's members.
const Q7DB_IoTable kDatabaseFileIo = {DatabaseFileOpen,  DatabaseFileClose, DatabaseFileRead,
                                      DatabaseFileWrite, DatabaseFileSkip,  DatabaseFileReserve};
