// REPLAY::ReplayBuffer: the match's continuous recording. A fixed heap holds a
// chain of frame blocks of up to 8 frames; a block's first frame is stored
// raw and the others run-coded against the frame before. When the recorded
// data would pass its budget the oldest blocks are recycled, except those a
// cursor holds. Playback hands every recorder the two frames around a time
// and the blend factor between them, never blending across a discontinuity.
#pragma once

#include "cmn/app/framework/ReplayStore.h"
#include "cmn/app/replay/Cursor.h"
#include "cmn/app/replay/DeltaCoder.h"
#include "cmn/app/replay/ReplayFreeList.h"

#include <cstdint>

class VorAllocator;

namespace REPLAY {

struct ReplayConfiguration {
    SYSTEM::ReplayHolder* holder = nullptr;   // the system's replay holder
    std::int32_t      frameCapacity = 5000;   // bytes all recorders write per frame, at most
    std::int32_t      heapSize = 512000;
    std::int32_t      budget = 204800;        // bytes of frame blocks kept, at most
    std::int32_t      period = 1;             // ticks between frames
    VorAllocator*     allocator = nullptr;    // null: the current allocator
};

// The match's recording: 2,000-byte frames every 2 ticks in a 5 MB heap, a
// third of which may hold frames.
ReplayConfiguration MatchReplayConfiguration(SYSTEM::ReplayHolder* holder, VorAllocator* allocator);

enum ReplayMode { kReplayRecord = 0, kReplayView = 1, kReplayScratch = 2 };

class ReplayBuffer : public ReplayStore {
public:
    static constexpr int kCursorCount = 32;
    static constexpr int kFramesPerBlock = 8;
    static constexpr int kBlockHeaderSize = 200;

    // Takes the heap ("REPLAY::Heap", from the top of the allocator's heap)
    // and resets. Without its heap the buffer records and plays nothing.
    explicit          ReplayBuffer(const ReplayConfiguration& configuration);
    // Gives the heap back and leaves the holder without a recorder when it
    // still names this buffer.
                      ~ReplayBuffer() override;
                      ReplayBuffer(const ReplayBuffer&) = delete;
    ReplayBuffer&     operator=(const ReplayBuffer&) = delete;

    // Empties the recording: mode 0, no cursors, one empty block.
    void              Reset();

    bool              IsFrameDue(const TimeValue& time) const override;
    // Plays back in mode 1 (a cursor is viewed), else records.
    void              StepFrame(const RecorderList& list, const TimeValue& time) override;
    void              PlaybackFrame(const RecorderList& list, const TimeValue& time) override;
    // Appends one frame of every recorder of the list, unless frames are
    // being skipped or no room can be made. A frame larger than the frame
    // capacity is not stored.
    void              RecordFrame(const RecorderList& list, const TimeValue& time);

    // Mode 1 views the cursor's range; mode 2 records into a scratch block
    // of the last 8 frames, apart from the recording.
    void              SetMode(int mode, Cursor* cursor) override;
    int               GetMode() const { return mode_; }
    // The next two frames are not recorded and playback does not blend
    // across the two newest.
    void              SkipNext();

    // Null when all 32 are open. The cursor attaches at the first block that
    // starts after it has seen startFrame frames.
    Cursor*           OpenCursor(int startFrame, int length, bool isProtected);
    void              CloseCursor(Cursor* cursor);
    // Attaches at once, framesBack frames before the newest.
    void              AttachCursor(Cursor* cursor, int framesBack);

    // Frames of the viewed cursor's range in mode 1, else of the recording,
    // times the period.
    TimeValue         RecordedDuration() const;
    // The same range's newest frame: its frames less one, times the period.
    TimeValue         NewestRecordedTime() const override;
    // Where time lies from a to b, 0 at a; 0 when a equals b or time is before a.
    static float      BlendFactor(const TimeValue& time, const TimeValue& a, const TimeValue& b);

    // While viewing or playing, playback is at this time from the start of
    // the range instead of at the time it is given.
    void              SetPlaybackTime(const TimeValue& time) override { playbackTime_ = time; }
    const TimeValue&  GetPlaybackTime() const { return playbackTime_; }
    void              SetPlaying(bool playing) override { playing_ = playing; }
    bool              IsPlaying() const { return playing_; }
    const TimeValue&  GetLastRecordedTime() const { return lastRecordedTime_; }

    bool              HasHeap() const { return heap_ != nullptr; }
    int               GetBlockSize() const { return blockSize_; }
    int               GetBudget() const { return budget_; }
    int               GetPeriod() const { return period_; }
    int               GetFramesRecorded() const { return framesRecorded_; }
    int               GetChainFrames() const { return chainFrames_; }
    int               GetLastPlayedFrame() const { return lastPlayedFrame_; }
    int               GetLargestFrame() const { return largestFrame_; }
    int               GetSmallestFrame() const { return smallestFrame_; }
    // Bytes of the blocks of the recording and of the recycled blocks that
    // cursors still hold.
    int               GetHeldBytes() const { return heldBytes_; }
    int               GetRecycledBlocks() const { return recycledBlocks_; }
    int               GetRecycledBytes() const { return recycledBytes_; }
    int               GetLargestFree() const { return freeList_.Largest(); }
    int               GetTotalFree() const { return freeList_.TotalFree(); }

private:
    struct FrameEntry;
    struct FrameBlock;
    struct FramePos {
        std::uint32_t block = ReplayFreeList::kNone;
        int           index = 0;
        bool          IsValid() const { return block != ReplayFreeList::kNone; }
    };

    FrameBlock*       Block(std::uint32_t offset) const;
    FrameEntry&       Entry(FramePos pos) const;
    std::uint32_t     OffsetOf(const std::uint8_t* address) const { return static_cast<std::uint32_t>(address - heap_); }
    bool              IsCoded(FramePos pos) const;

    FramePos          Newest() const;
    FramePos          Previous(FramePos pos) const;
    FramePos          Next(FramePos pos) const;
    FramePos          Forward(FramePos pos, int frames) const;
    bool              IsMarked(FramePos pos) const;
    int               FrameNumber(FramePos pos) const;
    const std::uint8_t* FrameData(FramePos pos, std::uint32_t keepBlock);
    void              DecodeBlock(std::uint32_t block, std::uint32_t keepBlock);

    std::uint32_t     TakeBlock();
    bool              StartNextBlock();
    void              TrimBlock(std::uint32_t block);
    bool              MakeRoom();
    bool              RecycleOldestBlock();
    void              FreeBlock(std::uint32_t block, bool recycled);
    void              FreeUnheldRecycledBlocks();
    void              ForgetRing();

    int               RangeFrameCount() const;
    int               CursorIndex(const Cursor* cursor) const { return static_cast<int>(cursor - cursors_); }
    bool              IsOpen(int index) const { return (openMask_ >> index & 1u) != 0; }
    bool              CloseCursorHoldingOldest();
    bool              CloseOldestStartCursor();
    void              ReleaseCursorBlocks(int index);
    void              NoteFrameForCursors(FramePos pos, int bytes);

    void              EnterScratch();
    void              LeaveScratch();

    void              PlaybackRange(FramePos start, int length, FramePos* a, FramePos* b, float* blend) const;

    SYSTEM::ReplayHolder* holder_;
    VorAllocator*     allocator_;
    std::int32_t      frameCapacity_;
    std::int32_t      largestFrame_ = 0;
    std::int32_t      smallestFrame_ = 100000;
    std::int32_t      heapSize_;
    std::int32_t      budget_;
    std::int32_t      period_;
    std::int32_t      blockSize_;
    std::int32_t      framesRecorded_ = 0;
    std::int32_t      chainFrames_ = 0;
    std::int32_t      lastPlayedFrame_ = 0;
    std::uint8_t*     heap_ = nullptr;
    std::int32_t      recycledBlocks_ = 0;
    std::int32_t      recycledBytes_ = 0;
    std::int32_t      heldBytes_ = 0;

    Cursor            cursors_[kCursorCount];
    std::uint32_t     waitingMask_ = 0;
    std::uint32_t     openMask_ = 0;
    std::int32_t      nextCursorId_ = 0;

    TimeValue         playbackTime_;
    TimeValue         lastRecordedTime_;
    bool              playing_ = false;
    int               mode_ = kReplayRecord;
    Cursor*           viewed_ = nullptr;
    int               skipCount_ = 0;
    bool              overflowReported_ = false;

    // Blocks oldest first: recycled blocks that cursors hold, then the
    // recording from its oldest block to the one being recorded.
    std::uint32_t     oldest_ = ReplayFreeList::kNone;
    std::uint32_t     chainFirst_ = ReplayFreeList::kNone;
    std::uint32_t     newest_ = ReplayFreeList::kNone;
    // The block being recorded into: the newest, or the scratch block in mode 2.
    std::uint32_t     current_ = ReplayFreeList::kNone;
    std::uint32_t     scratch_ = ReplayFreeList::kNone;
    // The block whose coded frames the coder's ring holds raw.
    std::uint32_t     ringBlock_ = ReplayFreeList::kNone;

    DeltaCoder        coder_;
    ReplayFreeList    freeList_;
};

} // namespace REPLAY
