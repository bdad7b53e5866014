// Fuzzes the reader of the controller configuration file with outside bytes:
// reads stay inside the bytes, and nothing out of range reaches the keyboard
// profile of the fake controllers it is read into.
#include "cmn/app/settings/ControllerConfigFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace INPUT;

KeyboardProfileEntry g_fuzzKeyboard[kKeyboardProfileEntries];
std::int32_t g_fuzzPadBits[3][kPadProfileBits];
const char* const kFuzzPadNames[3] = {"Keyboard", "Dual Action", "Gamepad"};

const ControllerConfigAccess kFuzzAccess = {
    g_fuzzKeyboard,
    [] { return 3; },
    [](int i) { return i; },
    [](int i) { return kFuzzPadNames[i]; },
    [](int i) { return g_fuzzPadBits[i]; },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::memset(g_fuzzKeyboard, 0, sizeof g_fuzzKeyboard);
    const int result = ApplyControllerConfig(data, size, kFuzzAccess);
    if (result != kControllerConfigOk && result != kControllerConfigOtherVersion && result != kControllerConfigRefused)
        std::abort();
    for (const KeyboardProfileEntry& entry : g_fuzzKeyboard) {
        if (entry.scanCode < 0 || entry.scanCode >= kScanCodeLimit || entry.control < 0 ||
            entry.control > kLastLogicalControl)
            std::abort();
    }
    return 0;
}
