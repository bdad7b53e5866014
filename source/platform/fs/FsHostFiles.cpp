// Host files of the user's own: the XDG folders, folder creation and whole
// file replacement.
#include "platform/fs/FsHostFiles.h"

#include "platform/fs/FsInternal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::string XdgFolder(const char* variable, const char* underHome)
{
    // An XDG variable wins when it holds an absolute path; otherwise HOME is used with the given
    // subfolder, as in HOME=/home/u giving /home/u joined with ".config". The result is empty when
    // neither value starts with "/".
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return FsJoin(home, underHome);
    return "";
}

// write may take fewer bytes than asked, so the loop resumes after what was written. EINTR is
// retried. A return of 0 is treated as failure so the loop cannot spin forever.
bool WriteAllToDescriptor(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives "." for the current folder.
std::string FolderOfHostPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string FsUserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string FsUserDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

bool FsMakeHostFolders(const std::string& folder)
{
    if (folder.empty()) return FsFail(FsError::NotFound);
    // Each prefix that ends just before a "/" is made, then the whole path. For "/a/b", at 2 makes
    // "/a" and at 4 makes "/a/b". Starting at 1 skips the empty prefix before a leading "/".
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return FsFailFromErrno();
    }
    struct stat info;
    // EEXIST is also returned when a file holds the name, so the final path is checked to be a
    // folder.
    if (stat(folder.c_str(), &info) != 0) return FsFailFromErrno();
    if (!S_ISDIR(info.st_mode)) return FsFail(FsError::AccessDenied);
    FsSucceed();
    return true;
}

std::string FsReplacementPath(const std::string& path)
{
    return path + ".tmp";
}

bool FsReplaceHostFile(const std::string& path, const void* data, std::size_t size)
{
    // The temporary file sits beside the target, so the rename stays within one file system and
    // swaps the name in one step.
    const std::string temporary = FsReplacementPath(path);
    // O_TRUNC discards a leftover temporary file from an earlier failed attempt.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return FsFailFromErrno();
    // The error is recorded before close and unlink so that their errno cannot overwrite it.
    // Syncing before the rename puts the new bytes on disk before the name points at them.
    if (!WriteAllToDescriptor(fd, data, size) || fsync(fd) != 0) {
        FsFailFromErrno();
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    // close can report a delayed write error, which would leave the temporary file incomplete.
    if (close(fd) != 0) {
        FsFailFromErrno();
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        FsFailFromErrno();
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    const int folder = open(FolderOfHostPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already replaced at this point, so a folder that cannot be opened or synced is
    // not reported as a failure.
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    FsSucceed();
    return true;
}

bool FsReadHostFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FsFailFromErrno();
    char buffer[4096];
    // Reading stops at a return of 0, the end of the file. On a read error, bytes keeps what was
    // read before it.
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            FsFailFromErrno();
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    FsSucceed();
    return true;
}

bool FsRenameHostFile(const std::string& from, const std::string& to)
{
    if (rename(from.c_str(), to.c_str()) != 0) return FsFailFromErrno();
    FsSucceed();
    return true;
}

bool FsHostFileExists(const std::string& path)
{
    struct stat info;
    // stat follows links, so a broken link counts as missing, while any existing entry, folder
    // included, counts as present.
    return stat(path.c_str(), &info) == 0;
}

} // namespace platform
