// Print devices and channels, their environment lists, alerts, fatal
// errors and debug breaks. Output is captured by a test device or from stdout and stderr.
#include "cmn/core/Print.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// One call received by the capture device. The text is copied into a std::string so the record
// keeps its own copy of the caller's buffer. The defaulted == lets EXPECT_EQ compare records.
struct Line {
    int channel;
    std::string text;
    bool operator==(const Line&) const = default;
};

// The device routine gets only a channel and a text, with no context pointer, so captures go to
// this global. The fixture clears it.
std::vector<Line> g_lines;

// Returns 77 so a test can see that CallPrintDevice hands the routine's result back.
int CaptureDevice(int channel, const char* text)
{
    g_lines.push_back({channel, text});
    return 77;
}

// Probes every channel index below kPrintChannelCount. The result is a set, so tests compare
// exactly which channels are on.
std::set<int> EnabledChannels()
{
    std::set<int> on;
    for (int i = 0; i < kPrintChannelCount; ++i)
        if (IsPrintChannelEnabled(i)) on.insert(i);
    return on;
}

std::set<int> EnabledDevices()
{
    std::set<int> on;
    for (int i = 0; i < kPrintDeviceCount; ++i)
        if (IsPrintDeviceEnabled(i)) on.insert(i);
    return on;
}

// Both ends are included: ChannelRange(0, 14) holds 15 numbers.
std::set<int> ChannelRange(int first, int last)
{
    std::set<int> s;
    for (int i = first; i <= last; ++i) s.insert(i);
    return s;
}

// A null value removes the variable, so a case can leave PRINT_DEVICE or PRINT_CHANNEL absent.
void SetEnvironment(const char* name, const char* value)
{
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

class PrintChannels : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // The print tables and the environment are process-wide, so they are cleared both before and
    // after each test to keep tests independent.
    static void Clean()
    {
        unsetenv("PRINT_DEVICE");
        unsetenv("PRINT_CHANNEL");
        ResetPrintChannels();
        g_lines.clear();
    }
};

} // namespace

TEST_F(PrintChannels, TablesStartWithTheirNamesAndEverythingDefinedOn)
{
    const char* channels[] = {"print_ch_real",     "print_ch_alert",    "print_ch_debug",  "print_ch_std",
                              "print_ch_system",   "print_ch_codec",    "print_ch_math",   "print_ch_memory",
                              "print_ch_file",     "print_ch_stream",   "print_ch_input",  "print_ch_zkglcore",
                              "print_ch_zkglanim", "print_ch_zkglrend"};
    for (int i = 0; i < 14; ++i) EXPECT_STREQ(GetPrintChannelName(i), channels[i]);
    EXPECT_EQ(GetPrintChannelName(14), nullptr);
    EXPECT_STREQ(GetPrintDeviceName(0), "print_dev_console");
    EXPECT_STREQ(GetPrintDeviceName(1), "print_dev_debugger");
    EXPECT_EQ(GetPrintDeviceName(2), nullptr);
    // Before initialisation, channels 0 to 14 and both devices count as enabled.
    EXPECT_EQ(EnabledChannels(), ChannelRange(0, 14));
    EXPECT_EQ(EnabledDevices(), (std::set<int>{0, 1}));

    // Before initialisation a diagnostic reaches the console and the debugger.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PrintToChannel(kPrintChFile, "open %s\n", "a.bnd");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open a.bnd\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "open a.bnd\n");
}

TEST_F(PrintChannels, InitLeavesTheDebugChannelOnTheConsoleOnly)
{
    // Initialisation narrows everything down to the debug channel on the console.
    InitPrintChannels();
    EXPECT_EQ(EnabledChannels(), (std::set<int>{kPrintChDebug}));
    EXPECT_EQ(EnabledDevices(), (std::set<int>{kPrintDevConsole}));

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PrintDebug("heap %d of %d\n", 3, 64);
    PrintToChannel(kPrintChFile, "not shown\n");
    // Data text is never a format.
    PrintDebug("%s", "100%d %n\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "heap 3 of 64\n100%d %n\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PrintChannels, InitRunsOnceAndForgetsTheUpperSlots)
{
    // Of the registrations made before Init, only channel 20 and device 5 survive. Device 5 keeps
    // its name but comes out disabled. Channel 40 and device 6 are gone, and calling the removed
    // device 6 returns 0.
    RegisterPrintChannel(20, "print_ch_twenty");
    RegisterPrintChannel(40, "print_ch_forty");
    RegisterPrintDevice(5, "print_dev_five", CaptureDevice);
    RegisterPrintDevice(6, "print_dev_six", CaptureDevice);
    InitPrintChannels();
    EXPECT_STREQ(GetPrintChannelName(20), "print_ch_twenty");
    EXPECT_EQ(GetPrintChannelName(40), nullptr);
    EXPECT_STREQ(GetPrintDeviceName(5), "print_dev_five");
    EXPECT_FALSE(IsPrintDeviceEnabled(5));
    EXPECT_EQ(GetPrintDeviceName(6), nullptr);
    EXPECT_EQ(CallPrintDevice(6, 2, "x"), 0);

    // Channel 1 reaches every defined channel: 0 to 14 and the registered 20.
    EnablePrintChannel(kPrintChAlert, true);
    std::set<int> defined = ChannelRange(0, 14);
    defined.insert(20);
    EXPECT_EQ(EnabledChannels(), defined);

    InitPrintChannels(); // a second call changes nothing
    EXPECT_EQ(EnabledChannels(), defined);
    // Channel 0 switches on all 64 slots (0 to 63), defined or not. Switching it off clears every
    // channel, the debug channel included.
    EnablePrintChannel(kPrintChReal, true);
    EXPECT_EQ(EnabledChannels(), ChannelRange(0, 63));
    EnablePrintChannel(kPrintChReal, false);
    EXPECT_EQ(EnabledChannels(), std::set<int>{});
}

TEST_F(PrintChannels, EnvironmentListsPickTheLongestPrefix)
{
    // The 255 leading spaces push the name past 255 characters. The result is then the plain init
    // default, debug only, so the name is not matched.
    const std::string overLong = std::string(255, ' ') + "print_ch_file";
    const struct {
        const char* device;
        const char* channel;
        std::set<int> devices, channels;
    } cases[] = {
        {nullptr, "print_ch_file,-print_ch_debug", {0}, {kPrintChFile}},
        {"print_dev_deb", nullptr, {0, 1}, {2}},
        {"PRINT_DEV_DEBUGGER", nullptr, {0, 1}, {2}},
        {"-print_dev_console print_dev_debugger", nullptr, {1}, {2}},
        {"!print_dev_console", nullptr, {0}, {2}}, // "!" does not disable a device
        {"xyz,-,,", "qqq; ;!", {0}, {2}},
        {nullptr, "!print_ch_debug;print_ch_math print_ch_zkglr", {0}, {6, 13}},
        {nullptr, "print_ch_zkgl", {0}, {2, 11}}, // a tie goes to the first
        {nullptr, "print_ch_real", {0}, ChannelRange(0, 63)},
        {nullptr, "p", {0}, ChannelRange(0, 63)}, // shares most with channel 0 first
        {nullptr, "print_ch_alert,-print_ch_std", {0}, []{ auto s = ChannelRange(0, 14); s.erase(3); return s; }()},
        {nullptr, overLong.c_str(), {0}, {2}}, // beyond 255 characters
    };
    // Each case resets the tables first, so Init reads only this case's environment. The cases
    // show the list syntax: names may be prefixes and are matched ignoring case. A leading "-"
    // disables a name, and ",", ";" and spaces all separate entries. Unknown names are ignored.
    for (const auto& c : cases) {
        ResetPrintChannels();
        SetEnvironment("PRINT_DEVICE", c.device);
        SetEnvironment("PRINT_CHANNEL", c.channel);
        InitPrintChannels();
        EXPECT_EQ(EnabledDevices(), c.devices) << (c.device ? c.device : "") << " / " << (c.channel ? c.channel : "");
        EXPECT_EQ(EnabledChannels(), c.channels) << (c.device ? c.device : "") << " / " << (c.channel ? c.channel : "");
    }
}

// The environment is applied again on every enable, disable or registration, not only at Init.
// PRINT_CHANNEL re-enables the file channel right after it is disabled, and "-print_dev_test"
// keeps device 7 off.
TEST_F(PrintChannels, EnvironmentIsReappliedOnEveryChange)
{
    InitPrintChannels();
    setenv("PRINT_CHANNEL", "print_ch_file", 1);
    setenv("PRINT_DEVICE", "-print_dev_test", 1);
    EnablePrintChannel(kPrintChFile, false);
    EXPECT_TRUE(IsPrintChannelEnabled(kPrintChFile));

    RegisterPrintDevice(7, "print_dev_test", CaptureDevice);
    EnablePrintDevice(7, true);
    EXPECT_FALSE(IsPrintDeviceEnabled(7));

    unsetenv("PRINT_DEVICE");
    EnablePrintDevice(7, true);
    EXPECT_TRUE(IsPrintDeviceEnabled(7));
    // Registering channel 33 alone leaves it off. Once PRINT_CHANNEL names it, the next
    // registration (of 34) reapplies the list and switches 33 on.
    RegisterPrintChannel(33, "print_ch_extra");
    EXPECT_FALSE(IsPrintChannelEnabled(33));
    setenv("PRINT_CHANNEL", "print_ch_extra", 1);
    RegisterPrintChannel(34, "print_ch_other");
    EXPECT_TRUE(IsPrintChannelEnabled(33));
}

TEST_F(PrintChannels, EveryEnabledDeviceReceivesEveryEnabledChannel)
{
    InitPrintChannels();
    EnablePrintDevice(kPrintDevConsole, false);
    // Clean left device 5 without a routine, so the enable does not take effect.
    EnablePrintDevice(5, true); // no routine: stays off
    EXPECT_FALSE(IsPrintDeviceEnabled(5));
    RegisterPrintDevice(7, "print_dev_test", CaptureDevice);
    EnablePrintDevice(7, true);
    EnablePrintChannel(kPrintChMemory, true);

    PrintToChannel(kPrintChMemory, "block %04x", 0x2A);
    PrintToChannel(kPrintChStream, "off");
    // Index -1 and kPrintChannelCount are both out of range and produce nothing. This is why only
    // three lines arrive.
    PrintToChannel(-1, "out of range");
    PrintToChannel(kPrintChannelCount, "out of range");
    // The 3000 characters are cut to kPrintTextSize - 1, which leaves room for the terminator.
    PrintDebug("%s", std::string(3000, 'x').c_str());
    // A null text still reaches the device, as an empty line.
    PrintToChannel(kPrintChDebug, nullptr);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0], (Line{kPrintChMemory, "block 002a"}));
    EXPECT_EQ(g_lines[1], (Line{kPrintChDebug, std::string(kPrintTextSize - 1, 'x')}));
    EXPECT_EQ(g_lines[2], (Line{kPrintChDebug, ""}));

    g_lines.clear();
    EnablePrintDevice(7, false);
    PrintDebug("silent");
    EXPECT_TRUE(g_lines.empty());
    // CallPrintDevice ignores the enabled flag and returns the routine's result.
    EXPECT_EQ(CallPrintDevice(7, 9, "direct"), 77); // disabled, still callable
    EXPECT_EQ(g_lines, (std::vector<Line>{{9, "direct"}}));
    EXPECT_EQ(CallPrintDevice(5, 9, "none"), 0);
}

namespace {
std::string g_alertFormat, g_alertText;
// Reads exactly one const char* after the format. This is correct only because Alert calls its
// handler with "%s" and the already formatted text, as the test asserts.
void RecordAlert(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    g_alertFormat = format;
    g_alertText = va_arg(args, const char*);
    va_end(args);
}
} // namespace

TEST_F(PrintChannels, AlertsGoToTheInstalledHandlerAsText)
{
    // The first SetAlertHandler returns the previous handler, which is FatalError.
    EXPECT_EQ(SetAlertHandler(RecordAlert), &FatalError);
    Alert("team %d: %s", 2, "100%");
    EXPECT_EQ(g_alertFormat, "%s");
    EXPECT_EQ(g_alertText, "team 2: 100%");
    // A null message reaches the handler as an empty text.
    Alert(nullptr);
    EXPECT_EQ(g_alertText, "");
    EXPECT_EQ(SetAlertHandler(nullptr), &RecordAlert);
    Alert("ignored"); // no handler: nothing happens
}

using PrintChannelsDeathTest = PrintChannels;

TEST_F(PrintChannelsDeathTest, FatalErrorPrintsOnTheDebugChannelAndStops)
{
    // Before initialisation the debugger device writes to stderr, which the
    // death test reads.
    EXPECT_DEATH(FatalError("bad block %d", 7), "ERROR: bad block 7");
    // Alert reaches FatalError here, so it dies with the same "ERROR: " prefix.
    EXPECT_DEATH(Alert("alert %s", "raised"), "ERROR: alert raised");
    EXPECT_DEATH(FatalStop(), "");
}

TEST_F(PrintChannelsDeathTest, WithoutADebuggerABreakEndsTheProgram)
{
    // With a debugger attached, the trap would stop in the debugger instead of ending the child
    // process, so the test is skipped.
    if (IsDebuggerPresentDynamic()) GTEST_SKIP() << "a debugger would stop at the trap";
    EXPECT_DEATH(DebugBreakHere(), "");
    EXPECT_DEATH(AssertBreak("count %d", 3), "");
}
