// The single-instance guard: its lock file, the fallback folder, guards held
// by this and other processes, ended processes and unusable lock files.
#include "platform/process/InstanceGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using platform::InstanceGuard;

namespace {

class PlatformProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        unsetenv("TMPDIR");
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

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

    static int AcquireInChild()
    {
        return InChild([] { return InstanceGuard("QOR 2006").Acquire() ? 1 : 0; });
    }

    TempDir runtime_;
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

TEST_F(PlatformProcess, FallsBackToTheTempFolder)
{
    TempDir temp;
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temp.Path().c_str(), 1);
    EXPECT_TRUE(InstanceGuard("QOR 2006").LockPath().starts_with(temp.Path().string() + "/"));
    // A relative runtime folder is not trusted.
    setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_TRUE(InstanceGuard("QOR 2006").LockPath().starts_with(temp.Path().string() + "/"));
}

TEST_F(PlatformProcess, GuardHeldByOneProcessIsRefusedToAnother)
{
    InstanceGuard guard("QOR 2006");
    ASSERT_TRUE(guard.Acquire());
    EXPECT_TRUE(guard.Held());
    EXPECT_EQ(AcquireInChild(), 0);
    // Another name is another guard.
    EXPECT_EQ(InChild([] { return InstanceGuard("QOR 2007").Acquire() ? 1 : 0; }), 1);
    guard.Release();
    EXPECT_FALSE(guard.Held());
    EXPECT_EQ(AcquireInChild(), 1);
}

TEST_F(PlatformProcess, SecondGuardOfTheSameProcessIsRefused)
{
    InstanceGuard first("QOR 2006");
    InstanceGuard second("QOR 2006");
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(second.Acquire());
}

TEST_F(PlatformProcess, GuardOfAProcessThatEndedIsFree)
{
    // The child ends holding the guard, without releasing it.
    EXPECT_EQ(InChild([] {
                  static InstanceGuard* guard = new InstanceGuard("QOR 2006");
                  return guard->Acquire() ? 1 : 0;
              }),
              1);
    InstanceGuard guard("QOR 2006");
    EXPECT_TRUE(guard.Acquire());
}

TEST_F(PlatformProcess, AnUnusableLockFileDoesNotStopTheProgram)
{
    setenv("XDG_RUNTIME_DIR", (runtime_.Path() / "missing").c_str(), 1);
    InstanceGuard guard("QOR 2006");
    EXPECT_TRUE(guard.Acquire());
    EXPECT_FALSE(guard.Held());
}

} // namespace
