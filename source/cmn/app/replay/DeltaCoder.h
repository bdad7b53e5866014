// REPLAY::DeltaCoder: the replay buffer's frame slots for delta coding. A ring
// of 7 slots holds the raw form of the coded frames of the block being
// recorded (the frame each next one is coded against), and two banks of 7
// slots hold the decoded frames of two other blocks, so that the two blocks
// of a blended playback can both be read. The store is carved from the
// replay heap; the coder records which block each bank holds.
#pragma once

#include "cmn/app/replay/ReplayFreeList.h"

#include <cstdint>

namespace REPLAY {

class DeltaCoder {
public:
    static constexpr int kRingSlots = 7;
    static constexpr int kBanks = 2;
    static constexpr std::uint32_t kNoBlock = ReplayFreeList::kNone;

    // Bytes of the store: 21 frame slots and 296 bytes of the game's
    // bookkeeping, which this coder keeps in its members instead; the size
    // stays the game's so the heap holds as many blocks.
    static constexpr int StoreSize(int frameCapacity) { return RoundUp16(frameCapacity * 21 + 296); }

    void              Attach(std::uint8_t* store, int frameCapacity);

    // The slot the next coded frame of the current block is recorded into.
    std::uint8_t*     NextRingSlot() const { return Slot(ringNext_); }
    void              AdvanceRing() { ++ringNext_; }
    void              RestartRing() { ringNext_ = 0; }

    // The bank holding that block's decoded frames, or -1.
    int               FindBank(std::uint32_t block) const;
    // The next bank in turn, passing over the one that holds `keep`; it now
    // holds `block`. Returns the bank and the block it held before (or kNoBlock).
    int               TakeBank(std::uint32_t block, std::uint32_t keep, std::uint32_t* previousOwner);
    // A bank that held the block holds nothing now.
    void              ReleaseBlock(std::uint32_t block);
    std::uint8_t*     BankSlot(int bank, int index) const { return Slot(kRingSlots * (1 + bank) + index); }

private:
    std::uint8_t*     Slot(int index) const { return store_ + index * frameCapacity_; }

    std::uint8_t*     store_ = nullptr;
    int               frameCapacity_ = 0;
    int               ringNext_ = 0;
    int               nextBank_ = 0;
    std::uint32_t     bankOwners_[kBanks] = {kNoBlock, kNoBlock};
};

} // namespace REPLAY
