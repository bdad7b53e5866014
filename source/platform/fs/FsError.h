// Why the last file-system call of this thread failed. Every call that can
// fail sets it, to None when it succeeds, so a short read can be told apart
// from a failed one.
#pragma once

namespace platform {

enum class FsError {
    None,
    NotFound,          // no such file or folder, or a drive that is not mapped
    IsFolder,          // a file operation on a folder
    AccessDenied,      // the host refused, or a mode that cannot work (truncate a file opened to read)
    SharingViolation,  // another open of the file excludes this one
    DiskFull,
    BadPosition,       // a seek before the start or beyond what the caller can address
    BadPath,           // a network path, or a ":" after the drive prefix
    IoError,           // anything else the host reported
};

FsError FsLastError();

} // namespace platform
