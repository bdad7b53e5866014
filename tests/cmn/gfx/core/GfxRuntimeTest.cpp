// The graphics runtime: memory ranges, managed pointers reset and re-targeted,
// deferred releases by frame, queued and immediate moves, and data blocks
// linked while registered.
#include "cmn/gfx/core/ManagedPointer.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "GfxRuntimeFixture.h"

#include "cmn/core/ByteOrder.h"
#include "cmn/core/MemHelpers.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

using namespace ZkglCore;

// The owner of a managed pointer, recording what the runtime tells it.
struct Holder {
    // The arguments of one call to the move routine.
    struct Move {
        void* oldStart;
        void* newStart;
        std::uint32_t size;
        void* oldTarget;
        void* newTarget;
    };

    int answer = 0;  // what the reset routine answers
    int resets = 0;
    std::vector<Move> moves;
    Holder* clearOnReset = nullptr;  // a neighbour the reset routine clears
    ManagedPointer pointer;

    // Counts the call and returns answer. The range-removal test shows that a non-zero answer
    // keeps the pointer's target and zero clears it.
    static int Reset(void* owner, void*, std::uint32_t)
    {
        auto* h = static_cast<Holder*>(owner);
        ++h->resets;
        // Clears another holder's pointer from inside a reset routine, so the runtime's walk has
        // an entry removed while it runs.
        if (h->clearOnReset) h->clearOnReset->pointer.Set(nullptr);
        return h->answer;
    }
    static void Moved(void* owner, void* oldStart, void* newStart, std::uint32_t size, void* oldTarget,
                      void* newTarget)
    {
        static_cast<Holder*>(owner)->moves.push_back({oldStart, newStart, size, oldTarget, newTarget});
    }

    // Registers this holder as the owner, with both routines, so the runtime reports resets and
    // moves here.
    explicit Holder(void* target, int answer_ = 0) : answer(answer_) { pointer.Init(target, this, Reset, Moved); }
    // Detaches the pointer before the holder goes away.
    ~Holder() { pointer.Set(nullptr); }
};

// One call of the block-move routine given to RequestMove. SetUp clears the log for each test.
struct BlockMove {
    void* destination;
    void* source;
    std::uint32_t size;
};
std::vector<BlockMove> g_blockMoves;
void LogMove(void* destination, void* source, std::uint32_t size) { g_blockMoves.push_back({destination, source, size}); }

// Counts calls to the runtime-wide move callback.
int g_moveStarts = 0;
void CountMoveStart() { ++g_moveStarts; }

class GfxRuntime : public GfxRuntimeFixture {
protected:
    void SetUp() override
    {
        GfxRuntimeFixture::SetUp();
        g_blockMoves.clear();
        g_moveStarts = 0;
    }

    std::uint8_t* At(std::uint32_t offset) const { return arena + offset; }
    // Writes the byte pattern seed + 7*i, truncated to 8 bits. For example, seed 3 gives 3, 10, 17
    // and so on.
    void Fill(std::uint32_t offset, std::uint32_t size, std::uint8_t seed) const
    {
        for (std::uint32_t i = 0; i < size; ++i) arena[offset + i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    // Checks the pattern Fill writes, so a test can confirm that a move copied the bytes.
    bool Holds(std::uint32_t offset, std::uint32_t size, std::uint8_t seed) const
    {
        for (std::uint32_t i = 0; i < size; ++i) {
            if (arena[offset + i] != static_cast<std::uint8_t>(seed + i * 7)) return false;
        }
        return true;
    }
};

TEST_F(GfxRuntime, ARemovedBlockIsReleasedOnTheFrameAfterItsDeferFrames)
{
    for (int frames : {0, 1, 2, 4}) {
        Released().clear();
        Runtime::SetDeferFrames(frames);
        ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 64), kResultOk);
        ASSERT_EQ(Rt().RemoveMemoryRange(At(0x100), LogRelease, this), kResultOk);
        int frame = 0;
        // Advances one frame per call until the release is logged, capped at 10 frames.
        while (Released().empty() && frame < 10) {
            EXPECT_EQ(Rt().GetDeferredReleaseCount(), 1) << frames;
            Rt().ProcessDeferredReleases();
            ++frame;
        }
        // With 0 defer frames the release happens inside RemoveMemoryRange and the loop never
        // runs. Otherwise it takes frames + 1 calls, e.g. 2 defer frames release on the third
        // call.
        EXPECT_EQ(frame, frames == 0 ? 0 : frames + 1) << frames;
        EXPECT_EQ(Released(), (std::vector<ReleaseCall>{{At(0x100), 64, this}})) << frames;
        EXPECT_EQ(Rt().GetDeferredReleaseCount(), 0);
    }
}

TEST_F(GfxRuntime, RemovingARangeResetsThePointersIntoItThatDoNotKeepThemselves)
{
    // 10000 bytes from 0x100 touch three pages.
    Holder cleared(At(0x100)), kept(At(0x2000), 1), outside(At(0x3000));
    ManagedPointer bare;  // neither routine: cleared
    bare.Init(At(0x2800), nullptr, nullptr, nullptr);
    // The reset routine of one pointer clears its neighbour in the same list.
    Holder neighbour(At(0x1010));
    // clearing answers 1, so it keeps its own target while clearing its neighbour.
    Holder clearing(At(0x1020), 1);
    clearing.clearOnReset = &neighbour;

    ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 10000), kResultOk);
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x100), LogRelease, nullptr), kResultOk);
    // cleared answered 0, so it lost its target.
    EXPECT_EQ(cleared.pointer.Target(), nullptr);
    EXPECT_EQ(cleared.resets, 1);
    EXPECT_EQ(kept.pointer.Target(), At(0x2000));
    EXPECT_EQ(kept.resets, 1);
    // 0x3000 lies past the range's end at 0x2810, so this pointer is untouched.
    EXPECT_EQ(outside.pointer.Target(), At(0x3000));
    EXPECT_EQ(outside.resets, 0);
    EXPECT_EQ(bare.Target(), nullptr);
    EXPECT_EQ(neighbour.pointer.Target(), nullptr);
    // The neighbour lost its target through clearing's routine, and its own reset routine was
    // never called.
    EXPECT_EQ(neighbour.resets, 0);
    EXPECT_EQ(clearing.resets, 1);
    // With zero defer frames the single removal is released at once.
    EXPECT_EQ(Released().size(), 1u);
}

TEST_F(GfxRuntime, RangeRefusals)
{
    // One defer frame keeps the block at 0x2000 waiting, which the cases below run into.
    Runtime::SetDeferFrames(1);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x1000), 256), kResultOk);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x2000), 256), kResultOk);
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x2000), LogRelease, nullptr), kResultOk);  // waits one frame
    struct Case { std::uint32_t offset, size; int result; };
    // Ranges are half-open. 0x0F00 + 0x101 ends at 0x1001 and overlaps, while 0x0F00 + 0x100 ends
    // at 0x1000 and is accepted. 0x2080 lies inside the block still waiting for release.
    const Case adds[] = {
        {0x3000, 0, kResultRangeEmpty},
        {0x10F0, 32, kResultRangeOverlaps},
        {0x0F00, 0x101, kResultRangeOverlaps},
        {0x2080, 16, kResultReleasePending},
        {0x0F00, 0x100, kResultOk},  // ends where the range starts
    };
    for (const Case& c : adds) EXPECT_EQ(Rt().AddMemoryRange(At(c.offset), c.size), c.result) << std::hex << c.offset;
    EXPECT_EQ(Rt().RemoveMemoryRange(nullptr, LogRelease, nullptr), kResultNullPointer);
    // 0x1010 is inside a range but is not its start. Removal is by start address only, so this is
    // unknown.
    EXPECT_EQ(Rt().RemoveMemoryRange(At(0x1010), LogRelease, nullptr), kResultRangeUnknown);
    // A range already removed counts as unknown even while its release waits.
    EXPECT_EQ(Rt().RemoveMemoryRange(At(0x2000), LogRelease, nullptr), kResultRangeUnknown);
    // Flushing releases the waiting block immediately, which frees 0x2080 for the add below.
    Rt().FlushDeferredReleases();
    EXPECT_EQ(Released().size(), 1u);
    EXPECT_EQ(Rt().AddMemoryRange(At(0x2080), 16), kResultOk);
}

TEST_F(GfxRuntime, AMoveCopiesTheBlockAndRetargetsThePointersIntoIt)
{
    Fill(0x100, 256, 3);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 256), kResultOk);
    Holder inside(At(0x110)), outside(At(0x300));
    // With zero defer frames the move completes inside this call.
    ASSERT_EQ(Rt().RequestMove(At(0x4000), At(0x100), LogRelease, LogMove, this), kResultOk);
    EXPECT_TRUE(Holds(0x4000, 256, 3));
    // The target keeps its offset: 0x110 is 0x10 into the source, so it becomes 0x4000 + 0x10.
    EXPECT_EQ(inside.pointer.Target(), At(0x4010));
    ASSERT_EQ(inside.moves.size(), 1u);
    EXPECT_EQ(inside.moves[0].oldStart, At(0x100));
    EXPECT_EQ(inside.moves[0].newStart, At(0x4000));
    EXPECT_EQ(inside.moves[0].size, 256u);
    EXPECT_EQ(inside.moves[0].oldTarget, At(0x110));
    EXPECT_EQ(inside.moves[0].newTarget, At(0x4010));
    EXPECT_EQ(outside.pointer.Target(), At(0x300));
    EXPECT_TRUE(outside.moves.empty());
    ASSERT_EQ(g_blockMoves.size(), 1u);
    EXPECT_EQ(g_blockMoves[0].destination, At(0x4000));
    EXPECT_EQ(g_blockMoves[0].source, At(0x100));
    // The old memory goes to the release routine with its size and the user pointer given to
    // RequestMove.
    EXPECT_EQ(Released(), (std::vector<ReleaseCall>{{At(0x100), 256, this}}));
    EXPECT_FALSE(Rt().IsMoving());

    // The range is now the destination.
    EXPECT_EQ(Rt().RemoveMemoryRange(At(0x100), LogRelease, nullptr), kResultRangeUnknown);
    EXPECT_EQ(Rt().RemoveMemoryRange(At(0x4000), LogRelease, nullptr), kResultOk);
    // Removing the new range resets the moved pointer, whose routine answers 0.
    EXPECT_EQ(inside.pointer.Target(), nullptr);
}

TEST_F(GfxRuntime, RequestMoveRefusals)
{
    // Five defer frames keep 0x3000 waiting for the whole test.
    Runtime::SetDeferFrames(5);
    for (std::uint32_t offset : {0x100u, 0x1000u, 0x2000u, 0x3000u}) ASSERT_EQ(Rt().AddMemoryRange(At(offset), 256), kResultOk);
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x3000), LogRelease, nullptr), kResultOk);
    // 0x2000 waits to move onto the block waiting for its release.
    ASSERT_EQ(Rt().RequestMove(At(0x3000), At(0x2000), LogRelease, nullptr, nullptr), kResultMoveQueued);

    struct Case { void* destination; void* source; Runtime::ReleaseRoutine release; int result; };
    const Case cases[] = {
        {nullptr, At(0x100), LogRelease, kResultNullPointer},
        {At(0x5000), nullptr, LogRelease, kResultNullPointer},
        {At(0x5000), At(0x100), nullptr, kResultNullPointer},
        {At(0x100), At(0x100), LogRelease, kResultOk},
        {At(0x5000), At(0x2000), LogRelease, kResultMoveSourcePending},
        {At(0x5000), At(0x6000), LogRelease, kResultMoveSourceUnknown},
        {At(0x3080), At(0x100), LogRelease, kResultMoveDestinationPending},
        {At(0x1080), At(0x100), LogRelease, kResultMoveDestinationInUse},
        {At(0x2080), At(0x100), LogRelease, kResultMoveQueued},  // onto a block that waits to move away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rt().RequestMove(c.destination, c.source, c.release, nullptr, nullptr), c.result)
            << c.destination << " " << c.source;
    }
    // The two queued moves are 0x2000's and the last case. The move of 0x100 onto itself returned
    // kResultOk and released nothing.
    EXPECT_EQ(Rt().GetPendingMoveCount(), 2);
    EXPECT_TRUE(Released().empty());
}

TEST_F(GfxRuntime, AQueuedMoveCompletesOnceTheBlockInItsWayIsReleased)
{
    Runtime::SetDeferFrames(1);
    Fill(0x100, 256, 9);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 256), kResultOk);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x1000), 256), kResultOk);
    Holder inside(At(0x180));
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x1000), LogRelease, nullptr), kResultOk);
    // The destination 0x1040 lies inside the block at 0x1000 that is waiting for release, so the
    // move is queued.
    ASSERT_EQ(Rt().RequestMove(At(0x1040), At(0x100), LogRelease, LogMove, nullptr), kResultMoveQueued);

    Rt().ProcessDeferredReleases();  // the block in the way counts down; the move waits again
    EXPECT_TRUE(Released().empty());
    EXPECT_EQ(Rt().GetPendingMoveCount(), 1);
    EXPECT_EQ(inside.pointer.Target(), At(0x180));

    Rt().ProcessDeferredReleases();  // released, then the move runs
    EXPECT_EQ(Released(), (std::vector<ReleaseCall>{{At(0x1000), 256, nullptr}}));
    EXPECT_EQ(Rt().GetPendingMoveCount(), 0);
    EXPECT_EQ(g_blockMoves.size(), 1u);
    EXPECT_TRUE(Holds(0x1040, 256, 9));
    // 0x180 is 0x80 into the source, so it becomes 0x1040 + 0x80 = 0x10C0.
    EXPECT_EQ(inside.pointer.Target(), At(0x10C0));
    // The moved block's old memory is deferred like any removed block.
    EXPECT_EQ(Rt().GetDeferredReleaseCount(), 1);
    // With one defer frame the old block is released on the second call.
    Rt().ProcessDeferredReleases();
    Rt().ProcessDeferredReleases();
    EXPECT_EQ(Released().size(), 2u);
    EXPECT_EQ(Released()[1].pointer, At(0x100));
}

TEST_F(GfxRuntime, AMoveInsideItsOwnSourceCompletesAtOnceAndReleasesAtOnce)
{
    Runtime::SetDeferFrames(2);
    // The callback counts move starts, checked to be one below.
    Runtime::SetMoveCallback(CountMoveStart);
    Fill(0x100, 256, 21);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 256), kResultOk);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x2000), 64), kResultOk);
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x2000), LogRelease, nullptr), kResultOk);
    Holder inside(At(0x1F0));

    // The destination 0x140 overlaps the source's 0x100..0x200. This move returns kResultOk even
    // though 2 defer frames are set.
    ASSERT_EQ(Rt().RequestMove(At(0x140), At(0x100), LogRelease, nullptr, this), kResultOk);
    EXPECT_EQ(g_moveStarts, 1);
    // The waiting release was flushed first; the old block went at once.
    EXPECT_EQ(Released(), (std::vector<ReleaseCall>{{At(0x2000), 64, nullptr}, {At(0x100), 256, this}}));
    EXPECT_EQ(Rt().GetDeferredReleaseCount(), 0);
    EXPECT_TRUE(Holds(0x140, 256, 21));
    // 0x1F0 is 0xF0 into the source, so it becomes 0x140 + 0xF0 = 0x230.
    EXPECT_EQ(inside.pointer.Target(), At(0x230));
}

TEST_F(GfxRuntime, PageListsRunningThroughAMovingBlockStayIntact)
{
    ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 256), kResultOk);
    // A managed pointer inside the moving block, in one page list with a
    // pointer outside it.
    auto* embedded = new (At(0x120)) ManagedPointer;
    embedded->Init(At(0x8000), nullptr, nullptr, nullptr);
    Holder outside(At(0x8010));
    ASSERT_EQ(Rt().RequestMove(At(0x4000), At(0x100), LogRelease, nullptr, nullptr), kResultOk);
    // Zeroing the old copy means any list link still pointing into it would break the walk below.
    MemZero(At(0x100), 256);  // the old memory is gone

    // The moved copy at 0x4000 + 0x20.
    auto* moved = reinterpret_cast<ManagedPointer*>(At(0x4020));
    EXPECT_EQ(moved->Target(), At(0x8000));
    ASSERT_EQ(Rt().AddMemoryRange(At(0x8000), 64), kResultOk);
    // Removing a range over both targets must reach both pointers, which shows the page list was
    // carried over intact.
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x8000), LogRelease, nullptr), kResultOk);
    EXPECT_EQ(moved->Target(), nullptr);
    EXPECT_EQ(outside.pointer.Target(), nullptr);
    EXPECT_EQ(outside.resets, 1);
}

TEST_F(GfxRuntime, MovesWaitingForEachOtherStayQueuedThroughAFlush)
{
    Runtime::SetDeferFrames(1);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 256), kResultOk);
    ASSERT_EQ(Rt().AddMemoryRange(At(0x1000), 64), kResultOk);
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x1000), LogRelease, nullptr), kResultOk);
    // Queued: the destination is the block at 0x1000, which is waiting for release.
    ASSERT_EQ(Rt().RequestMove(At(0x1000), At(0x100), LogRelease, nullptr, nullptr), kResultMoveQueued);
    // A block placed where the first move goes, asked to move where the first one is.
    ASSERT_EQ(Rt().AddMemoryRange(At(0x1040), 64), kResultOk);
    ASSERT_EQ(Rt().RequestMove(At(0x100), At(0x1040), LogRelease, nullptr, nullptr), kResultMoveQueued);
    // The flush releases 0x1000, but each move still waits for the other's block, so both stay
    // queued.
    Rt().FlushDeferredReleases();
    EXPECT_EQ(Rt().GetPendingMoveCount(), 2);
    EXPECT_EQ(Rt().GetDeferredReleaseCount(), 0);
}

// Self { i32 value; Self *self; } at offset 0 of its section.
class GfxRuntimeBlocks : public GfxRuntime {
protected:
    void SetUp() override
    {
        GfxRuntime::SetUp();
        ASSERT_EQ(GetTypeRegistry()->ParseText("Self { i32 value; Self *self; }"), kResultOk);
        // The instance points at itself.
        std::uint8_t* source = At(0xF000);
        // Writes value 77 and the instance's own address into its pointer field.
        StoreLE32(source, 77);
        StoreLE32(source + 4, Address(source));
        image = OneInstanceBlock("Self", source);
        // The offset of the instance in section 0 of the built image.
        instance = FirstInstance(image, 0, 0);
    }
    std::uint8_t* Place(std::uint32_t offset)
    {
        // Copies the image into the arena and returns its address there.
        std::memcpy(At(offset), image.data(), image.size());
        return At(offset);
    }
    // Reads the instance's pointer field, which is 4 bytes past the instance.
    std::uint32_t SelfField(const std::uint8_t* block) const { return LoadLE32(block + instance + 4); }
    // The low 32 bits of an address, for comparing with the 32-bit pointer field.
    static std::uint32_t Low(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

    std::vector<std::uint8_t> image;
    std::uint32_t instance = 0;
};

TEST_F(GfxRuntimeBlocks, ARegisteredBlockIsLinkedAndFollowsItsMoves)
{
    std::uint8_t* block = Place(0x1000);
    const std::uint32_t size = QfmFile::GetSize(block);
    ASSERT_EQ(Rt().RegisterDataObject(block), kResultOk);
    // Once registered, the pointer field holds the instance's absolute address.
    EXPECT_EQ(SelfField(block), Low(block + instance));
    // Registration put a range over the block, so a second registration, or a range inside it,
    // overlaps.
    EXPECT_EQ(Rt().RegisterDataObject(block), kResultRangeOverlaps);
    EXPECT_EQ(Rt().AddMemoryRange(block + 16, 16), kResultRangeOverlaps);

    // The move relinks the field to the new location.
    ASSERT_EQ(Rt().RequestMove(At(0x6000), block, LogRelease, nullptr, nullptr), kResultOk);
    EXPECT_EQ(SelfField(At(0x6000)), Low(At(0x6000) + instance));
    EXPECT_EQ(GetTypeRegistry()->NextLinkedBlock(nullptr), At(0x6000));
    EXPECT_EQ(GetTypeRegistry()->NextLinkedBlock(At(0x6000)), nullptr);
    // The old block is released with the size recorded in its own header.
    EXPECT_EQ(Released(), (std::vector<ReleaseCall>{{block, size, nullptr}}));

    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x6000), LogRelease, nullptr), kResultOk);
    EXPECT_EQ(GetTypeRegistry()->NextLinkedBlock(nullptr), nullptr);
    // Removing the range unlinks the block, so the field holds the instance's offset again.
    EXPECT_EQ(SelfField(At(0x6000)), instance);  // stored form again
}

TEST_F(GfxRuntimeBlocks, ABlockThatDoesNotLinkLeavesNoRange)
{
    std::uint8_t* block = Place(0x1000);
    // Flipping the first byte makes the block fail its magic check.
    block[0] ^= 0xFF;
    EXPECT_EQ(Rt().RegisterDataObject(block), kResultBlockMagic);
    // The failed registration left no range, so the same address can be added.
    EXPECT_EQ(Rt().AddMemoryRange(block, 64), kResultOk);
}

TEST_F(GfxRuntimeBlocks, AMovingRangeCarriesTheBlocksLinkedInsideIt)
{
    std::uint8_t* block = Place(0x1080);
    // A plain range encloses the block at offset 0x80. The block is linked separately, not
    // registered.
    ASSERT_EQ(Rt().AddMemoryRange(At(0x1000), 0x1000), kResultOk);
    ASSERT_EQ(GetTypeRegistry()->LinkDataBlock(block), kResultOk);
    ASSERT_EQ(Rt().RequestMove(At(0x6000), At(0x1000), LogRelease, nullptr, nullptr), kResultOk);
    // The linked block moved with its range and kept offset 0x80.
    EXPECT_EQ(GetTypeRegistry()->NextLinkedBlock(nullptr), At(0x6080));
    EXPECT_EQ(SelfField(At(0x6080)), Low(At(0x6080) + instance));
    EXPECT_EQ(Rt().RemoveMemoryRange(At(0x6000), LogRelease, nullptr), kResultOk);
    // A plain range leaves its blocks linked; shutdown unlinks them.
    EXPECT_EQ(GetTypeRegistry()->NextLinkedBlock(nullptr), At(0x6080));
}

// A parent whose second section is split off: its instance points back at
// the instance of the first section, which stays in the parent.
TEST_F(GfxRuntimeBlocks, AParentKeepsItsSplitBlockWhenLinkedAgainAndWhenItMoves)
{
    std::uint8_t* first = At(0xE000);
    std::uint8_t* second = At(0xE040);
    StoreLE32(first, 1);
    StoreLE32(first + 4, Address(first));
    StoreLE32(second, 2);
    // The second instance points at the first, which is the link that survives the split.
    StoreLE32(second + 4, Address(first));
    QfmBuilder builder(GetTypeRegistry());
    builder.AddSection(0, 0);
    builder.AddSection(0, 0);
    ASSERT_EQ(builder.AddInstance(0, Name("Self"), first), kResultOk);
    ASSERT_EQ(builder.AddInstance(1, Name("Self"), second), kResultOk);
    ASSERT_EQ(builder.AddEntry(Name("Self"), AssetName::FromValue(0xB001), second), kResultOk);
    const int size = builder.ComputeSize();
    ASSERT_GT(size, 0);
    std::uint8_t* parent = At(0x1000);
    ASSERT_EQ(builder.Write(0, parent), kResultOk);
    ASSERT_EQ(Rt().RegisterDataObject(parent), kResultOk);
    void* copied = nullptr;
    // The entry gives the second instance's address inside the written parent.
    ASSERT_EQ(QfmFile::GetEntry(parent, 0, nullptr, nullptr, &copied), kResultOk);
    const std::uint32_t secondAt = static_cast<std::uint32_t>(static_cast<std::uint8_t*>(copied) - parent);
    const std::uint32_t firstAt = FirstInstance(std::vector<std::uint8_t>(parent, parent + size), 0, 0);

    void* split = nullptr;
    // Splitting at the second instance creates a separate block, which is then linked on its own.
    ASSERT_EQ(GetTypeRegistry()->SplitBlockAt(parent + secondAt, &split), kResultOk);
    ASSERT_EQ(GetTypeRegistry()->LinkDataBlock(split), kResultOk);
    void* inSplit = nullptr;
    ASSERT_EQ(QfmFile::GetEntry(split, 0, nullptr, nullptr, &inSplit), kResultOk);
    // Checks that the split instance's pointer field holds the address of the first instance
    // inside the given block.
    const auto pointsAt = [&](const std::uint8_t* block) {
        return LoadLE32(static_cast<std::uint8_t*>(inSplit) + 4) == Address(block + firstAt);
    };
    EXPECT_TRUE(pointsAt(parent));

    // The parent is unlinked and linked again, and the split block must still point into it.
    ASSERT_EQ(GetTypeRegistry()->UnlinkDataBlock(parent), kResultOk);
    EXPECT_EQ(GetTypeRegistry()->LinkDataBlock(parent), kResultOk);

    std::uint8_t* moved = At(0x6000);
    ASSERT_EQ(Rt().RequestMove(moved, parent, LogRelease, nullptr, nullptr), kResultOk);
    EXPECT_EQ(LoadLE32(moved + 48), Address(GetTypeRegistry())) << "the moved parent is linked";
    EXPECT_TRUE(pointsAt(moved)) << "the split block points into the moved parent";
    EXPECT_EQ(LoadLE32(static_cast<std::uint8_t*>(split) + 68), Address(moved));
    // Freeing the split block is checked against the moved parent's header.
    EXPECT_EQ(QfmFile::FreeSplitBlock(split), kResultOk);
    EXPECT_EQ(LoadLE32(moved + 60), 0u) << "freeing the split block leaves the moved parent without one";
    EXPECT_EQ(Rt().RemoveMemoryRange(moved, LogRelease, nullptr), kResultOk);
}

template <int N>
int AnswerN(void*, void*, std::uint32_t)
{
    return N;
}

// Builds reset routines that answer 1 to N. The +1 makes sure none of them answers 0.
template <int... N>
std::vector<ManagedPointer::ResetRoutine> Answers(std::integer_sequence<int, N...>)
{
    return {AnswerN<N + 1>...};
}

TEST_F(GfxRuntime, ShutdownReleasesWaitingBlocksAndAGrownPairTable)
{
    // Reserves room for 40 callback pairs, enough for the 30 distinct reset routines used below.
    ASSERT_TRUE(ManagedPointer::ReserveCallbackPairs(40));
    const std::vector<ManagedPointer::ResetRoutine> answers = Answers(std::make_integer_sequence<int, 30>());
    std::vector<std::unique_ptr<Holder>> holders;
    ASSERT_EQ(Rt().AddMemoryRange(At(0x100), 256), kResultOk);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        holders.push_back(std::make_unique<Holder>(nullptr));
        // Each holder is re-initialised with its own target inside the range and its own routine,
        // with no move routine.
        holders[i]->pointer.Init(At(0x100 + static_cast<std::uint32_t>(i)), holders[i].get(), answers[i], nullptr);
    }
    // Three defer frames keep the removed block waiting until shutdown.
    Runtime::SetDeferFrames(3);
    ASSERT_EQ(Rt().RemoveMemoryRange(At(0x100), LogRelease, nullptr), kResultOk);
    // Every routine answered non-zero: every pointer kept.
    for (const auto& h : holders) EXPECT_NE(h->pointer.Target(), nullptr);
    // Destroying the holders clears their pointers before shutdown.
    holders.clear();

    ASSERT_EQ(Runtime::Shutdown(), kResultOk);
    EXPECT_EQ(Released(), (std::vector<ReleaseCall>{{At(0x100), 256, nullptr}}));
    // Restarts the runtime so the fixture's TearDown can shut it down again.
    ASSERT_EQ(Runtime::Startup(), kResultOk);
}

} // namespace
