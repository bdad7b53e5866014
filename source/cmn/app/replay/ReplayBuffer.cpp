// The replay buffer: frame blocks in the replay heap, recording with run
// coding, recycling within the budget, cursors, the three modes and
// playback of two frames with their blend factor.
#include "cmn/app/replay/ReplayBuffer.h"

#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/replay/RunCoding.h"
#include "cmn/core/Print.h"
#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorHeap.h"
#include "cmn/core/VorMemory.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace REPLAY {

namespace {

// Shares the free list's "none" value, so a failed Take compares directly against it.
constexpr std::uint32_t kNoOffset = ReplayFreeList::kNone;
// Fill byte written over the whole heap by every Reset.
constexpr std::uint8_t kHeapFill = 0xEB;
constexpr int kMatchFrameCapacity = 2000;
constexpr int kMatchHeapSize = 0x500000;
// Budget caps heldBytes_; MakeRoom lets it run up to 10% over before it starts closing cursors.
constexpr int kMatchBudget = 1747626;   // a third of the heap
// Ticks between recorded frames.
constexpr int kMatchPeriod = 2;

} // namespace

// Heap offsets stand for the game's pointers, so the header keeps its
// 200-byte layout and the block size its formula.
struct ReplayBuffer::FrameEntry {
    std::uint16_t     codedSize;       // bytes stored in the block
    std::uint16_t     rawSize;         // bytes the recorders wrote
    std::uint32_t     discontinuity;   // 1 when set by SkipNext
    // Recording time in ticks; live playback searches backwards by this value.
    std::int32_t      timeTicks;
    std::uint32_t     decoded;         // its raw form in the ring or a bank, or none
    std::uint32_t     data;            // its stored form
};

struct ReplayBuffer::FrameBlock {
    std::uint32_t     blockSize;
    std::uint32_t     zero[2];
    std::uint32_t     previous;
    std::uint32_t     next;
    std::int32_t      frameCount;
    // Number of entry 0; FrameNumber adds the index.
    std::int32_t      firstFrameNumber;
    FrameEntry        entries[kFramesPerBlock];
    std::uint32_t     cursorMask;      // the cursors that hold the block
    std::uint32_t     zero2;
    // Offset just past the header, where frame 0 is stored raw.
    std::uint32_t     dataStart;
};

// Field order: holder, frame capacity, heap size, budget, period, allocator.
ReplayConfiguration MatchReplayConfiguration(SYSTEM::ReplayHolder* holder, VorAllocator* allocator)
{
    return {holder, kMatchFrameCapacity, kMatchHeapSize, kMatchBudget, kMatchPeriod, allocator};
}

// Period is clamped to at least 1 because PlaybackRange divides by it; the block size holds every
// frame raw, e.g. capacity 2000 with 8 entries gives RoundUp16(16200) = 16208.
ReplayBuffer::ReplayBuffer(const ReplayConfiguration& configuration)
    : holder_(configuration.holder),
      allocator_(configuration.allocator),
      frameCapacity_(configuration.frameCapacity),
      heapSize_(configuration.heapSize),
      budget_(configuration.budget),
      period_(configuration.period > 0 ? configuration.period : 1),
      blockSize_(RoundUp16(configuration.frameCapacity * kFramesPerBlock + kBlockHeaderSize))
{
    static_assert(sizeof(FrameEntry) == 20);
    static_assert(sizeof(FrameBlock) == kBlockHeaderSize);
    // Frame sizes are kept in 16 bits.
    assert(frameCapacity_ > 0 && frameCapacity_ <= 0xFFFC && frameCapacity_ % 4 == 0);
    const int flags = VorHeap::kFromTop;
    void* heap = allocator_ ? allocator_->Alloc("REPLAY::Heap", heapSize_, flags)
                            : MemAllocNamed(heapSize_, "REPLAY::Heap", flags);
    heap_ = static_cast<std::uint8_t*>(heap);
    // Reset lays out the heap; if the heap pointer is null it only clears state.
    Reset();
}

ReplayBuffer::~ReplayBuffer()
{
    // A buffer still registered with its holder unregisters itself first.
    if (holder_ && holder_->recorder == this)
        holder_->recorder = nullptr;
    if (allocator_)
        allocator_->Free(heap_);
    else
        MemFree(heap_);
}

void ReplayBuffer::Reset()
{
    mode_ = kReplayRecord;
    viewed_ = nullptr;
    playing_ = false;
    skipCount_ = 0;
    playbackTime_.Clear();
    lastRecordedTime_.Clear();
    framesRecorded_ = chainFrames_ = lastPlayedFrame_ = 0;
    largestFrame_ = 0;
    // Starts above any 16-bit size so the first frame sets it.
    smallestFrame_ = 100000;
    recycledBlocks_ = recycledBytes_ = heldBytes_ = 0;
    oldest_ = chainFirst_ = newest_ = current_ = scratch_ = ringBlock_ = kNoOffset;
    waitingMask_ = openMask_ = 0;
    nextCursorId_ = 0;
    for (int i = 0; i < kCursorCount; ++i) {
        cursors_[i] = Cursor{};
        cursors_[i].id_ = i;
    }
    if (!heap_)
        return;
    std::memset(heap_, kHeapFill, static_cast<std::size_t>(heapSize_));
    freeList_.Reset(heap_, heapSize_);
    // The coder's store is taken before any block, straight from the fresh free list.
    const std::uint32_t store = freeList_.Take(DeltaCoder::StoreSize(frameCapacity_));
    if (store == kNoOffset) {
        // Too small to record in: the buffer stays empty.
        freeList_.Reset(nullptr, 0);
        return;
    }
    coder_.Attach(heap_ + store, frameCapacity_);
    // Opens the first chain block, which becomes oldest_, chainFirst_, newest_ and current_.
    StartNextBlock();
}

ReplayBuffer::FrameBlock* ReplayBuffer::Block(std::uint32_t offset) const
{
    assert(offset != kNoOffset);
    return reinterpret_cast<FrameBlock*>(heap_ + offset);
}

ReplayBuffer::FrameEntry& ReplayBuffer::Entry(FramePos pos) const
{
    return Block(pos.block)->entries[pos.index];
}

bool ReplayBuffer::IsCoded(FramePos pos) const
{
    // Frame 0 of each block and every scratch frame is stored raw; the others are delta-coded
    // against the frame before them.
    return pos.index > 0 && pos.block != scratch_;
}

bool ReplayBuffer::IsFrameDue(const TimeValue& time) const
{
    // lastRecordedTime_ moves on even for skipped frames, so skips do not shift the period.
    return time.GreaterOrEqual(lastRecordedTime_ + TimeValue(period_, 0.0f));
}

void ReplayBuffer::StepFrame(const RecorderList& list, const TimeValue& time)
{
    if (mode_ == kReplayView)
        PlaybackFrame(list, time);
    else
        RecordFrame(list, time);
}

// ---- Recording

void ReplayBuffer::RecordFrame(const RecorderList& list, const TimeValue& time)
{
    lastRecordedTime_ = time;
    // SkipNext sets this to 2, so the next two due frames are dropped.
    if (skipCount_ > 0) {
        --skipCount_;
        return;
    }
    if (current_ == kNoOffset)
        return;
    FrameBlock* block = Block(current_);
    std::uint8_t* slot;
    if (current_ == scratch_) {
        // The scratch block keeps its last 8 frames, each in a slot of its
        // own, so a frame never runs into the next one's bytes.
        if (block->frameCount >= kFramesPerBlock) {
            // Full scratch: entry 0 is dropped and its slot reused, so 8 frames stay and the frame
            // numbers keep rising.
            const std::uint32_t freed = block->entries[0].data;
            std::memmove(&block->entries[0], &block->entries[1], sizeof(FrameEntry) * (kFramesPerBlock - 1));
            block->frameCount = kFramesPerBlock - 1;
            ++block->firstFrameNumber;
            slot = heap_ + freed;
        } else {
            // Scratch slots sit frameCapacity_ apart from dataStart.
            slot = heap_ + block->dataStart + block->frameCount * frameCapacity_;
        }
    } else {
        if (block->frameCount >= kFramesPerBlock) {
            if (!StartNextBlock())
                return;
            block = Block(current_);
        }
        // Frame 0 is written raw into the block; later frames go raw into a ring slot and are
        // coded into the block below.
        slot = block->frameCount == 0 ? heap_ + block->dataStart : coder_.NextRingSlot();
    }

    FramePos pos{current_, block->frameCount};
    StreamWriter writer(slot, slot + frameCapacity_);
    for (Recorder* recorder = list.First(); recorder; recorder = list.Next(*recorder))
        recorder->Record(writer);
    writer.Align();
    // An oversized frame is dropped; the message prints once for the buffer's life, since Reset
    // does not clear the flag.
    if (writer.Overflowed()) {
        if (!overflowReported_)
            PrintToChannel(kPrintChSystem, "REPLAY: a frame of more than %d bytes was not recorded\n", frameCapacity_);
        overflowReported_ = true;
        return;
    }
    const int rawSize = writer.Written();
    int storedSize = rawSize;
    std::uint32_t stored = OffsetOf(slot);
    std::uint32_t decoded = kNoOffset;
    if (IsCoded(pos)) {
        const FramePos before{pos.block, pos.index - 1};
        const FrameEntry& previous = Entry(before);
        // The ring holds the raw form of every coded frame of this block.
        const std::uint8_t* previousRaw = heap_ + (before.index == 0 ? previous.data : previous.decoded);
        // Coded bytes are appended right after the previous frame's stored bytes, up to the
        // block's end.
        std::uint8_t* out = heap_ + previous.data + previous.codedSize;
        const int room = static_cast<int>(heap_ + pos.block + blockSize_ - out);
        // A negative result means the coded frame did not fit.
        storedSize = CodeFrame(slot, rawSize, previousRaw, previous.rawSize, out, room);
        if (storedSize < 0) {
            // The code outgrew the block: the frame starts the next one, raw.
            if (!StartNextBlock())
                return;
            block = Block(current_);
            pos = FramePos{current_, 0};
            // The raw copy comes from the ring slot; the frame becomes entry 0 of the new block.
            std::memcpy(heap_ + block->dataStart, slot, static_cast<std::size_t>(rawSize));
            stored = block->dataStart;
            storedSize = rawSize;
        } else {
            stored = OffsetOf(out);
            decoded = OffsetOf(slot);
            // The ring advances only when the coded frame keeps its raw copy there.
            coder_.AdvanceRing();
        }
    }

    // Written after any block switch, so pos and block point at where the frame really went.
    FrameEntry& entry = Entry(pos);
    entry.codedSize = static_cast<std::uint16_t>(storedSize);
    entry.rawSize = static_cast<std::uint16_t>(rawSize);
    entry.discontinuity = 0;
    entry.timeTicks = time.Ticks();
    entry.decoded = decoded;
    entry.data = stored;
    ++block->frameCount;
    largestFrame_ = std::max(largestFrame_, storedSize);
    smallestFrame_ = std::min(smallestFrame_, storedSize);
    // Scratch frames are not counted, and cursors never see them.
    if (current_ == scratch_)
        return;
    ++framesRecorded_;
    ++chainFrames_;
    NoteFrameForCursors(pos, storedSize);
}

std::uint32_t ReplayBuffer::TakeBlock()
{
    const std::uint32_t offset = freeList_.Take(blockSize_);
    if (offset == kNoOffset)
        return kNoOffset;
    // Placement new zeroes the header, including cursorMask and frameCount.
    FrameBlock* block = new (heap_ + offset) FrameBlock{};
    block->blockSize = static_cast<std::uint32_t>(blockSize_);
    block->previous = block->next = kNoOffset;
    // Numbering continues from the frames already recorded into the chain.
    block->firstFrameNumber = framesRecorded_;
    block->dataStart = offset + kBlockHeaderSize;
    for (FrameEntry& entry : block->entries)
        entry.decoded = entry.data = kNoOffset;
    return offset;
}

bool ReplayBuffer::StartNextBlock()
{
    // The block being left is trimmed first, returning its unused tail before room is sought.
    if (newest_ != kNoOffset)
        TrimBlock(newest_);
    // MakeRoom may recycle blocks or close cursors; failing it, no block is started and the frame
    // is lost.
    if (!MakeRoom())
        return false;
    const std::uint32_t offset = TakeBlock();
    if (offset == kNoOffset)
        return false;
    FrameBlock* block = Block(offset);
    block->previous = newest_;
    if (newest_ != kNoOffset)
        Block(newest_)->next = offset;
    newest_ = current_ = offset;
    if (chainFirst_ == kNoOffset)
        chainFirst_ = offset;
    if (oldest_ == kNoOffset)
        oldest_ = offset;
    // Only chain blocks count toward heldBytes_; the scratch block does not.
    heldBytes_ += blockSize_;
    // The ring now serves the new block, so the old block's ring copies are invalidated.
    ForgetRing();
    ringBlock_ = offset;
    coder_.RestartRing();
    // Attached cursors whose range goes on hold the new block too.
    for (int i = 0; i < kCursorCount; ++i) {
        const Cursor& cursor = cursors_[i];
        // A cursor whose range is still growing must also hold the block its next frames land in.
        if (IsOpen(i) && cursor.IsAttached() && cursor.framesToEnd_ < cursor.length_)
            block->cursorMask |= 1u << i;
    }
    return true;
}

// The ring is about to hold another block's frames: those of the block it
// held must be decoded again when they are played.
void ReplayBuffer::ForgetRing()
{
    if (ringBlock_ == kNoOffset)
        return;
    FrameBlock* block = Block(ringBlock_);
    // Entry 0 is raw and never has a ring copy, hence the start at 1.
    for (int i = 1; i < block->frameCount; ++i)
        block->entries[i].decoded = kNoOffset;
    ringBlock_ = kNoOffset;
}

void ReplayBuffer::TrimBlock(std::uint32_t offset)
{
    FrameBlock* block = Block(offset);
    int used = 0;
    if (block->frameCount > 0) {
        const FrameEntry& last = block->entries[block->frameCount - 1];
        // Coded frames are packed back to back, so the last one's end is the data's end.
        used = static_cast<int>(last.data + last.codedSize - block->dataStart);
    }
    // E.g. 5000 bytes used gives a size of RoundUp16(5200) = 5200, and a 16208-byte block returns
    // 11008 bytes; an empty block keeps 208.
    const int size = RoundUp16(kBlockHeaderSize + used);
    const int spare = static_cast<int>(block->blockSize) - size;
    if (spare <= 0)
        return;
    freeList_.Give(offset + static_cast<std::uint32_t>(size), spare);
    block->blockSize = static_cast<std::uint32_t>(size);
    heldBytes_ -= spare;
}

bool ReplayBuffer::MakeRoom()
{
    for (;;) {
        // Both conditions are needed: a piece large enough for a block, and budget left for it.
        if (freeList_.Largest() >= blockSize_ && heldBytes_ + blockSize_ <= budget_)
            return true;
        // Computed in long long so the scaling cannot overflow; e.g. the match budget allows about
        // 1922388 held bytes before cursors are closed first.
        const bool withinSlack = static_cast<long long>(heldBytes_) * 10 <= static_cast<long long>(budget_) * 11;
        const bool progressed = withinSlack ? RecycleOldestBlock() || CloseOldestStartCursor()
                                            : CloseCursorHoldingOldest() || CloseOldestStartCursor() || RecycleOldestBlock();
        if (!progressed)
            return false;
    }
}

// The newest block is never recycled: it is being recorded into, or it is
// the one a scratch recording returns to. A block that a protected cursor
// holds leaves the recording but stays, as a recycled block.
bool ReplayBuffer::RecycleOldestBlock()
{
    // chainFirst_ is the oldest block still in the recording; blocks from oldest_ up to it are
    // recycled ones kept only for cursors.
    const std::uint32_t offset = chainFirst_;
    if (offset == kNoOffset || offset == newest_)
        return false;
    FrameBlock* block = Block(offset);
    std::uint32_t protectedMask = 0;
    for (int i = 0; i < kCursorCount; ++i) {
        if (cursors_[i].protected_)
            protectedMask |= 1u << i;
    }
    // With no protected holder, every cursor holding the block is closed, which clears its mask so
    // the block is freed below.
    if ((block->cursorMask & protectedMask) == 0) {
        for (int i = 0; i < kCursorCount; ++i) {
            if (block->cursorMask >> i & 1u)
                CloseCursor(&cursors_[i]);
        }
    }
    chainFirst_ = block->next;
    chainFrames_ -= block->frameCount;
    if (block->cursorMask != 0) {
        ++recycledBlocks_;
        recycledBytes_ += static_cast<int>(block->blockSize);
    } else {
        // chainFirst_ has already moved past it, so FreeUnheldRecycledBlocks skipped this block
        // and it is freed here instead.
        FreeBlock(offset, false);
    }
    return true;
}

void ReplayBuffer::FreeBlock(std::uint32_t offset, bool recycled)
{
    FrameBlock* block = Block(offset);
    // Unlinks the block from the list that runs from oldest_.
    if (block->previous != kNoOffset)
        Block(block->previous)->next = block->next;
    if (block->next != kNoOffset)
        Block(block->next)->previous = block->previous;
    if (oldest_ == offset)
        oldest_ = block->next;
    if (recycled) {
        --recycledBlocks_;
        recycledBytes_ -= static_cast<int>(block->blockSize);
    }
    coder_.ReleaseBlock(offset);
    heldBytes_ -= static_cast<int>(block->blockSize);
    freeList_.Give(offset, static_cast<int>(block->blockSize));
}

void ReplayBuffer::FreeUnheldRecycledBlocks()
{
    std::uint32_t offset = oldest_;
    // Walks only the recycled blocks, those before chainFirst_.
    while (offset != kNoOffset && offset != chainFirst_) {
        const std::uint32_t next = Block(offset)->next;
        if (Block(offset)->cursorMask == 0)
            FreeBlock(offset, true);
        offset = next;
    }
}

// ---- Cursors

Cursor* ReplayBuffer::OpenCursor(int startFrame, int length, bool isProtected)
{
    // Takes the first closed slot; returns null when all kCursorCount slots are open.
    for (int i = 0; i < kCursorCount; ++i) {
        if (IsOpen(i))
            continue;
        Cursor& cursor = cursors_[i];
        cursor = Cursor{};
        cursor.protected_ = isProtected;
        cursor.startFrame_ = startFrame;
        cursor.length_ = length;
        // Ids come from a running counter, replacing the slot number Reset assigned.
        cursor.id_ = nextCursorId_++;
        openMask_ |= 1u << i;
        // A new cursor waits until NoteFrameForCursors attaches it to live frames.
        waitingMask_ |= 1u << i;
        return &cursor;
    }
    return nullptr;
}

void ReplayBuffer::CloseCursor(Cursor* cursor)
{
    if (!cursor)
        return;
    const int index = CursorIndex(cursor);
    assert(index >= 0 && index < kCursorCount);
    if (!IsOpen(index))
        return;
    ReleaseCursorBlocks(index);
    openMask_ &= ~(1u << index);
    waitingMask_ &= ~(1u << index);
    // Closing the viewed cursor drops the buffer back to recording.
    if (viewed_ == cursor) {
        viewed_ = nullptr;
        mode_ = kReplayRecord;
    }
    // Recycled blocks that only this cursor held are freed now.
    FreeUnheldRecycledBlocks();
}

void ReplayBuffer::ReleaseCursorBlocks(int index)
{
    // Starts at oldest_, so recycled blocks lose the bit as well.
    for (std::uint32_t offset = oldest_; offset != kNoOffset; offset = Block(offset)->next)
        Block(offset)->cursorMask &= ~(1u << index);
    cursors_[index].firstBlock_ = Cursor::kNoBlock;
}

void ReplayBuffer::AttachCursor(Cursor* cursor, int framesBack)
{
    const int index = CursorIndex(cursor);
    assert(index >= 0 && index < kCursorCount);
    if (!IsOpen(index) || chainFrames_ == 0)
        return;
    ReleaseCursorBlocks(index);
    waitingMask_ &= ~(1u << index);
    FramePos pos = Newest();
    // frames counts the newest frame; e.g. framesBack 3 with enough history starts 3 back with
    // frames = 4, and shorter history stops earlier.
    int frames = 1;
    for (; frames <= framesBack; ++frames) {
        const FramePos before = Previous(pos);
        if (!before.IsValid())
            break;
        pos = before;
    }
    cursor->firstBlock_ = pos.block;
    cursor->indexInBlock_ = pos.index;
    cursor->startFrame_ = FrameNumber(pos);
    cursor->framesToEnd_ = frames;
    cursor->bytes_ = 0;
    FramePos at = pos;
    // Marks every block in the range and totals its stored bytes.
    for (int i = 0; i < cursor->RangeFrames() && at.IsValid(); ++i, at = Next(at)) {
        Block(at.block)->cursorMask |= 1u << index;
        cursor->bytes_ += Entry(at).codedSize;
    }
    // A range still short of length_ will grow into newer frames.
    if (cursor->framesToEnd_ < cursor->length_)
        Block(newest_)->cursorMask |= 1u << index;
}

bool ReplayBuffer::CloseCursorHoldingOldest()
{
    if (oldest_ == kNoOffset)
        return false;
    // oldest_ may be a recycled block rather than chainFirst_.
    const std::uint32_t mask = Block(oldest_)->cursorMask;
    for (int i = 0; i < kCursorCount; ++i) {
        if ((mask >> i & 1u) && !cursors_[i].protected_) {
            CloseCursor(&cursors_[i]);
            return true;
        }
    }
    return false;
}

bool ReplayBuffer::CloseOldestStartCursor()
{
    int oldest = -1;
    for (int i = 0; i < kCursorCount; ++i) {
        const Cursor& cursor = cursors_[i];
        if (!IsOpen(i) || !cursor.IsAttached() || cursor.protected_)
            continue;
        if (oldest < 0 || cursor.startFrame_ < cursors_[oldest].startFrame_)
            oldest = i;
    }
    if (oldest < 0)
        return false;
    CloseCursor(&cursors_[oldest]);
    return true;
}

void ReplayBuffer::NoteFrameForCursors(FramePos pos, int bytes)
{
    // A waiting cursor attaches only at the first frame of a block, so its range opens on a raw
    // frame.
    const bool startsBlock = Block(pos.block)->frameCount == 1;
    for (int i = 0; i < kCursorCount; ++i) {
        if (!IsOpen(i))
            continue;
        Cursor& cursor = cursors_[i];
        if (waitingMask_ >> i & 1u) {
            ++cursor.framesSeen_;
            // framesSeen_ counts frames since opening; once it reaches startFrame_, the cursor
            // still waits for the next block start.
            if (cursor.framesSeen_ < cursor.startFrame_ || !startsBlock)
                continue;
            waitingMask_ &= ~(1u << i);
            cursor.firstBlock_ = pos.block;
            cursor.indexInBlock_ = 0;
            cursor.startFrame_ = FrameNumber(pos);
            cursor.framesToEnd_ = 1;
            cursor.bytes_ = bytes;
            Block(pos.block)->cursorMask |= 1u << i;
        } else if (cursor.IsAttached() && cursor.framesToEnd_ < cursor.length_) {
            ++cursor.framesToEnd_;
            cursor.bytes_ += bytes;
        }
    }
}

// ---- Modes

void ReplayBuffer::SkipNext()
{
    // Marks the two newest frames and drops the next two recordings, so playback jumps across the
    // seam.
    skipCount_ = 2;
    FramePos pos = Newest();
    for (int i = 0; i < 2 && pos.IsValid(); ++i, pos = Previous(pos))
        Entry(pos).discontinuity = 1;
}

void ReplayBuffer::SetMode(int mode, Cursor* cursor)
{
    if (mode == mode_ && cursor == viewed_)
        return;
    // Leaving scratch happens before the switch, so current_ is back on the chain.
    if (mode_ == kReplayScratch)
        LeaveScratch();
    mode_ = kReplayRecord;
    viewed_ = nullptr;
    if (mode == kReplayScratch) {
        EnterScratch();
    } else if (mode == kReplayView && cursor) {
        mode_ = kReplayView;
        viewed_ = cursor;
    }
}

void ReplayBuffer::EnterScratch()
{
    if (!heap_ || newest_ == kNoOffset)
        return;
    // If no block can be taken, the mode stays record, as set by the caller.
    SkipNext();
    if (!MakeRoom())
        return;
    const std::uint32_t offset = TakeBlock();
    if (offset == kNoOffset)
        return;
    // newest_ stays on the chain block, which recycling never takes.
    scratch_ = current_ = offset;
    mode_ = kReplayScratch;
}

void ReplayBuffer::LeaveScratch()
{
    coder_.ReleaseBlock(scratch_);
    // The scratch block was never trimmed, so it returns its full size.
    freeList_.Give(scratch_, blockSize_);
    scratch_ = kNoOffset;
    current_ = newest_;
    SkipNext();
}

// ---- Playback

ReplayBuffer::FramePos ReplayBuffer::Newest() const
{
    if (current_ == kNoOffset)
        return {};
    FramePos pos{current_, Block(current_)->frameCount - 1};
    // A block just started has no frames yet; the last frame of the block before it is used.
    return pos.index >= 0 ? pos : Previous(FramePos{current_, 0});
}

ReplayBuffer::FramePos ReplayBuffer::Previous(FramePos pos) const
{
    if (pos.index > 0)
        return {pos.block, pos.index - 1};
    // Stops at chainFirst_ so recycled blocks are not played; the scratch block has no
    // predecessor.
    if (pos.block == chainFirst_ || pos.block == scratch_)
        return {};
    const std::uint32_t before = Block(pos.block)->previous;
    if (before == kNoOffset || Block(before)->frameCount == 0)
        return {};
    return {before, Block(before)->frameCount - 1};
}

ReplayBuffer::FramePos ReplayBuffer::Next(FramePos pos) const
{
    const FrameBlock* block = Block(pos.block);
    if (pos.index + 1 < block->frameCount)
        return {pos.block, pos.index + 1};
    if (block->next == kNoOffset || Block(block->next)->frameCount == 0)
        return {};
    return {block->next, 0};
}

ReplayBuffer::FramePos ReplayBuffer::Forward(FramePos pos, int frames) const
{
    // Stops at the last frame available.
    for (; frames > 0; --frames) {
        const FramePos after = Next(pos);
        if (!after.IsValid())
            break;
        pos = after;
    }
    return pos;
}

bool ReplayBuffer::IsMarked(FramePos pos) const
{
    return Entry(pos).discontinuity != 0;
}

int ReplayBuffer::FrameNumber(FramePos pos) const
{
    return Block(pos.block)->firstFrameNumber + pos.index;
}

int ReplayBuffer::RangeFrameCount() const
{
    return mode_ == kReplayView && viewed_ ? viewed_->RangeFrames() : chainFrames_;
}

TimeValue ReplayBuffer::RecordedDuration() const
{
    return TimeValue(RangeFrameCount() * period_, 0.0f);
}

TimeValue ReplayBuffer::NewestRecordedTime() const
{
    const int frames = RangeFrameCount();
    return TimeValue(frames > 0 ? (frames - 1) * period_ : 0, 0.0f);
}

float ReplayBuffer::BlendFactor(const TimeValue& time, const TimeValue& a, const TimeValue& b)
{
    // E.g. time 3 with a = 2 and b = 4 gives 0.5.
    if (a.Equal(b) || time.LessThan(a))
        return 0.0f;
    return (time - a).ToSeconds() / (b - a).ToSeconds();
}

// Frame u of the range at the playback time; past the end the newest frame
// of the range holds still.
void ReplayBuffer::PlaybackRange(FramePos start, int length, FramePos* a, FramePos* b, float* blend) const
{
    TimeValue time = playbackTime_;
    const TimeValue duration = RecordedDuration();
    // Clamped to frames times period, which is one period past the last frame's start.
    if (time.GreaterThan(duration))
        time = duration;
    // Period 2 and time 5 give u = 2, blending frames 2 and 3 at (5-4)/(6-4) = 0.5.
    const int u = time.Ticks() / period_;
    *blend = 0.0f;
    if (u < 0) {
        *a = *b = start;
        return;
    }
    if (u >= length) {
        *a = *b = Forward(start, length - 1);
        return;
    }
    *a = Forward(start, u);
    *b = *a;
    if (u + 1 < length) {
        const FramePos after = Next(*a);
        if (after.IsValid()) {
            *b = after;
            *blend = BlendFactor(time, TimeValue(u * period_, 0.0f), TimeValue((u + 1) * period_, 0.0f));
        }
    }
}

void ReplayBuffer::PlaybackFrame(const RecorderList& list, const TimeValue& time)
{
    FramePos a;
    FramePos b;
    float blend = 0.0f;
    // Frames come from the viewed cursor, from the scratch block or chain while playing, or
    // otherwise live from the newest frames.
    if (mode_ == kReplayView) {
        if (!viewed_ || !viewed_->IsAttached() || viewed_->RangeFrames() == 0)
            return;
        PlaybackRange(FramePos{viewed_->firstBlock_, viewed_->indexInBlock_}, viewed_->RangeFrames(), &a, &b, &blend);
    } else if (playing_) {
        if (current_ == scratch_ && scratch_ != kNoOffset) {
            const int frames = Block(scratch_)->frameCount;
            if (frames == 0)
                return;
            PlaybackRange(FramePos{scratch_, 0}, frames, &a, &b, &blend);
        } else {
            if (chainFrames_ == 0)
                return;
            PlaybackRange(FramePos{chainFirst_, 0}, chainFrames_, &a, &b, &blend);
        }
    } else {
        a = Newest();
        if (!a.IsValid())
            return;
        // Steps back until a frame recorded no later than time, or the first one.
        for (FramePos before = Previous(a); before.IsValid() && time.LessThan(TimeValue(Entry(a).timeTicks, 0.0f));
             before = Previous(a))
            a = before;
        const FramePos after = Next(a);
        b = after.IsValid() ? after : a;
        blend = BlendFactor(time, TimeValue(Entry(a).timeTicks, 0.0f), TimeValue(Entry(b).timeTicks, 0.0f));
    }

    // Seam frames are replaced by the first unmarked frame after a, or by the last frame if all
    // are marked, without blending.
    if (IsMarked(a) || IsMarked(b)) {
        FramePos unmarked = a;
        for (FramePos after = Next(a); after.IsValid(); after = Next(after)) {
            unmarked = after;
            if (!IsMarked(after))
                break;
        }
        a = b = unmarked;
        blend = 0.0f;
    }
    lastPlayedFrame_ = FrameNumber(a);

    // a is decoded first, and b keeps a's block, so decoding b cannot evict a's bank.
    const std::uint8_t* dataA = FrameData(a, kNoOffset);
    const std::uint8_t* dataB = FrameData(b, a.block);
    StreamReader readerA(dataA, dataA + Entry(a).rawSize);
    StreamReader readerB(dataB, dataB + Entry(b).rawSize);
    for (Recorder* recorder = list.First(); recorder; recorder = list.Next(*recorder))
        recorder->Playback(readerA, readerB, blend);
}

const std::uint8_t* ReplayBuffer::FrameData(FramePos pos, std::uint32_t keepBlock)
{
    const FrameEntry& entry = Entry(pos);
    if (!IsCoded(pos))
        return heap_ + entry.data;
    // Missing ring and bank copies trigger a decode of the whole block.
    if (entry.decoded == kNoOffset)
        DecodeBlock(pos.block, keepBlock);
    return heap_ + entry.decoded;
}

void ReplayBuffer::DecodeBlock(std::uint32_t offset, std::uint32_t keepBlock)
{
    std::uint32_t previousOwner = kNoOffset;
    // The previous owner of the bank loses its decoded pointers.
    const int bank = coder_.TakeBank(offset, keepBlock, &previousOwner);
    if (previousOwner != kNoOffset && previousOwner != offset) {
        FrameBlock* evicted = Block(previousOwner);
        for (int i = 1; i < evicted->frameCount; ++i)
            evicted->entries[i].decoded = kNoOffset;
    }
    FrameBlock* block = Block(offset);
    // Decoding chains from raw frame 0, each frame against the one decoded before it.
    const std::uint8_t* previous = heap_ + block->entries[0].data;
    int previousSize = block->entries[0].rawSize;
    for (int i = 1; i < block->frameCount; ++i) {
        FrameEntry& entry = block->entries[i];
        std::uint8_t* out = coder_.BankSlot(bank, i - 1);
        const bool decoded = DecodeFrame(heap_ + entry.data, entry.codedSize, previous, previousSize, out, entry.rawSize);
        assert(decoded);
        if (!decoded)
            std::memset(out, 0, entry.rawSize);
        entry.decoded = OffsetOf(out);
        previous = out;
        previousSize = entry.rawSize;
    }
}

} // namespace REPLAY
