// The sound engine on SDL's dummy device: its start on the caller's memory
// block and its stop, bank loads into the caller's memory with their keys
// and unloads, and the stream pool's share of its memory.
#include "cmn/sound/Quib.h"
#include "cmn/sound/SoundEngine.h"
#include "support/ScopedVariable.h"
#include "support/SoundBankWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reads 4 bytes at a byte offset through memcpy, so the offset need not be aligned. The word comes
// out in native byte order.
std::uint32_t WordAt(const void* memory, int offset)
{
    std::uint32_t value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(memory) + offset, 4);
    return value;
}

// Bank memory the routine hands out, and what it was asked for.
std::vector<std::uint8_t> g_bankMemory;
// The last size and alignment the loader asked for. Each call to the routine overwrites them.
std::int32_t g_askedSize = 0;
std::int32_t g_askedAlignment = 0;

// The allocation routine handed to SND_LoadBank. It fills the memory with 0xEE so that bytes the
// loader did not copy can be told apart, and it ignores its first argument.
void* GiveBankMemory(const void*, std::int32_t size, std::int32_t alignment)
{
    g_askedSize = size;
    g_askedAlignment = alignment;
    g_bankMemory.assign(static_cast<std::size_t>(size), 0xEE);
    return g_bankMemory.data();
}

class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the block with 0xAB, so the first test can see that the start cleared it to zero.
        block.assign(4096, 0xAB);
        Quib::Init();
        SND_UseDefaultLock();
        // The platform parameters must be set before SND_Init. A restart has to set them again, as
        // the bank test does after its stop.
        ASSERT_EQ(SND_SetPlatformParams(0, block.data(), static_cast<std::int32_t>(block.size())), 0);
        ASSERT_EQ(SND_Init(0x90300), 0);
        ASSERT_TRUE(SND_IsRunning()) << "the dummy device plays";
    }
    // Stops in the reverse order of the start. A second SND_Shutdown returns 0, so tests that
    // already stopped the engine still tear down.
    void TearDown() override
    {
        SND_Shutdown();
        Quib::Shutdown();
    }

    // Members are built before SetUp runs, so the dummy SDL driver is already chosen when SND_Init
    // starts the device.
    ScopedVariable driver{"SDL_AUDIODRIVER", "dummy"};
    std::vector<std::uint8_t> block;
};

TEST_F(SoundEngineTest, StartsOnAClearedBlockAndStopsOnlyOnce)
{
    EXPECT_EQ(block, std::vector<std::uint8_t>(4096, 0));
    // Mode 1 with a 16-byte block is refused with kSndErrorArgument.
    EXPECT_EQ(SND_SetPlatformParams(1, block.data(), 16), kSndErrorArgument);
    EXPECT_EQ(SND_Init(0), 0) << "already running";
    EXPECT_EQ(SND_Shutdown(), 0);
    EXPECT_FALSE(SND_IsRunning());
    EXPECT_EQ(SND_Shutdown(), 0) << "a second stop is no failure";
    // Once stopped, bank loads, unloads and the stream pool all report kSndErrorNotRunning instead
    // of acting.
    EXPECT_EQ(SND_LoadBank(nullptr, nullptr, 0, GiveBankMemory), kSndErrorNotRunning);
    EXPECT_EQ(SND_UnloadBank(1), kSndErrorNotRunning);
    EXPECT_EQ(SND_InitStreamPool(block.data(), 1024, 2), kSndErrorNotRunning);
}

TEST_F(SoundEngineTest, ABankIsCopiedIntoTheCallersMemoryWithItsSectionsAfterTheResidentPart)
{
    SoundBankSections sections;
    sections.alignment = 128;
    sections.resident = {1, 2, 3, 4};
    sections.loadOnly = {0x55, 0x55};
    sections.patch = {10, 11};
    sections.stream = {20, 21, 22};
    std::vector<std::uint8_t> image = WriteSoundBank(sections);

    const int key = SND_LoadBank(image.data(), nullptr, 77, GiveBankMemory);
    ASSERT_GT(key, 0);
    // The load-only bytes are not copied. The size asked is the header plus 4 resident, 2 patch
    // and 3 stream bytes, which is header + 9.
    EXPECT_EQ(g_askedSize, kSoundBankHeaderSize + 4 + 2 + 3);
    EXPECT_EQ(g_askedAlignment, 128);
    EXPECT_EQ(std::vector<std::uint8_t>(g_bankMemory.begin() + kSoundBankHeaderSize, g_bankMemory.end()),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 10, 11, 20, 21, 22}));
    // The bank's header gets the key at byte 60 and the third load argument, 77, at byte 76.
    EXPECT_EQ(WordAt(g_bankMemory.data(), 60), static_cast<std::uint32_t>(key));
    EXPECT_EQ(WordAt(g_bankMemory.data(), 76), 77u);
    EXPECT_EQ(WordAt(image.data(), 60), 0u) << "the image is left as it was";
}

TEST_F(SoundEngineTest, ABankInTheImageItselfOrWithoutSectionsIsTakenAsItIs)
{
    const std::vector<std::uint8_t> plain = WriteSoundBank({16, {9, 9}, {}, {}, {}});
    std::vector<std::uint8_t> image = plain;
    // This routine returns the image's own address, so the bank is loaded where it lies and its
    // header is written in the image.
    const int key = SND_LoadBank(image.data(), nullptr, 0, [](const void* at, std::int32_t size, std::int32_t) {
        g_askedSize = size;
        return const_cast<void*>(at);
    });
    ASSERT_GT(key, 0);
    // With no sections, only the header and the 2 resident bytes are asked for.
    EXPECT_EQ(g_askedSize, kSoundBankHeaderSize + 2) << "the resident part alone";
    EXPECT_EQ(WordAt(image.data(), 60), static_cast<std::uint32_t>(key)) << "loaded in place";
    EXPECT_TRUE(std::equal(image.begin() + kSoundBankHeaderSize, image.end(), plain.begin() + kSoundBankHeaderSize));
}

TEST_F(SoundEngineTest, BanksHaveRisingKeysAndUnloadOnceAndTheStopUnloadsTheRest)
{
    std::vector<std::uint8_t> image = WriteSoundBank({});
    const int first = SND_LoadBank(image.data(), nullptr, 0, GiveBankMemory);
    const int second = SND_LoadBank(image.data(), nullptr, 0, GiveBankMemory);
    EXPECT_GT(second, first);
    // A routine that returns null makes the load fail with kSndErrorNoMemory.
    EXPECT_EQ(SND_LoadBank(image.data(), nullptr, 0, [](const void*, std::int32_t, std::int32_t) -> void* {
                  return nullptr;
              }),
              kSndErrorNoMemory);
    EXPECT_EQ(SND_UnloadBank(first), 0);
    // A key unloads only once. A repeated key or one never given reports kSndErrorNotFound.
    EXPECT_EQ(SND_UnloadBank(first), kSndErrorNotFound);
    EXPECT_EQ(SND_UnloadBank(12345), kSndErrorNotFound);

    // Stops with the second bank still loaded, then starts again to show that the stop dropped it.
    SND_Shutdown();
    ASSERT_EQ(SND_SetPlatformParams(0, block.data(), static_cast<std::int32_t>(block.size())), 0);
    ASSERT_EQ(SND_Init(0), 0);
    EXPECT_EQ(SND_UnloadBank(second), kSndErrorNotFound) << "the stop unloaded it";
}

TEST_F(SoundEngineTest, TheStreamPoolSharesItsMemoryAfterItsEntries)
{
    // Each entry takes 96 bytes, and the rest is split evenly and rounded down to whole words. For
    // example, (1000 - 3*96) / 3 = 237, which rounds down to 236. Exactly 288 leaves 0, one byte
    // less or a count of 0 is refused.
    const struct {
        std::int32_t size;
        std::int32_t count;
        int expected;
    } cases[] = {
        {3 * 0x2d000, 3, (3 * 0x2d000 - 3 * 96) / 3},   // the game's pool
        {1000, 3, (1000 - 288) / 3 / 4 * 4},            // whole words
        {288, 3, 0},
        {287, 3, kSndErrorArgument},
        {1000, 0, kSndErrorArgument},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SND_InitStreamPool(block.data(), c.size, c.count), c.expected) << c.size << " " << c.count;
    }
    // A null memory block is refused, as is a zero count.
    EXPECT_EQ(SND_InitStreamPool(nullptr, 1000, 3), kSndErrorArgument);
    EXPECT_EQ(SND_FreeStreamPool(), 0);
}

} // namespace
