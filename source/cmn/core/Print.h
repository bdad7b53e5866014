// Printing on numbered channels to registered output devices, switched by the
// "PRINT_DEVICE" and "PRINT_CHANNEL" environment lists; alerts and the fatal
// stop.
//
// Before InitPrintChannels runs, the tables hold their start-up state: devices
// 0 (console) and 1 (debugger) and the defined channels 0 to 14 are enabled and
// no environment list has been applied, so a program that never initialises
// still sees every diagnostic. InitPrintChannels narrows that to the debug
// channel on the console, then applies the environment lists.
#pragma once

enum PrintChannel {
    kPrintChReal = 0,
    kPrintChAlert = 1,
    kPrintChDebug = 2,
    kPrintChStd = 3,
    kPrintChSystem = 4,
    kPrintChCodec = 5,
    kPrintChMath = 6,
    kPrintChMemory = 7,
    kPrintChFile = 8,
    kPrintChStream = 9,
    kPrintChInput = 10,
    kPrintChZkglCore = 11,
    kPrintChZkglAnim = 12,
    kPrintChZkglRend = 13,
    kPrintChannelCount = 64,
};

enum PrintDevice {
    kPrintDevConsole = 0,
    kPrintDevDebugger = 1,
    kPrintDeviceCount = 8,
};

// A device's output routine: receives every text printed on an enabled
// channel while the device is enabled.
using PrintDeviceRoutine = int (*)(int channel, const char* text);

// Receives (format, text) for every Alert; the default is FatalError.
using AlertHandler = void (*)(const char* format, ...);

// Texts passed through printing are cut to this size, terminator included.
constexpr int kPrintTextSize = 2048;

void PrintToChannel(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs once: disables every device and channel, forgets devices 6 and 7 and
// channels 32 to 63, then enables the debug channel and the console device,
// applying the environment lists.
void InitPrintChannels();
// Returns the tables and the alert handler to their start-up state and allows
// InitPrintChannels to run again (tests, so each starts clean).
void ResetPrintChannels();

// Channel 0 switches every channel, channel 1 every defined channel; then
// "PRINT_CHANNEL" is applied. Out-of-range channels are ignored.
void EnablePrintChannel(int channel, bool on);
// Names and defines a channel, then applies "PRINT_CHANNEL". The name is kept
// as a pointer and must outlive its use.
void RegisterPrintChannel(int channel, const char* name);
// Only for a device that has an output routine; then applies "PRINT_DEVICE".
void EnablePrintDevice(int device, bool on);
// Stores the name (kept as a pointer) and the routine, then applies
// "PRINT_DEVICE".
void RegisterPrintDevice(int device, const char* name, PrintDeviceRoutine routine);

bool IsPrintChannelEnabled(int channel);
const char* GetPrintChannelName(int channel);  // null when unnamed
bool IsPrintDeviceEnabled(int device);
const char* GetPrintDeviceName(int device);    // null when unnamed
// Calls the device's routine directly, enabled or not; 0 without a routine.
int CallPrintDevice(int device, int channel, const char* text);

// Formats the text and hands ("%s", text) to the alert handler. Uses a
// program-wide buffer: not for two threads at once.
void Alert(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Installs a handler (null ignores alerts) and returns the previous one.
AlertHandler SetAlertHandler(AlertHandler handler);

// Prints "ERROR: " and the text on the debug channel, then stops.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Traps into an attached debugger; without one the program ends. The program
// never returns to the caller: once a debugger lets it go on, it aborts.
[[noreturn]] void FatalStop();

// Whether a debugger is attached now (asked afresh each call).
bool IsDebuggerPresentDynamic();
// With a debugger attached, a breakpoint trap that returns when the debugger
// lets the program go on; without one the program ends.
void DebugBreakHere();
// Formats the message into a local text (for the debugger to read), then
// breaks as DebugBreakHere.
void AssertBreak(const char* format, ...) __attribute__((format(printf, 1, 2)));
