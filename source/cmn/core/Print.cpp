// Print devices and channels, their environment lists, alerts and the fatal
// stop. The tables are written during start-up only; printing reads them from
// any thread and formats on the caller's stack.
#include "cmn/core/Print.h"

#include "platform/debug/Debugger.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>

namespace {

// A device slot without a routine is never called, even when enabled.
struct DeviceSlot {
    const char* name;
    PrintDeviceRoutine routine;
    std::uint8_t enabled;
};

// defined marks a channel known to the table; channel 1 switches only defined channels, while
// channel 0 switches every slot.
struct ChannelSlot {
    std::uint8_t enabled;
    std::uint8_t defined;
    const char* name;
};

int ConsoleOutput(int, const char* text)
{
    return std::printf("%s", text);
}

int DebuggerOutput(int, const char* text)
{
    platform::OutputDebugString(text);
    return 0;
}

// Only devices 0 and 1 start with routines; the other six slots start empty.
constexpr DeviceSlot kStartDevices[kPrintDeviceCount] = {
    {"print_dev_console", ConsoleOutput, 1},
    {"print_dev_debugger", DebuggerOutput, 1},
};

// Channel 14 is defined but unnamed, so no environment token can reach it.
constexpr ChannelSlot kStartChannels[kPrintChannelCount] = {
    {1, 1, "print_ch_real"},     {1, 1, "print_ch_alert"},    {1, 1, "print_ch_debug"},
    {1, 1, "print_ch_std"},      {1, 1, "print_ch_system"},   {1, 1, "print_ch_codec"},
    {1, 1, "print_ch_math"},     {1, 1, "print_ch_memory"},   {1, 1, "print_ch_file"},
    {1, 1, "print_ch_stream"},   {1, 1, "print_ch_input"},    {1, 1, "print_ch_zkglcore"},
    {1, 1, "print_ch_zkglanim"}, {1, 1, "print_ch_zkglrend"}, {1, 1, nullptr},
};

// Channels from this one up are forgotten by InitPrintChannels.
constexpr int kFirstUpperChannel = 32;
// Devices from this one up are forgotten by InitPrintChannels.
constexpr int kFirstUpperDevice = 6;
// Environment values longer than this are cut.
constexpr std::size_t kEnvironmentListLength = 255;

// Constant-initialised, so printing works even from static constructors.
constinit DeviceSlot g_devices[kPrintDeviceCount] = {kStartDevices[0], kStartDevices[1]};
// Slots 15 to 63 start zeroed: undefined, unnamed and off.
constinit ChannelSlot g_channels[kPrintChannelCount] = {
    kStartChannels[0],  kStartChannels[1],  kStartChannels[2],  kStartChannels[3],  kStartChannels[4],
    kStartChannels[5],  kStartChannels[6],  kStartChannels[7],  kStartChannels[8],  kStartChannels[9],
    kStartChannels[10], kStartChannels[11], kStartChannels[12], kStartChannels[13], kStartChannels[14],
};
constinit bool g_initialised = false;
// Until another handler is set, every Alert ends the program through FatalError.
constinit AlertHandler g_alertHandler = FatalError;

// Program-wide: Alert's text, and FatalError's, which Alert's default handler
// formats while Alert's is still in use.
char g_alertText[kPrintTextSize];
char g_fatalText[kPrintTextSize];

bool IsChannel(int channel) { return channel >= 0 && channel < kPrintChannelCount; }
bool IsDevice(int device) { return device >= 0 && device < kPrintDeviceCount; }

// ASCII only: the program runs in the "C" locale.
char ToLower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// A null format gives an empty text; longer texts are cut to the buffer.
void FormatText(char (&text)[kPrintTextSize], const char* format, va_list args)
{
    text[0] = '\0';
    // vsnprintf cuts at kPrintTextSize - 1 characters and always terminates.
    if (format) std::vsnprintf(text, sizeof text, format, args);
}

void PrintFormatted(int channel, const char* format, va_list args)
{
    // The enabled check comes before formatting, so text for a disabled channel is never
    // formatted.
    if (!IsPrintChannelEnabled(channel)) return;
    char text[kPrintTextSize];
    FormatText(text, format, args);
    // The text is formatted once and the same buffer goes to every enabled device that has a
    // routine.
    for (const DeviceSlot& device : g_devices) {
        if (device.enabled && device.routine) device.routine(channel, text);
    }
}

// Callers pass an in-range channel: EnablePrintChannel checks it, and the environment lists give
// table indices.
void SetChannelFlag(int channel, bool on)
{
    const auto flag = static_cast<std::uint8_t>(on);
    // Channel 0 switches all 64 slots, defined or not.
    if (channel == kPrintChReal) {
        for (ChannelSlot& slot : g_channels) slot.enabled = flag;
    } else if (channel == kPrintChAlert) {
        for (ChannelSlot& slot : g_channels) {
            if (slot.defined) slot.enabled = flag;
        }
    } else {
        g_channels[channel].enabled = flag;
    }
}

std::size_t SharedPrefix(const char* token, std::size_t length, const char* name)
{
    std::size_t n = 0;
    while (n < length && name[n] && ToLower(name[n]) == token[n]) ++n;
    return n;
}

// Applies one environment list: every token switches the entry whose name
// shares the longest case-insensitive prefix with it (the first on a tie); a
// leading disabler character switches it off. Tokens sharing nothing with any
// name are ignored.
template <typename Entry, int COUNT, typename Apply>
void ApplyEnvironmentList(const char* variable, const char* separators, const char* disablers,
                          const Entry (&entries)[COUNT], Apply apply)
{
    const char* value = std::getenv(variable);
    if (!value) return;
    char list[kEnvironmentListLength + 1];
    std::size_t size = 0;
    // At most 255 characters are taken, lowered so that matching ignores case.
    for (; size < kEnvironmentListLength && value[size]; ++size) list[size] = ToLower(value[size]);
    list[size] = '\0';

    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::strcspn(list + at, separators);
        const char* token = list + at;
        std::size_t tokenLength = length;
        // at skips the separator; after the last token it passes size and ends the loop.
        at += length + 1;
        // Runs of separators give empty tokens, which are skipped.
        if (tokenLength == 0) continue;
        const bool on = std::strchr(disablers, *token) == nullptr;
        // Only the first character is tested: "-print_ch_file" switches channel 8 off, while a
        // lone "-" leaves an empty token that matches nothing.
        if (!on) {
            ++token;
            --tokenLength;
        }
        int best = -1;
        std::size_t bestLength = 0;
        for (int i = 0; i < COUNT; ++i) {
            // Unnamed slots cannot be matched.
            if (!entries[i].name) continue;
            const std::size_t shared = SharedPrefix(token, tokenLength, entries[i].name);
            // The strict greater-than keeps the first entry on a tie: "print_ch_" shares 9
            // characters with every named channel, so it picks channel 0, which then switches
            // every channel.
            if (shared > bestLength) {
                best = i;
                bestLength = shared;
            }
        }
        if (best >= 0) apply(best, on);
    }
}

void ApplyDeviceList()
{
    ApplyEnvironmentList("PRINT_DEVICE", " \t,", "-", g_devices,
                         [](int device, bool on) { g_devices[device].enabled = on; });
}

void ApplyChannelList()
{
    ApplyEnvironmentList("PRINT_CHANNEL", " \t,;", "-!", g_channels, SetChannelFlag);
}

} // namespace

void PrintToChannel(int channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintFormatted(channel, format, args);
    va_end(args);
}

void PrintDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintFormatted(kPrintChDebug, format, args);
    va_end(args);
}

void InitPrintChannels()
{
    // Later calls do nothing until ResetPrintChannels clears the flag.
    if (g_initialised) return;
    g_initialised = true;
    for (int i = 0; i < kPrintDeviceCount; ++i) {
        g_devices[i].enabled = 0;
        // Devices 2 to 5 keep any registration made earlier; only 6 and 7 are emptied.
        if (i >= kFirstUpperDevice) g_devices[i] = DeviceSlot{};
    }
    for (int i = 0; i < kPrintChannelCount; ++i) {
        g_channels[i].enabled = 0;
        if (i >= kFirstUpperChannel) g_channels[i] = ChannelSlot{};
    }
    // Each enable call reapplies its environment list, so the lists override this narrowed start:
    // "PRINT_CHANNEL=print_ch_file" adds channel 8.
    EnablePrintChannel(kPrintChDebug, true);
    EnablePrintDevice(kPrintDevConsole, true);
}

void ResetPrintChannels()
{
    // The start tables have the same type and size as the live ones, so a raw copy restores them.
    std::memcpy(g_devices, kStartDevices, sizeof g_devices);
    std::memcpy(g_channels, kStartChannels, sizeof g_channels);
    g_initialised = false;
    g_alertHandler = FatalError;
}

void EnablePrintChannel(int channel, bool on)
{
    if (!IsChannel(channel)) return;
    SetChannelFlag(channel, on);
    // The environment list is applied after the call's own switch, so it wins: enabling the debug
    // channel while PRINT_CHANNEL holds "-print_ch_debug" leaves it off.
    ApplyChannelList();
}

void RegisterPrintChannel(int channel, const char* name)
{
    if (!IsChannel(channel)) return;
    g_channels[channel].name = name;
    g_channels[channel].defined = 1;
    ApplyChannelList();
}

void EnablePrintDevice(int device, bool on)
{
    // Without a routine the call changes nothing and the device list is not reapplied.
    if (!IsDevice(device) || !g_devices[device].routine) return;
    g_devices[device].enabled = on;
    ApplyDeviceList();
}

void RegisterPrintDevice(int device, const char* name, PrintDeviceRoutine routine)
{
    if (!IsDevice(device)) return;
    g_devices[device].name = name;
    g_devices[device].routine = routine;
    ApplyDeviceList();
}

bool IsPrintChannelEnabled(int channel)
{
    return IsChannel(channel) && g_channels[channel].enabled;
}

const char* GetPrintChannelName(int channel)
{
    return IsChannel(channel) ? g_channels[channel].name : nullptr;
}

bool IsPrintDeviceEnabled(int device)
{
    return IsDevice(device) && g_devices[device].enabled;
}

const char* GetPrintDeviceName(int device)
{
    return IsDevice(device) ? g_devices[device].name : nullptr;
}

int CallPrintDevice(int device, int channel, const char* text)
{
    if (!IsDevice(device) || !g_devices[device].routine) return 0;
    return g_devices[device].routine(channel, text);
}

void Alert(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatText(g_alertText, format, args);
    va_end(args);
    // The text goes in as the argument of "%s", so a percent sign in it is not read as a format.
    if (g_alertHandler) g_alertHandler("%s", g_alertText);
}

AlertHandler SetAlertHandler(AlertHandler handler)
{
    const AlertHandler previous = g_alertHandler;
    g_alertHandler = handler;
    return previous;
}

void FatalError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatText(g_fatalText, format, args);
    va_end(args);
    // With the debug channel or every device off, nothing is printed but the program still stops.
    PrintToChannel(kPrintChDebug, "ERROR: %s", g_fatalText);
    FatalStop();
}

void FatalStop()
{
    // fflush(nullptr) flushes every output stream, so console text already printed is not lost
    // when the program ends.
    std::fflush(nullptr);
    DebugBreakHere();
    // Reached only when a debugger let the program go on past the trap.
    std::abort();
}

bool IsDebuggerPresentDynamic() { return platform::IsDebuggerPresent(); }

void DebugBreakHere() { platform::DebugBreak(); }

void AssertBreak(const char* format, ...)
{
    char text[kPrintTextSize];
    va_list args;
    va_start(args, format);
    FormatText(text, format, args);
    va_end(args);
    DebugBreakHere();
}
