// ZkglAnim::Ik ("ZkglAnim::Ik_0"): the chains an inverse-kinematics evaluator
// solves. A chain count, the number of two-bone chains, the processing order
// (one byte per chain, padded to four), then the two-bone chain records and
// the one-bone chain records. Chain indices below the two-bone count name
// two-bone chains.
#pragma once

#include <cstdint>

namespace ZkglAnim {

// A first bone, its middle bone and the chain's end bone; the middle bone
// turns about the hinge axis from its rest rotation (the chain straight),
// the first bone towards the target, and the bend plane towards the
// reference direction (in the frame of the first bone's parent).
struct IkTwoBoneChain {
    std::int16_t first;
    std::int16_t middle;
    std::int16_t end;
    std::int16_t target;         // index into the evaluator's positions
    float hinge[4];              // unit axis x, y, z
    float restRotation[4];
    float reference[4];
    float sumOfSquares;          // a^2 + b^2 of the two segment lengths
    float twoAB;                 // 2ab
};

static_assert(sizeof(IkTwoBoneChain) == 64);

// A bone turned so that its child points at the target.
struct IkOneBoneChain {
    std::int16_t bone;
    std::int16_t child;
    std::int16_t target;
    std::int16_t reserved;
};

static_assert(sizeof(IkOneBoneChain) == 8);

class Ik {
public:
    int ChainCount() const { return chainCount_; }
    int TwoBoneCount() const { return twoBoneCount_ < chainCount_ ? twoBoneCount_ : chainCount_; }
    // The chain processed at a step of the order.
    int OrderAt(int step) const { return reinterpret_cast<const std::uint8_t*>(this + 1)[step]; }
    const IkTwoBoneChain& TwoBone(int index) const { return reinterpret_cast<const IkTwoBoneChain*>(Records())[index]; }
    const IkOneBoneChain& OneBone(int index) const
    {
        return reinterpret_cast<const IkOneBoneChain*>(Records() + sizeof(IkTwoBoneChain) * TwoBoneCount())[index];
    }
    // Bytes of a record of that many chains.
    static int ByteSize(int chains, int twoBoneChains)
    {
        return 4 + ((chains + 3) & ~3) + 64 * twoBoneChains + 8 * (chains - twoBoneChains);
    }

private:
    const std::uint8_t* Records() const { return reinterpret_cast<const std::uint8_t*>(this + 1) + ((chainCount_ + 3) & ~3); }

    std::uint16_t chainCount_;
    std::uint16_t twoBoneCount_;
};

static_assert(sizeof(Ik) == 4);

} // namespace ZkglAnim
