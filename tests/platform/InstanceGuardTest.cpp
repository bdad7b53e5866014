// The single-instance guard: lock file names, the fallback through the
// folders, refusal to a second holder in this or another process, and the
// answer when no lock can be taken anywhere.
#include "platform/process/InstanceGuard.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using platform::InstanceGuard;
using Result = InstanceGuard::Result;

namespace {

class PlatformProcess : public ::testing::Test {
protected:
    // Runs the body in a child process and gives its exit status.
    template <typename Body>
    static int InChild(Body body)
    {
        const pid_t child = fork();
        if (child == 0) _exit(body());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static int AcquireInChild(const char* name = "QOR 2006")
    {
        return InChild([name] { return static_cast<int>(InstanceGuard(name).Acquire()); });
    }

    std::string Folder(const std::string& name) const { return (runtime_.Path() / name).string(); }

    TempDir runtime_;
    TempDir temp_;
    ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path().string()};
    ScopedVariable tempVariable_{"TMPDIR", temp_.Path().string()};
};

TEST_F(PlatformProcess, NameMapsToASafeLockFileInTheRuntimeFolder)
{
    const std::string folder = runtime_.Path().string() + "/";
    const std::string path = InstanceGuard("QOR 2006").LockPath();
    ASSERT_TRUE(path.starts_with(folder));
    const std::string file = path.substr(folder.size());
    EXPECT_EQ(file.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.%"),
              std::string::npos)
        << file;
    EXPECT_NE(InstanceGuard("a/b").LockPath(), InstanceGuard("a_b").LockPath());
    EXPECT_EQ(InstanceGuard("../x").LockPath().find('/', folder.size()), std::string::npos);
}

TEST_F(PlatformProcess, UnusableFoldersArePassedOverInTheirOrder)
{
    std::ofstream(Folder("a file")) << "not a folder";
    struct Case {
        const char* what;
        std::optional<std::string> runtime;
        std::optional<std::string> temp;
        std::string heldIn;
    };
    const Case cases[] = {
        {"the runtime folder", runtime_.Path().string(), temp_.Path().string(), runtime_.Path().string()},
        {"no runtime folder set", std::nullopt, temp_.Path().string(), temp_.Path().string()},
        {"a relative runtime folder", "relative/dir", temp_.Path().string(), temp_.Path().string()},
        {"a missing runtime folder", Folder("missing"), temp_.Path().string(), temp_.Path().string()},
        {"a file for a runtime folder", Folder("a file"), temp_.Path().string(), temp_.Path().string()},
        {"nothing usable but /tmp", Folder("missing"), Folder("a file/below"), "/tmp"},
    };
    // Runs beside other tests that may reach /tmp too: a name of this process.
    const std::string name = "QOR guard test " + std::to_string(getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtimeVariable_.Set(c.runtime);
        tempVariable_.Set(c.temp);
        InstanceGuard guard(name.c_str());
        ASSERT_EQ(guard.Acquire(), Result::Acquired);
        EXPECT_TRUE(guard.Held());
        EXPECT_TRUE(guard.LockPath().starts_with(c.heldIn + "/")) << guard.LockPath();
        // A second copy started the same way is refused the fallback too.
        EXPECT_EQ(AcquireInChild(name.c_str()), static_cast<int>(Result::HeldElsewhere));
        if (c.heldIn == "/tmp") std::remove(guard.LockPath().c_str());
    }
}

// The first copy fell back while the runtime folder was missing; something
// made it since. The second copy can lock the runtime folder, and still ends.
TEST_F(PlatformProcess, ALockHeldInAFallbackFolderRefusesACopyThatFindsAnEarlierOne)
{
    const std::vector<std::string> folders = {Folder("appears"), temp_.Path().string()};
    InstanceGuard first("QOR 2006", folders);
    ASSERT_EQ(first.Acquire(), Result::Acquired);
    ASSERT_TRUE(first.LockPath().starts_with(temp_.Path().string() + "/"));
    std::filesystem::create_directory(Folder("appears"));
    EXPECT_EQ(InChild([&] { return static_cast<int>(InstanceGuard("QOR 2006", folders).Acquire()); }),
              static_cast<int>(Result::HeldElsewhere));
    // Once the first has ended, the earlier folder serves.
    first.Release();
    InstanceGuard second("QOR 2006", folders);
    ASSERT_EQ(second.Acquire(), Result::Acquired);
    EXPECT_TRUE(second.LockPath().starts_with(Folder("appears") + "/"));
}

TEST_F(PlatformProcess, WithoutAnyUsableFolderNoLockIsTaken)
{
    InstanceGuard guard("QOR 2006", {Folder("missing"), Folder("missing/too")});
    EXPECT_EQ(guard.Acquire(), Result::NoLock);
    EXPECT_FALSE(guard.Held());
    EXPECT_EQ(guard.LockPath().find(Folder("missing")), 0u);
}

TEST_F(PlatformProcess, GuardHeldByOneProcessIsRefusedToAnother)
{
    InstanceGuard guard("QOR 2006");
    ASSERT_EQ(guard.Acquire(), Result::Acquired);
    EXPECT_TRUE(guard.Held());
    EXPECT_EQ(AcquireInChild(), static_cast<int>(Result::HeldElsewhere));
    // Another name is another guard.
    EXPECT_EQ(AcquireInChild("QOR 2007"), static_cast<int>(Result::Acquired));
    guard.Release();
    EXPECT_FALSE(guard.Held());
    EXPECT_EQ(AcquireInChild(), static_cast<int>(Result::Acquired));
}

TEST_F(PlatformProcess, SecondGuardOfTheSameProcessIsRefused)
{
    InstanceGuard first("QOR 2006");
    InstanceGuard second("QOR 2006");
    ASSERT_EQ(first.Acquire(), Result::Acquired);
    EXPECT_EQ(second.Acquire(), Result::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(), Result::Acquired);
}

TEST_F(PlatformProcess, GuardOfAProcessThatEndedIsFree)
{
    // The child ends holding the guard, without releasing it.
    EXPECT_EQ(InChild([] {
                  static InstanceGuard* guard = new InstanceGuard("QOR 2006");
                  return static_cast<int>(guard->Acquire());
              }),
              static_cast<int>(Result::Acquired));
    InstanceGuard guard("QOR 2006");
    EXPECT_EQ(guard.Acquire(), Result::Acquired);
}

} // namespace
