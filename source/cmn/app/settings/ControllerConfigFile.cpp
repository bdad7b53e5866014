// The controller configuration file.
#include "cmn/app/settings/ControllerConfigFile.h"

#include "cmn/app/settings/SaveFolder.h"
#include "cmn/core/ByteOrder.h"
#include "cmn/core/Print.h"
#include "file/cmn/FileServices.h"
#include "file/cmn/WholeFile.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace INPUT {

namespace {

constexpr const char* kControllerConfigName = "user.log";
constexpr std::size_t kKeyboardProfileAt = 4;
// The file layout is a 4-byte version, then kKeyboardProfileEntries entries of 12 bytes (scan
// code, kind, control), then a 32-bit record count; each 32-bit value is little-endian.
constexpr std::size_t kRecordCountAt = kKeyboardProfileAt + kKeyboardProfileEntries * 12;

// Set by SetControllerConfigAccess. While it is empty, Save and Load return
// kControllerConfigNoFile.
std::optional<ControllerConfigAccess> g_controllerConfigAccess;

bool ControllerConfigPath(char (&path)[kSaveFolderSize + 16])
{
    char folder[kSaveFolderSize];
    // A non-zero result from GetSaveFolder is treated as failure. snprintf cuts the folder and
    // name to fit the buffer.
    if (GetSaveFolder(folder, 1) != 0) return false;
    std::snprintf(path, sizeof path, "%s%s", folder, kControllerConfigName);
    return true;
}

bool KeyboardEntryInRange(const KeyboardProfileEntry& entry)
{
    // Only the scan code and the control are range-checked; kind is taken as it is.
    return entry.scanCode >= 0 && entry.scanCode < kScanCodeLimit && entry.control >= 0 &&
           entry.control <= kLastLogicalControl;
}

} // namespace

void SetControllerConfigAccess(const ControllerConfigAccess* access)
{
    // The access structure is copied, so the caller's structure itself need not stay alive.
    if (access) g_controllerConfigAccess = *access;
    else g_controllerConfigAccess.reset();
}

std::vector<std::uint8_t> MakeControllerConfig(const ControllerConfigAccess& access)
{
    const int controllers = access.controllerCount();
    // The header starts zero-filled, so any bytes after the record count up to the header size
    // stay zero.
    std::vector<std::uint8_t> bytes(kControllerConfigHeaderSize);
    StoreLE32(bytes.data(), kControllerConfigVersion);
    for (int i = 0; i < kKeyboardProfileEntries; ++i) {
        const KeyboardProfileEntry& entry = access.keyboardProfile[i];
        std::uint8_t* at = bytes.data() + kKeyboardProfileAt + static_cast<std::size_t>(i) * 12;
        StoreLE32(at, static_cast<std::uint32_t>(entry.scanCode));
        StoreLE32(at + 4, static_cast<std::uint32_t>(entry.kind));
        StoreLE32(at + 8, static_cast<std::uint32_t>(entry.control));
    }
    // The count stored is one less than the controller count, or 0 when there are none. Records
    // are then written only for controllers whose slot is non-zero.
    StoreLE32(bytes.data() + kRecordCountAt, static_cast<std::uint32_t>(controllers > 0 ? controllers - 1 : 0));
    for (int c = 0; c < controllers; ++c) {
        if (access.controllerSlot(c) == 0) continue;
        std::uint8_t record[kControllerRecordSize] = {};
        const char* name = access.controllerName(c);
        // The name is copied up to kControllerNameSize bytes and the rest of the record stays
        // zero; a name that long has no terminator inside the record.
        if (name) std::memcpy(record, name, strnlen(name, kControllerNameSize));
        const std::int32_t* bits = access.padProfileBits(c);
        for (int b = 0; b < kPadProfileBits; ++b)
            StoreLE32(record + kControllerNameSize + b * 4, static_cast<std::uint32_t>(bits[b]));
        bytes.insert(bytes.end(), record, record + kControllerRecordSize);
    }
    return bytes;
}

int ApplyControllerConfig(const std::uint8_t* bytes, std::size_t size, const ControllerConfigAccess& access)
{
    // A file shorter than 4 bytes, or with another version, is reported as another version and
    // nothing is applied.
    if (size < 4 || LoadLE32(bytes) != kControllerConfigVersion) return kControllerConfigOtherVersion;
    if (size < kRecordCountAt) return kControllerConfigRefused;
    KeyboardProfileEntry keyboard[kKeyboardProfileEntries];
    for (int i = 0; i < kKeyboardProfileEntries; ++i) {
        const std::uint8_t* at = bytes + kKeyboardProfileAt + static_cast<std::size_t>(i) * 12;
        keyboard[i] = {static_cast<std::int32_t>(LoadLE32(at)), static_cast<std::int32_t>(LoadLE32(at + 4)),
                       static_cast<std::int32_t>(LoadLE32(at + 8))};
        // The keyboard profile is parsed into a local copy first. One entry out of range refuses
        // the whole file before the caller's profile is changed.
        if (!KeyboardEntryInRange(keyboard[i])) return kControllerConfigRefused;
    }
    std::memcpy(access.keyboardProfile, keyboard, sizeof keyboard);
    // A file that holds the keyboard profile but not the full header still returns Ok, with no
    // controller records applied.
    if (size < kControllerConfigHeaderSize) return kControllerConfigOk;
    const std::uint32_t records = LoadLE32(bytes + kRecordCountAt);
    std::size_t at = kControllerConfigHeaderSize;
    // Reading stops after the stored count or when less than a whole record remains. at never
    // passes size, so size - at cannot wrap.
    for (std::uint32_t r = 0; r < records && size - at >= kControllerRecordSize; ++r, at += kControllerRecordSize) {
        // The extra byte keeps the stored name terminated for strstr, even when the name fills all
        // kControllerNameSize bytes.
        char stored[kControllerNameSize + 1] = {};
        std::memcpy(stored, bytes + at, kControllerNameSize);
        const int controllers = access.controllerCount();
        for (int c = 0; c < controllers; ++c) {
            const char* name = access.controllerName(c);
            // A controller matches when its name appears anywhere within the stored name; an empty
            // name matches every record. Only the first matching controller takes the bits,
            // because of the break.
            if (access.controllerSlot(c) == 0 || !name || !std::strstr(stored, name)) continue;
            std::int32_t* bits = access.padProfileBits(c);
            for (int b = 0; b < kPadProfileBits; ++b)
                bits[b] = static_cast<std::int32_t>(LoadLE32(bytes + at + kControllerNameSize + b * 4));
            break;
        }
    }
    return kControllerConfigOk;
}

int SaveControllerConfig()
{
    char path[kSaveFolderSize + 16];
    if (!g_controllerConfigAccess || !ControllerConfigPath(path)) return kControllerConfigNoFile;
    const std::vector<std::uint8_t> bytes = MakeControllerConfig(*g_controllerConfigAccess);
    // Both a missing access structure and a failed write are reported as kControllerConfigNoFile.
    if (FileWriteWhole(path, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) return kControllerConfigOk;
    PrintToChannel(kPrintChFile, "SaveControllerConfig: %s cannot be written\n", path);
    return kControllerConfigNoFile;
}

int LoadControllerConfig()
{
    char path[kSaveFolderSize + 16];
    if (!g_controllerConfigAccess || !ControllerConfigPath(path)) return kControllerConfigNoFile;
    std::uint32_t size = 0;
    void* data = FileReadWhole(path, &size, 0);
    if (!data) return kControllerConfigNoFile;
    const int result = ApplyControllerConfig(static_cast<const std::uint8_t*>(data), size, *g_controllerConfigAccess);
    // The buffer from FileReadWhole is freed only after ApplyControllerConfig has finished reading
    // it.
    FileFree(data);
    // Only a refused keyboard profile is logged; a file of another version is returned without a
    // message.
    if (result == kControllerConfigRefused)
        PrintToChannel(kPrintChFile, "LoadControllerConfig: %s holds a keyboard profile out of range; it is ignored\n",
                       path);
    return result;
}

} // namespace INPUT
