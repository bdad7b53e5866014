// Sound banks: their memory taken from the caller's routine, their keys and
// the list of loaded banks.
#include "cmn/sound/SoundEngine.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/sound/EngineHooks.h"

#include <new>

namespace {

// Bank image header fields, little-endian 32-bit words.
constexpr int kBankAlignment = 20;
constexpr int kBankResidentSize = 24;
constexpr int kBankPatchOffset = 32;
constexpr int kBankPatchSize = 36;
constexpr int kBankStreamOffset = 40;
constexpr int kBankStreamSize = 44;
// The key and user value are written into these fields of the bank's memory, which is the image
// itself only for in-place loads.
constexpr int kBankKey = 60;
constexpr int kBankUserValue = 76;

// One node per loaded bank, newest at the head. Only the node belongs to this list; the bank's
// memory stays with the caller.
struct LoadedBank {
    int key;
    void* memory;
    LoadedBank* next;
};

LoadedBank* g_banks = nullptr;
int g_lastBankKey = 0;

int NextBankKey()
{
    // Keys run from 1 to 0x7FFFFFFF and then restart at 1, so a key is always positive and never
    // 0.
    g_lastBankKey = g_lastBankKey == 0x7FFFFFFF ? 1 : g_lastBankKey + 1;
    return g_lastBankKey;
}

std::uint32_t HeaderWord(const void* image, int offset)
{
    return LoadLE32(static_cast<const std::uint8_t*>(image) + offset);
}

// A section's size, or 0 for a bank without it.
std::uint32_t SectionSize(const void* image, int offsetField, int sizeField)
{
    // A zero offset field marks a missing section, whose size field is then ignored.
    return HeaderWord(image, offsetField) != 0 ? HeaderWord(image, sizeField) : 0;
}

void CopySection(const void* image, int offsetField, std::uint32_t size, std::uint8_t* to)
{
    // The section is read from its own offset in the image and placed at the given place right
    // after the parts before it.
    if (size != 0) MemCopy(to, static_cast<const std::uint8_t*>(image) + HeaderWord(image, offsetField), size);
}

int UnloadAllBanks()
{
    while (g_banks) SND_UnloadBank(g_banks->key);
    return 0;
}

} // namespace

int SND_LoadBank(void* image, const char*, std::int32_t userValue, SndBankAllocator allocate)
{
    if (!SND_IsRunning()) return kSndErrorNotRunning;
    const std::uint32_t resident = HeaderWord(image, kBankResidentSize);
    const std::uint32_t patch = SectionSize(image, kBankPatchOffset, kBankPatchSize);
    const std::uint32_t stream = SectionSize(image, kBankStreamOffset, kBankStreamSize);
    // Summed in 64 bits so three 32-bit sizes cannot wrap. For example, 0x40000000 each gives
    // 0xC0000000, which is above the limit and reported as no memory.
    const std::uint64_t total = static_cast<std::uint64_t>(resident) + patch + stream;
    if (total > 0x7FFFFFFF) return kSndErrorNoMemory;
    // The key is taken before allocation, so a failed allocation still uses one up.
    auto* bank = new (std::nothrow) LoadedBank{NextBankKey(), nullptr, g_banks};
    if (!bank) return kSndErrorNoMemory;
    bank->memory = allocate(image, static_cast<std::int32_t>(total),
                            static_cast<std::int32_t>(HeaderWord(image, kBankAlignment)));
    if (!bank->memory) {
        delete bank;
        return kSndErrorNoMemory;
    }
    auto* memory = static_cast<std::uint8_t*>(bank->memory);
    // A routine that returns the image itself loads the bank in place, with no copy.
    if (bank->memory != image) {
        // The sections follow the resident part, patch first.
        MemCopy(memory, image, resident);
        CopySection(image, kBankPatchOffset, patch, memory + resident);
        CopySection(image, kBankStreamOffset, stream, memory + resident + patch);
    }
    StoreLE(memory + kBankKey, static_cast<std::uint32_t>(bank->key), 4);
    StoreLE(memory + kBankUserValue, static_cast<std::uint32_t>(userValue), 4);
    g_banks = bank;
    // Installed on every load so that SND_Shutdown unloads the banks still listed.
    SoundEngineHooks::SetUnloadAllBanks(UnloadAllBanks);
    return bank->key;
}

int SND_UnloadBank(int key)
{
    if (!SND_IsRunning()) return kSndErrorNotRunning;
    // link points at the pointer holding the current node, so removing the head or a later node is
    // the same splice.
    for (LoadedBank** link = &g_banks; *link; link = &(*link)->next) {
        LoadedBank* bank = *link;
        if (bank->key != key) continue;
        *link = bank->next;
        delete bank;
        return 0;
    }
    return kSndErrorNotFound;
}
