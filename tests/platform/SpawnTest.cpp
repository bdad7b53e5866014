// Programs found on $PATH and started with an argument vector: the
// arguments arrive as they were given, shell characters included, and a
// program that cannot start is reported.
#include "platform/process/Spawn.h"
#include "support/ScopedVariable.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each test gets a temporary bin folder holding a shell script that writes each of its arguments
// on a line of its own.
class Spawn : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(bin_.Path());
        script_ = (bin_.Path() / "record-args").string();
        // The arguments go to a .tmp file that is then renamed, so .out appears only when it is
        // complete.
        std::ofstream(script_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out.tmp\"\n"
                                  "mv \"$0.out.tmp\" \"$0.out\"\n";
        // owner_all includes the execute bit, which a program needs to be found and started.
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }
    // What the script wrote, once it has ended.
    std::string WaitForRecord() const
    {
        const std::string out = script_ + ".out";
        // The result of WaitFor is not checked; if it times out, the file read below is empty and
        // the comparison fails.
        WaitFor([&] { return std::filesystem::exists(out); });
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        return text.str();
    }

    TempDir bin_;
    std::string script_;
    // The relative first entry must be skipped by the search; the system folders follow the test's
    // folder.
    ScopedVariable path_{"PATH", "relative/ignored:" + bin_.Path().string() + ":/usr/bin:/bin"};
};

TEST_F(Spawn, FindsProgramsInTheAbsoluteFoldersOfThePath)
{
    EXPECT_EQ(platform::FindProgramOnPath("record-args"), script_);
    EXPECT_EQ(platform::FindProgramOnPath("no-such-program-here"), "");
    // An empty name finds nothing, and neither does a name that no folder holds.
    EXPECT_EQ(platform::FindProgramOnPath(""), "");
}

TEST_F(Spawn, ArgumentsArriveAsGivenAndNoShellReadsThem)
{
    // "&", ";" and "$(...)" would mean something to a shell; each must arrive as one literal
    // argument.
    const char* arguments[] = {script_.c_str(), "http://example.invalid/?a=1&b=2", "; touch pwned", "$(id)", nullptr};
    ASSERT_TRUE(platform::SpawnDetached(script_.c_str(), arguments));
    EXPECT_EQ(WaitForRecord(), "http://example.invalid/?a=1&b=2\n; touch pwned\n$(id)\n");
    // Had a shell read the arguments, it would have created this file.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(Spawn, AProgramThatCannotStartIsReported)
{
    const std::string missing = (bin_.Path() / "missing").string();
    const char* arguments[] = {missing.c_str(), nullptr};
    EXPECT_FALSE(platform::SpawnDetached(missing.c_str(), arguments));
    // An argument vector without even the program name is refused.
    const char* none[] = {nullptr};
    EXPECT_FALSE(platform::SpawnDetached(script_.c_str(), none));
}

} // namespace
