// The named single-instance guard: a lock file held with flock, one per user
// and name, so a second copy of the program can tell that the first runs.
// The lock dies with its process, so a crash never leaves the guard taken.
#pragma once

#include <string>

namespace platform {

class InstanceGuard {
public:
    // The lock file of the name lies in $XDG_RUNTIME_DIR, or else in the temp
    // folder ($TMPDIR or /tmp) under a file name made only of safe characters.
    explicit InstanceGuard(const char* name);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when no other holder of the name exists, and this object now holds
    // it; false when another process (or another guard) holds it. A lock file
    // that cannot be made or is not ours does not stop the program: the result
    // is true and the guard is not held.
    bool Acquire();
    void Release();

    bool Held() const { return fd_ >= 0; }
    const std::string& LockPath() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace platform
