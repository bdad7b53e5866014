// The delta coder's ring and its two alternating decoding banks.
#include "cmn/app/replay/DeltaCoder.h"

namespace REPLAY {

void DeltaCoder::Attach(std::uint8_t* store, int frameCapacity)
{
    store_ = store;
    frameCapacity_ = frameCapacity;
    ringNext_ = 0;
    nextBank_ = 0;
    // A new store holds no decoded frames, so every bank is cleared.
    for (std::uint32_t& owner : bankOwners_)
        owner = kNoBlock;
}

int DeltaCoder::FindBank(std::uint32_t block) const
{
    for (int bank = 0; bank < kBanks; ++bank) {
        if (bankOwners_[bank] == block)
            return bank;
    }
    return -1;
}

int DeltaCoder::TakeBank(std::uint32_t block, std::uint32_t keep, std::uint32_t* previousOwner)
{
    int bank = nextBank_;
    // The bank holding keep is passed over, so both blocks of a blend stay decoded. If nextBank_
    // is 0 and bank 0 holds keep, bank 1 is taken and nextBank_ goes back to 0.
    if (keep != kNoBlock && bankOwners_[bank] == keep)
        bank = (bank + 1) % kBanks;
    nextBank_ = (bank + 1) % kBanks;
    *previousOwner = bankOwners_[bank];
    bankOwners_[bank] = block;
    return bank;
}

void DeltaCoder::ReleaseBlock(std::uint32_t block)
{
    // Both banks are checked, because either of them may hold the block.
    for (std::uint32_t& owner : bankOwners_) {
        if (owner == block)
            owner = kNoBlock;
    }
}

} // namespace REPLAY
