// The game event history: the match's memory of AI messages. Every posted
// message of a recorded category (1 to 4) is cloned in at the head, stamped
// with the match tick, the periods-started count and the game clock. The
// history bounds its memory: category 1 is trimmed by age on every addition,
// categories 2 and 3 are thinned when the recorded bytes pass the budget, and
// recording stops when nothing more can be thinned, until the next Reset.
#pragma once

#include <cstdint>

class CAIMessage;

class GameEventHistory {
public:
    static constexpr std::int32_t kCategoryCount = 5;
    // Entries of category 1 older than this many ticks are dropped.
    static constexpr std::int32_t kAgeLimit = 1800;
    // Logical bytes of recorded messages before the history thins itself.
    static constexpr std::int32_t kSizeLimit = 0x8000;
    static constexpr std::int32_t kThinningStep = 1800;
    static constexpr std::int32_t kCategoryBalance = 7200;

    constexpr GameEventHistory() = default;
    ~GameEventHistory() { Clear(); }
    GameEventHistory(const GameEventHistory&) = delete;
    GameEventHistory& operator=(const GameEventHistory&) = delete;

    // Records a clone of the message as the new head; nothing for category 0,
    // while recording is off, or when the clone cannot be allocated.
    void Add(const CAIMessage& message);
    // Frees every entry; the counts, the oldest-of-category entries and the
    // trim marks become 0. Recording stays as it was.
    void Clear();
    // Clear, then recording on: the start of a match.
    void Reset();
    // Removes the category's entries from its oldest up to the first entry
    // (of any category) at or after the tick limit; the head stays.
    void TrimCategory(std::int32_t category, std::int32_t tickLimit);

    std::int32_t Count() const { return count_; }
    CAIMessage* Head() const { return head_; }
    CAIMessage* Tail() const { return tail_; }
    std::int32_t TotalSize() const { return totalSize_; }
    bool IsEnabled() const { return enabled_ != 0; }
    CAIMessage* OldestOfCategory(std::int32_t category) const { return oldest_[category]; }

private:
    void Compact(std::int32_t tick);
    void Unlink(CAIMessage* entry);
    // The first entry of the category from `from` towards the head, or null.
    static CAIMessage* FirstOfCategory(CAIMessage* from, std::int32_t category);

    std::int32_t count_ = 0;
    CAIMessage* tail_ = nullptr;  // oldest
    CAIMessage* head_ = nullptr;  // newest
    std::int32_t totalSize_ = 0;
    std::uint8_t enabled_ = 1;
    CAIMessage* oldest_[kCategoryCount] = {};
    std::int32_t trimMark_[kCategoryCount] = {};
};

// The match's history; reset at match start and cleared at teardown.
extern GameEventHistory g_gameEventHistory;

class tPlayer;

// The latest entry of kind 35, 34 or 61 recorded within the last 90 ticks,
// or null. As yet the messages of these kinds do not name their player, so
// the search does not tell the players apart.
const CAIMessage* FindRecentPlayerEvent(const tPlayer* player);
