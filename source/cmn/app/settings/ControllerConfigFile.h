// The controller configuration file "user.log" in the save folder: the
// keyboard profile (which key feeds which logical control) and, for every
// game controller present when it was saved, its name and the 12 bits of
// its pad profile. Little-endian: the version 0x5A4B5202 at 0, the 30
// keyboard entries of 12 bytes (scan code, kind, logical control) at 4, the
// record count at 364, then per record the controller's name (64 bytes,
// zero-padded) and its 12 profile bits (32-bit each).
//
// The file is read and written through the controller layer's objects, which
// it reaches by the access record the controller layer installs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace INPUT {

constexpr std::uint32_t kControllerConfigVersion = 0x5A4B5202;
constexpr int kKeyboardProfileEntries = 30;
constexpr int kPadProfileBits = 12;
constexpr int kControllerNameSize = 64;
constexpr std::size_t kControllerConfigHeaderSize = 4 + kKeyboardProfileEntries * 12 + 4;
constexpr std::size_t kControllerRecordSize = kControllerNameSize + kPadProfileBits * 4;
// What a keyboard entry may hold to reach the live profile.
constexpr std::int32_t kScanCodeLimit = 256;
constexpr std::int32_t kLastLogicalControl = 30;

// Results of LoadControllerConfig and SaveControllerConfig.
enum : int {
    kControllerConfigOk = 0,
    kControllerConfigNoFile = -1,        // it cannot be opened, read or written
    kControllerConfigOtherVersion = -2,  // ignored as a whole
    kControllerConfigRefused = -3,       // a keyboard profile cut short or out of range: ignored as a whole
};

struct KeyboardProfileEntry {
    std::int32_t      scanCode;
    std::int32_t      kind;
    std::int32_t      control;
};

// The controller layer's objects as the file sees them. Controllers are
// counted with the keyboard's, whose slot is 0.
struct ControllerConfigAccess {
    KeyboardProfileEntry* keyboardProfile;        // its 30 entries
    int               (*controllerCount)();
    int               (*controllerSlot)(int index);       // the controller's code & 0xFF
    const char*       (*controllerName)(int index);       // its slot's name
    std::int32_t*     (*padProfileBits)(int index);       // its 12 bits
};

// Null removes it; the record is copied.
void SetControllerConfigAccess(const ControllerConfigAccess* access);

// The file's bytes for the controllers as they are: a record per controller
// whose slot is not 0, in list order, the count being the controllers less
// one.
std::vector<std::uint8_t> MakeControllerConfig(const ControllerConfigAccess& access);
// Takes a file's bytes into the controllers. Nothing reaches them unless the
// version is this one and every keyboard entry is whole and in range (scan
// codes 0 to 255, controls 0 to 30). Then the keyboard profile is replaced;
// each record goes to the first controller whose slot is not 0 and whose
// name occurs in the stored name, until the file ends inside a record.
int ApplyControllerConfig(const std::uint8_t* bytes, std::size_t size, const ControllerConfigAccess& access);

// The save folder's "user.log", through the installed access;
// kControllerConfigNoFile without one.
int SaveControllerConfig();
int LoadControllerConfig();

} // namespace INPUT
