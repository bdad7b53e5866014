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

struct DeviceSlot {
    const char* name;
    PrintDeviceRoutine routine;
    std::uint8_t enabled;
};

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

constexpr DeviceSlot START_DEVICES[PRINT_DEVICE_COUNT] = {
    {"print_dev_console", ConsoleOutput, 1},
    {"print_dev_debugger", DebuggerOutput, 1},
};

constexpr ChannelSlot START_CHANNELS[PRINT_CHANNEL_COUNT] = {
    {1, 1, "print_ch_real"},     {1, 1, "print_ch_alert"},    {1, 1, "print_ch_debug"},
    {1, 1, "print_ch_std"},      {1, 1, "print_ch_system"},   {1, 1, "print_ch_codec"},
    {1, 1, "print_ch_math"},     {1, 1, "print_ch_memory"},   {1, 1, "print_ch_file"},
    {1, 1, "print_ch_stream"},   {1, 1, "print_ch_input"},    {1, 1, "print_ch_zkglcore"},
    {1, 1, "print_ch_zkglanim"}, {1, 1, "print_ch_zkglrend"}, {1, 1, nullptr},
};

// Channels from this one up are forgotten by InitPrintChannels.
constexpr int FIRST_UPPER_CHANNEL = 32;
// Devices from this one up are forgotten by InitPrintChannels.
constexpr int FIRST_UPPER_DEVICE = 6;
// Environment values longer than this are cut.
constexpr std::size_t ENVIRONMENT_LIST_LENGTH = 255;

// Constant-initialised, so printing works even from static constructors.
constinit DeviceSlot g_devices[PRINT_DEVICE_COUNT] = {START_DEVICES[0], START_DEVICES[1]};
constinit ChannelSlot g_channels[PRINT_CHANNEL_COUNT] = {
    START_CHANNELS[0],  START_CHANNELS[1],  START_CHANNELS[2],  START_CHANNELS[3],  START_CHANNELS[4],
    START_CHANNELS[5],  START_CHANNELS[6],  START_CHANNELS[7],  START_CHANNELS[8],  START_CHANNELS[9],
    START_CHANNELS[10], START_CHANNELS[11], START_CHANNELS[12], START_CHANNELS[13], START_CHANNELS[14],
};
constinit bool g_initialised = false;
constinit AlertHandler g_alertHandler = FatalError;

// Program-wide: Alert's text, and FatalError's, which Alert's default handler
// formats while Alert's is still in use.
char g_alertText[PRINT_TEXT_SIZE];
char g_fatalText[PRINT_TEXT_SIZE];

bool IsChannel(int channel) { return channel >= 0 && channel < PRINT_CHANNEL_COUNT; }
bool IsDevice(int device) { return device >= 0 && device < PRINT_DEVICE_COUNT; }

// ASCII only: the program runs in the "C" locale.
char ToLower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// A null format gives an empty text; longer texts are cut to the buffer.
void FormatText(char (&text)[PRINT_TEXT_SIZE], const char* format, va_list args)
{
    text[0] = '\0';
    if (format) std::vsnprintf(text, sizeof text, format, args);
}

void PrintFormatted(int channel, const char* format, va_list args)
{
    if (!IsPrintChannelEnabled(channel)) return;
    char text[PRINT_TEXT_SIZE];
    FormatText(text, format, args);
    for (const DeviceSlot& device : g_devices) {
        if (device.enabled && device.routine) device.routine(channel, text);
    }
}

void SetChannelFlag(int channel, bool on)
{
    const auto flag = static_cast<std::uint8_t>(on);
    if (channel == PRINT_CH_REAL) {
        for (ChannelSlot& slot : g_channels) slot.enabled = flag;
    } else if (channel == PRINT_CH_ALERT) {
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
    char list[ENVIRONMENT_LIST_LENGTH + 1];
    std::size_t size = 0;
    for (; size < ENVIRONMENT_LIST_LENGTH && value[size]; ++size) list[size] = ToLower(value[size]);
    list[size] = '\0';

    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::strcspn(list + at, separators);
        const char* token = list + at;
        std::size_t tokenLength = length;
        at += length + 1;
        if (tokenLength == 0) continue;
        const bool on = std::strchr(disablers, *token) == nullptr;
        if (!on) {
            ++token;
            --tokenLength;
        }
        int best = -1;
        std::size_t bestLength = 0;
        for (int i = 0; i < COUNT; ++i) {
            if (!entries[i].name) continue;
            const std::size_t shared = SharedPrefix(token, tokenLength, entries[i].name);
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
    PrintFormatted(PRINT_CH_DEBUG, format, args);
    va_end(args);
}

void InitPrintChannels()
{
    if (g_initialised) return;
    g_initialised = true;
    for (int i = 0; i < PRINT_DEVICE_COUNT; ++i) {
        g_devices[i].enabled = 0;
        if (i >= FIRST_UPPER_DEVICE) g_devices[i] = DeviceSlot{};
    }
    for (int i = 0; i < PRINT_CHANNEL_COUNT; ++i) {
        g_channels[i].enabled = 0;
        if (i >= FIRST_UPPER_CHANNEL) g_channels[i] = ChannelSlot{};
    }
    EnablePrintChannel(PRINT_CH_DEBUG, true);
    EnablePrintDevice(PRINT_DEV_CONSOLE, true);
}

void ResetPrintChannels()
{
    std::memcpy(g_devices, START_DEVICES, sizeof g_devices);
    std::memcpy(g_channels, START_CHANNELS, sizeof g_channels);
    g_initialised = false;
    g_alertHandler = FatalError;
}

void EnablePrintChannel(int channel, bool on)
{
    if (!IsChannel(channel)) return;
    SetChannelFlag(channel, on);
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
    PrintToChannel(PRINT_CH_DEBUG, "ERROR: %s", g_fatalText);
    FatalStop();
}

void FatalStop()
{
    std::fflush(nullptr);
    platform::DebugBreak();
    // Reached only when a debugger let the program go on past the trap.
    std::abort();
}
