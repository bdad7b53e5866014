// The built qorgame, started headless: a single instance that starts its game
// object (reporting each archive it lacks once) and runs until a termination
// signal or the terminal's hang-up, exits 0 and gives its guard back; a second
// copy that returns at once, also when the runtime folder is missing; a window
// that cannot be made, or an audio driver that does not exist, ends the
// program with 1.
#include "support/TempDir.h"

#include "platform/process/InstanceGuard.h"
#include "QorgamePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: the machine may be loaded and the sanitizer build is slow.
constexpr auto kStartTimeout = 120s;
constexpr auto kExitTimeout = 60s;

constexpr const char* kReadyLine = "Processing command qor2005\n";
// The last archive the game object's start mounts; none is there.
constexpr const char* kStartedLine = "MountBigFile: preload/fmisc.bnd is not there\n";
constexpr const char* kAlreadyRunningLine = "qorgame is already running; this copy ends.\n";

// One started qorgame: its output (stdout and stderr together) and its end.
class Game {
public:
    Game(const std::string& runtimeDir, const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> replaced = {"DISPLAY",         "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                             "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "SDL_VIDEODRIVER"};
        for (const std::string& e : extraEnv) replaced.push_back(e.substr(0, e.find('=')));
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (std::find(replaced.begin(), replaced.end(), name) == replaced.end()) env.push_back(entry);
        }
        env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
        // The settings and saves of the game's user stay in the test's folder,
        // unless the test puts them elsewhere.
        const auto given = [&](const char* name) {
            return std::any_of(extraEnv.begin(), extraEnv.end(),
                               [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
        };
        if (!given("XDG_CONFIG_HOME")) env.push_back("XDG_CONFIG_HOME=" + runtimeDir + "/config");
        if (!given("XDG_DATA_HOME")) env.push_back("XDG_DATA_HOME=" + runtimeDir + "/data");
        for (const std::string& e : extraEnv) env.push_back(e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        char* argv[] = {const_cast<char*>(QORGAME_PATH), const_cast<char*>("-w"), nullptr};
        if (posix_spawn(&pid_, QORGAME_PATH, &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }

    ~Game()
    {
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    bool Started() const { return pid_ > 0; }
    bool Running() const { return pid_ > 0 && !exited_; }

    // Reads output until the text has appeared or the time-out passes.
    bool WaitForOutput(const std::string& text, std::chrono::seconds timeout)
    {
        const auto end = Clock::now() + timeout;
        while (output_.find(text) == std::string::npos) {
            if (Clock::now() > end || !ReadSome(100)) return false;
        }
        return true;
    }

    // The exit status once the process has ended, or false at the time-out.
    bool WaitForExit(std::chrono::seconds timeout)
    {
        const auto end = Clock::now() + timeout;
        while (!exited_) {
            const pid_t done = waitpid(pid_, &status_, WNOHANG);
            if (done == pid_) {
                exited_ = true;
                break;
            }
            if (Clock::now() > end) return false;
            ReadSome(10);
        }
        while (ReadSome(0)) {}
        return true;
    }

    bool ExitedWith(int code) const { return exited_ && WIFEXITED(status_) && WEXITSTATUS(status_) == code; }
    void Signal(int signal) const { kill(pid_, signal); }
    const std::string& Output() const { return output_; }

private:
    // False once the output has ended.
    bool ReadSome(int waitMs)
    {
        pollfd p{out_, POLLIN, 0};
        const int ready = poll(&p, 1, waitMs);
        if (ready < 0) return errno == EINTR;
        if (ready == 0) return true;
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::string output_;
};

// The guard of the game's name is free again (the game released it).
bool GuardIsFree(const std::string& runtimeDir)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    bool free;
    {
        platform::InstanceGuard guard("QOR 2006");
        free = guard.Acquire() == platform::InstanceGuard::Result::Acquired;
    }
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    return free;
}

void RunsUntilSignalled(int signal, const std::vector<std::string>& extraEnv = {})
{
    TempDir runtime;
    Game first(runtime.Path().string(), extraEnv);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForOutput(kReadyLine, kStartTimeout)) << first.Output();

    Game second(runtime.Path().string(), extraEnv);
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.WaitForExit(kExitTimeout)) << "a second copy must return at once";
    EXPECT_TRUE(second.ExitedWith(0));
    EXPECT_EQ(second.Output(), kAlreadyRunningLine) << "a second copy must not start the game";

    EXPECT_FALSE(first.WaitForExit(0s)) << "the first copy must still run: " << first.Output();
    ASSERT_TRUE(first.WaitForOutput(kStartedLine, kStartTimeout)) << first.Output();
    first.Signal(signal);
    ASSERT_TRUE(first.WaitForExit(kExitTimeout)) << first.Output();
    EXPECT_TRUE(first.ExitedWith(0)) << first.Output();
    EXPECT_TRUE(GuardIsFree(runtime.Path().string()));
    const std::string& output = first.Output();
    EXPECT_EQ(output.rfind(kStartedLine), output.find(kStartedLine)) << "reported once: " << output;
}

TEST(ProgramEntryEndToEnd, RunsHeadlessUntilSigtermAndLetsNoSecondCopyRun)
{
    RunsUntilSignalled(SIGTERM);
}

TEST(ProgramEntryEndToEnd, EndsCleanlyOnSigint)
{
    RunsUntilSignalled(SIGINT);
}

TEST(ProgramEntryEndToEnd, EndsCleanlyWhenTheTerminalCloses)
{
    RunsUntilSignalled(SIGHUP);
}

// The runtime folder is missing: the first copy falls back to the temp folder.
// The second finds the first's lock there, also when the first copy's sound
// output has made the runtime folder meanwhile.
TEST(ProgramEntryEndToEnd, AMissingRuntimeFolderStillLetsNoSecondCopyRun)
{
    TempDir temp;
    TempDir runtime;
    const std::string missing = (runtime.Path() / "missing").string();
    const std::vector<std::string> env = {"TMPDIR=" + temp.Path().string(),
                                          "XDG_CONFIG_HOME=" + (temp.Path() / "config").string(),
                                          "XDG_DATA_HOME=" + (temp.Path() / "data").string()};
    Game first(missing, env);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitForOutput(kStartedLine, kStartTimeout)) << first.Output();
    Game second(missing, env);
    ASSERT_TRUE(second.WaitForExit(kExitTimeout)) << "a second copy must return at once";
    EXPECT_TRUE(second.ExitedWith(0));
    EXPECT_EQ(second.Output(), kAlreadyRunningLine);
    first.Signal(SIGTERM);
    ASSERT_TRUE(first.WaitForExit(kExitTimeout)) << first.Output();
    EXPECT_TRUE(first.ExitedWith(0)) << first.Output();
}

TEST(ProgramEntryEndToEnd, WithoutAnAudioDeviceTheGameSaysSoAndEndsWithOne)
{
    TempDir runtime;
    Game game(runtime.Path().string(), {"SDL_AUDIODRIVER=no-such-driver"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForExit(kExitTimeout));
    EXPECT_TRUE(game.ExitedWith(1)) << game.Output();
    EXPECT_NE(game.Output().find("QOR\u00ae06: QOR\u00ae06 could not initialize a\n required audio device\n"),
              std::string::npos)
        << game.Output();
    EXPECT_EQ(game.Output().find("cannot start"), std::string::npos) << "one box only: " << game.Output();
    EXPECT_TRUE(GuardIsFree(runtime.Path().string()));
}

TEST(ProgramEntryEndToEnd, AWindowThatCannotBeMadeEndsWithOne)
{
    TempDir runtime;
    Game game(runtime.Path().string(), {"SDL_VIDEODRIVER=no-such-driver"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForExit(kExitTimeout));
    EXPECT_TRUE(game.ExitedWith(1)) << game.Output();
    EXPECT_NE(game.Output().find("The game window cannot be opened"), std::string::npos) << game.Output();
    EXPECT_TRUE(GuardIsFree(runtime.Path().string()));
}

} // namespace
