// The per-thread error of the file-system layer and the small helpers that
// every part of the layer shares.
#include "platform/fs/FsError.h"
#include "platform/fs/FsInternal.h"

#include <cerrno>

namespace platform {

namespace {
// thread_local, so each thread sees only the outcome of its own last call.
thread_local FsError g_lastError = FsError::None;
}

FsError FsLastError()
{
    return g_lastError;
}

bool FsFail(FsError error)
{
    g_lastError = error;
    // Returning false lets callers write "return FsFail(...)" in functions that return bool.
    return false;
}

bool FsFailFromErrno()
{
    // Folds host errno values into the layer's errors: EROFS on a read-only volume becomes
    // AccessDenied, and any unlisted value becomes IoError.
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return FsFail(FsError::NotFound);
    case EISDIR:
        return FsFail(FsError::IsFolder);
    case EACCES:
    case EPERM:
    case EROFS:
        return FsFail(FsError::AccessDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FsFail(FsError::DiskFull);
    // This is the value flock with LOCK_NB gives when another open already holds a conflicting
    // lock.
    case EWOULDBLOCK:
        return FsFail(FsError::SharingViolation);
    default:
        return FsFail(FsError::IoError);
    }
}

void FsSucceed()
{
    g_lastError = FsError::None;
}

char FsFoldCase(char c)
{
    // ASCII letters only; every other byte passes through unchanged.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool FsEqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FsFoldCase(a[i]) != FsFoldCase(b[i])) return false;
    return true;
}

std::string FsJoin(const std::string& folder, const std::string& name)
{
    // Avoids a doubled slash at the root: "/" and "save" give "/save", while "data" and "save"
    // give "data/save".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

} // namespace platform
