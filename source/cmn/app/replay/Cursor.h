// REPLAY::Cursor: a viewer's hold on a range of recorded frames. While a
// cursor holds a block, the block outlives its place in the recording; a
// protected cursor is never closed to make room.
#pragma once

#include <cstdint>

namespace REPLAY {

class Cursor {
public:
    bool              IsProtected() const { return protected_; }
    int               GetId() const { return id_; }
    // Until it is attached: the frames to let pass first. Then: the number
    // of its first frame in the recording.
    int               GetStartFrame() const { return startFrame_; }
    int               GetLength() const { return length_; }
    // The frames of its range recorded so far.
    int               RangeFrames() const { return framesToEnd_ < length_ ? framesToEnd_ : length_; }
    int               GetBytes() const { return bytes_; }
    bool              IsAttached() const { return firstBlock_ != kNoBlock; }

private:
    friend class ReplayBuffer;

    static constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;

    bool              protected_ = false;
    int               framesSeen_ = 0;
    int               startFrame_ = 0;
    int               length_ = 0;
    int               bytes_ = 0;
    int               framesToEnd_ = 0;
    int               id_ = 0;
    std::uint32_t     firstBlock_ = kNoBlock;
    int               indexInBlock_ = 0;
};

} // namespace REPLAY
