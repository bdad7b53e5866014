// AnimList: the match's animation name list. The game's code names player
// animations by small fixed numbers, the lines of "animlist.txt", so that
// code and data are built apart; the list ties each number to the child of
// the top conductor of the player motion set's state "State" whose raw
// animation has that name, and each raw animation back to its number. One
// list is current at a time; it is built at match set-up and read during
// the match.
#pragma once

#include <cstddef>
#include <cstdint>

class AnimAnchorController;

namespace Dravo {
class AnimNode;
class Handle;
class State;
} // namespace Dravo

// The player motion set as the name list asks it; the motion set
// implements it.
class AnimListMotionSet {
public:
    // The handle stored beside the first motion name equal to the text, or
    // null.
    virtual Dravo::Handle* FindHandle(const char* name) const = 0;

protected:
    ~AnimListMotionSet() = default;
};

// The match's players, in list order, as the name list reaches them through
// their view objects; the match's player set implements it.
class AnimListPlayers {
public:
    virtual std::int32_t Count() const = 0;
    // Resets the player's animation object.
    virtual void ResetAnimation(std::int32_t player) = 0;
    // The controller of the player's animation object, or null.
    virtual AnimAnchorController* GetController(std::int32_t player) = 0;
    enum Anchor { kAnchorRoot, kAnchorViewNode };
    // The position (four floats) and rotation (x, y, z, w) of the player's
    // animation object itself, or of its view scene node.
    virtual void GetAnchorSource(std::int32_t player, Anchor anchor, const float** position,
                                 const float** rotation) = 0;

protected:
    ~AnimListPlayers() = default;
};

// List numbers 0 to 1041; number 0 is the fixed name below, line n of the
// file number n.
constexpr std::int32_t kAnimListNumbers = 1042;
// A name keeps at most 59 characters.
constexpr std::int32_t kAnimListNameBytes = 60;
// RawAnimation ids below this are mapped back to their numbers.
constexpr std::int32_t kAnimListRawIds = 2000;
constexpr char kAnimListFile[] = "animlist.txt";
constexpr char kAnimListEmptyName[] = "INTENTIONALLY_EMPTY";

// Names numbers 1 on (of count names, cleared by the caller) from the text:
// a carriage return ends a name, a line feed goes on to the next number.
// Names are cut at 59 characters and lines beyond the names are ignored.
void SplitAnimListNames(const char* text, std::size_t size, char (*names)[kAnimListNameBytes], std::int32_t count);

class AnimList {
public:
    // Becomes the current list, reads the names and builds the index. Both
    // objects stay their owners'; either may be null.
    AnimList(const AnimListMotionSet* motionSet, AnimListPlayers* players);
    AnimList(const AnimList&) = delete;
    AnimList& operator=(const AnimList&) = delete;
    // Frees the index; the current list is then none.
    virtual ~AnimList();

    // The current list, or null.
    static AnimList* Current();

    // Clears every name, names number 0 and reads the file; a missing file
    // leaves only number 0 named.
    void LoadNames();
    // Matches the children of the state's top conductor with the names by
    // their raw animations' dictionary names, without regard to ASCII case,
    // and frees the names. Clears the state's loop flag.
    void BuildIndex();

    // For each player in list order.
    void ResetPlayerAnimations();
    // Points each player's controller at the animation object's own
    // position and rotation, or at those of its view scene node.
    void AnchorPlayersToRoot();
    void AnchorPlayersToViewNodes();

    // -1 (null for the node) for a number without an animation or outside
    // the list.
    std::int32_t GetChildIndex(std::int32_t number) const;
    Dravo::AnimNode* GetNode(std::int32_t number) const;
    // The node's range end times its frame count less one; callers take
    // one more as the number of frames.
    float GetDuration(std::int32_t number) const;
    // The number of a RawAnimation record id 1 to 1999, else -1.
    std::int32_t GetListNumber(std::int32_t rawId) const;
    Dravo::State* GetState() const { return state_; }

private:
    using Name = char[kAnimListNameBytes];
    std::int32_t FindNumber(const char* name) const;
    void FreeNames();
    void AnchorPlayers(AnimListPlayers::Anchor anchor);

    std::int32_t* childIndex_ = nullptr;
    Name* names_ = nullptr;
    Dravo::AnimNode* nodes_[kAnimListNumbers] = {};
    const AnimListMotionSet* motionSet_;
    AnimListPlayers* players_;
    float* durations_ = nullptr;
    Dravo::State* state_ = nullptr;
    std::int16_t* rawIndex_ = nullptr;
};
