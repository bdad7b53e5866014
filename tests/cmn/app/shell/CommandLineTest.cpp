// The command-line split into the ten 20-byte slots, the windowed switch,
// the joined argv text and the printing of the processed commands.
#include "cmn/app/shell/CommandLine.h"
#include "cmn/app/shell/QorSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Slots = std::vector<std::string>;

struct SplitCase {
    const char* name;
    const char* commandLine;
    Slots expected;
};

// 19 characters are the longest argument a 20-byte slot holds together with its terminator.
const std::string k19(19, 'x');

// Slot 0 is always "qor2005", and only spaces separate arguments. After the name, at most nine
// arguments are kept. A longer argument is cut to 19 characters, and its rest does not become the
// next argument: "-w" still lands in slot 2.
const SplitCase kSplitCases[] = {
    {"empty", "", {"qor2005"}},
    {"only blanks", "     ", {"qor2005"}},
    {"windowed", "-w", {"qor2005", "-w"}},
    {"runs of blanks separate like one", "  -w    -nolegal  ", {"qor2005", "-w", "-nolegal"}},
    {"a tab is not a blank", "-w\t-nolegal", {"qor2005", "-w\t-nolegal"}},
    {"nine arguments fill every slot", "a b c d e f g h i", {"qor2005", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"arguments beyond the tenth slot are left out", "a b c d e f g h i j k",
     {"qor2005", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
    {"19 characters fit", "xxxxxxxxxxxxxxxxxxx -w", {"qor2005", k19, "-w"}},
    {"20 characters keep 19", "xxxxxxxxxxxxxxxxxxxy -w", {"qor2005", k19, "-w"}},
    {"25 characters keep 19", "xxxxxxxxxxxxxxxxxxxyyyyyy -w", {"qor2005", k19, "-w"}},
};

TEST(ProgramEntry, SplitsTheCommandLineIntoBoundedSlots)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        CommandLineSlots slots;
        std::memset(&slots, 0x55, sizeof slots);   // no byte of an earlier use may show through
        SplitCommandLine(c.commandLine, &slots);
        ASSERT_EQ(slots.count, static_cast<int>(c.expected.size()));
        for (int i = 0; i < kCommandSlotCount; ++i) {
            EXPECT_EQ(slots.args[i], slots.text[i]);
            // Every one of the ten slots, used or not, ends in a terminator. args[i] points at
            // text[i], and unused slots read as empty strings despite the 0x55 fill.
            EXPECT_EQ(slots.text[i][kCommandSlotSize - 1], '\0');
            EXPECT_EQ(std::string(slots.text[i]), i < slots.count ? c.expected[i] : "");
        }
    }
}

// HasArgument compares whole slots, case-sensitively: "-W", "-window" and "x-w" do not count as
// "-w".
TEST(ProgramEntry, WindowedOnlyForAnExactDashW)
{
    const struct {
        const char* commandLine;
        bool windowed;
    } cases[] = {{"-w", true}, {"-nolegal -w", true}, {"", false}, {"-W", false}, {"-window", false}, {"x-w", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        CommandLineSlots slots;
        SplitCommandLine(c.commandLine, &slots);
        EXPECT_EQ(HasArgument(slots, "-w"), c.windowed);
    }
}

// JoinArguments skips argv[0] and joins the rest with single spaces, giving an empty string for
// the name alone. Split again, the joined text gives back the name plus both arguments, a count of
// 3.
TEST(ProgramEntry, JoinsTheArgumentsAfterTheProgramName)
{
    const char* none[] = {"qorgame"};
    const char* two[] = {"qorgame", "-w", "-nolegal"};
    EXPECT_EQ(JoinArguments(1, none), "");
    EXPECT_EQ(JoinArguments(3, two), "-w -nolegal");

    CommandLineSlots slots;
    SplitCommandLine(JoinArguments(3, two).c_str(), &slots);
    EXPECT_EQ(slots.count, 3);
}

// One "Processing command" line is printed per slot, the program name included. A slot equal to
// "-nolegal" in any letter case turns the legal screens off, but "-nolegalx" does not. Each call
// sets the flag afresh, so the last case reads true again after two false ones.
TEST(ProgramEntry, PrintsEveryCommandAndTurnsLegalScreensOffInAnyCase)
{
    const struct {
        const char* commandLine;
        bool legal;
    } cases[] = {{"-w", true}, {"-NoLegal", false}, {"-w -nolegal", false}, {"-nolegalx", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        CommandLineSlots slots;
        SplitCommandLine(c.commandLine, &slots);
        testing::internal::CaptureStdout();
        ProcessCommandLine(slots.count, slots.args);
        const std::string printed = testing::internal::GetCapturedStdout();
        std::string expected;
        for (int i = 0; i < slots.count; ++i)
            expected += std::string("Processing command ") + slots.args[i] + "\n";
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(LegalScreensRequested(), c.legal);
    }
}

} // namespace
