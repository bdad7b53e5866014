// The named single-instance guard: a lock file held with flock, one per user
// and name, so a second copy of the program can tell that the first runs.
// The lock dies with its process, so a crash never leaves the guard taken.
#pragma once

#include <string>
#include <vector>

namespace platform {

class InstanceGuard {
public:
    enum class Result {
        Acquired,       // this object holds the name now
        HeldElsewhere,  // another process (or another guard) holds it
        NoLock,         // no lock file could be made or locked in any folder
    };

    // The lock file of the name lies in the first of $XDG_RUNTIME_DIR, $TMPDIR
    // and /tmp (absolute folders only) where one can be made, under a file
    // name made only of safe characters.
    explicit InstanceGuard(const char* name);
    // The same over the given folders, tried in order.
    InstanceGuard(const char* name, const std::vector<std::string>& folders);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // Tries the folders in order: a folder that is missing, not writable or
    // holds a lock file that is not ours is passed over; a lock held there by
    // another holder ends the search. Once one is locked, a lock held by
    // another holder in any other folder refuses the guard too.
    Result Acquire();
    void Release();

    bool Held() const { return fd_ >= 0; }
    // The lock file held, else the one tried first.
    const std::string& LockPath() const { return Held() ? paths_[held_] : paths_.front(); }

private:
    std::vector<std::string> paths_;
    std::size_t held_ = 0;
    int fd_ = -1;
};

} // namespace platform
