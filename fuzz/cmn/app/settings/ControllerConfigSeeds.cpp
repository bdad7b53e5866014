// Writes the seed corpus of the controller configuration fuzzer: files made
// by the writer for the keyboard alone and with two pads.
#include "cmn/app/settings/ControllerConfigFile.h"
#include "support/BigFileWriter.h"

#include <cstdio>
#include <string>

namespace {

using namespace INPUT;

KeyboardProfileEntry g_seedKeyboard[kKeyboardProfileEntries];
std::int32_t g_seedBits[3][kPadProfileBits];
int g_seedControllers = 1;
const char* const kSeedNames[3] = {"Keyboard", "Dual Action", "Gamepad F310"};

// Each lambda reads g_seedControllers when called, so raising it between the two writes changes
// how many controllers the writer sees; kSeedNames and g_seedBits have 3 rows, so the count must
// stay at most 3.
const ControllerConfigAccess kSeedAccess = {
    g_seedKeyboard,
    [] { return g_seedControllers; },
    [](int i) { return i; },
    [](int i) { return kSeedNames[i]; },
    [](int i) { return g_seedBits[i]; },
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Entry i becomes {i + 2, 0, i}, so entry 0 is {2, 0, 0} and entry 3 is {5, 0, 3}, and no two
    // entries are alike.
    for (int i = 0; i < kKeyboardProfileEntries; ++i) g_seedKeyboard[i] = {i + 2, 0, i};
    // Bit b of every pad holds 1 << b, one distinct bit per slot.
    for (auto& bits : g_seedBits)
        for (int b = 0; b < kPadProfileBits; ++b) bits[b] = 1 << b;
    const std::string folder = argv[1];
    bool ok = SaveBytes(folder + "/keyboard.log", MakeControllerConfig(kSeedAccess));
    // The first file is written with the keyboard alone and the second with all three controllers.
    g_seedControllers = 3;
    // The write comes before && ok, so the second file is written even when the first failed.
    ok = SaveBytes(folder + "/pads.log", MakeControllerConfig(kSeedAccess)) && ok;
    return ok ? 0 : 1;
}
