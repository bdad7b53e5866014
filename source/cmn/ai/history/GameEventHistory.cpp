// The game event history of the match.
#include "cmn/ai/history/GameEventHistory.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/messages/AIMessage.h"
#include "cmn/league/gamedata/GameData.h"

#include <cassert>

// Built at compile time, so the history is ready before any dynamic initialiser runs.
constinit GameEventHistory g_gameEventHistory;

void GameEventHistory::Add(const CAIMessage& message)
{
    const std::int32_t category = message.GetCategory();
    assert(category >= 0 && category < kCategoryCount);
    // The assert only checks in debug builds. This test also rejects category 0 and out-of-range
    // values in release builds.
    if (category <= 0 || category >= kCategoryCount || !enabled_) return;
    CAIMessage* clone = message.Clone();
    if (!clone) return;
    clone->SetNewer(nullptr);
    // The list runs from the tail (oldest) through newer links to the head (newest). The clone's
    // older link is the old head, and on an empty list the clone becomes the tail as well.
    clone->SetOlder(head_);
    if (head_)
        head_->SetNewer(clone);
    else
        tail_ = clone;
    head_ = clone;
    ++count_;
    // Only the first entry of a category sets its oldest pointer, because every later entry is
    // newer.
    if (!oldest_[category]) oldest_[category] = clone;

    // The stamp is the game type of the game in progress.
    const MatchRecord& match = g_matchRecord;
    const std::int32_t tick = match.frameCounter;
    clone->Stamp(g_gameData.match.leagueType, tick, static_cast<std::uint8_t>(match.periodSegment),
                 match.clockSeconds, match.clockTicks);
    totalSize_ += clone->GetSize();

    // Category 1 is trimmed only once the tick passes 1800. At tick 2000, its entries stamped
    // before tick 200 are dropped.
    if (tick > kAgeLimit) TrimCategory(1, tick - kAgeLimit);
    if (totalSize_ > kSizeLimit) Compact(tick);
}

CAIMessage* GameEventHistory::FirstOfCategory(CAIMessage* from, std::int32_t category)
{
    // Walks toward the head through newer links, starting at `from` itself.
    for (CAIMessage* entry = from; entry; entry = entry->GetNewer())
        if (entry->GetCategory() == category) return entry;
    return nullptr;
}

void GameEventHistory::Unlink(CAIMessage* entry)
{
    CAIMessage* newer = entry->GetNewer();
    CAIMessage* older = entry->GetOlder();
    // Removing the head makes its older neighbour the head, and removing the tail makes its newer
    // neighbour the tail.
    if (newer)
        newer->SetOlder(older);
    else
        head_ = older;
    if (older)
        older->SetNewer(newer);
    else
        tail_ = newer;
    totalSize_ -= entry->GetSize();
    --count_;
    // The entry is freed here, so callers must read its newer link beforehand, as TrimCategory
    // does.
    CAIMessage::FreeClone(entry);
}

void GameEventHistory::TrimCategory(std::int32_t category, std::int32_t tickLimit)
{
    CAIMessage* const oldest = oldest_[category];
    if (!oldest) return;
    CAIMessage* stop = oldest;
    while (stop != head_ && stop->GetTick() < tickLimit) stop = stop->GetNewer();
    for (CAIMessage* entry = oldest; entry != stop;) {
        CAIMessage* newer = entry->GetNewer();
        // Entries of other categories inside the range stay in the list.
        if (entry->GetCategory() == category) Unlink(entry);
        entry = newer;
    }
    // The search for the new oldest entry starts at stop, because every earlier entry of the
    // category has been removed.
    oldest_[category] = FirstOfCategory(stop, category);
}

void GameEventHistory::Compact(std::int32_t tick)
{
    // Before tick 1800 the limit is negative and nothing of category 1 is dropped.
    TrimCategory(1, tick - kAgeLimit);
    while (totalSize_ > kSizeLimit) {
        // A trim mark that has reached the current tick leaves nothing more of its category to
        // thin, so recording stops until Reset.
        if (trimMark_[2] >= tick || trimMark_[3] >= tick) {
            enabled_ = 0;
            return;
        }
        // Category 3 is thinned only when category 2's mark is at least 7200 ahead. With marks
        // 9000 and 1800 it picks 3, and with 9000 and 1801 it picks 2.
        const std::int32_t chosen = trimMark_[2] >= trimMark_[3] + kCategoryBalance ? 3 : 2;
        trimMark_[chosen] += kThinningStep;
        TrimCategory(chosen, trimMark_[chosen]);
        // This rescans from the tail, because TrimCategory's search started at its stop entry.
        oldest_[chosen] = FirstOfCategory(tail_, chosen);
    }
}

void GameEventHistory::Clear()
{
    // Frees every entry from newest to oldest without unlinking, since the whole list goes.
    while (head_) {
        CAIMessage* older = head_->GetOlder();
        CAIMessage::FreeClone(head_);
        head_ = older;
    }
    tail_ = nullptr;
    count_ = 0;
    totalSize_ = 0;
    for (std::int32_t c = 0; c < kCategoryCount; ++c) {
        oldest_[c] = nullptr;
        trimMark_[c] = 0;
    }
}

void GameEventHistory::Reset()
{
    Clear();
    enabled_ = 1;
}

namespace {

constexpr std::int32_t kRecentPlayerEventWindow = 90;

bool IsPlayerEventKind(std::int32_t kind) { return kind == 35 || kind == 34 || kind == 61; }

}  // namespace

const CAIMessage* FindRecentPlayerEvent(const tPlayer*)
{
    const std::int32_t limit = g_matchRecord.frameCounter - kRecentPlayerEventWindow;
    // Walks from the newest entry toward older ones and stops at the first entry older than the
    // window, so ticks must not decrease toward the head. With frameCounter 500 the limit is 410.
    for (const CAIMessage* entry = g_gameEventHistory.Head(); entry && entry->GetTick() >= limit;
         entry = entry->GetOlder())
        if (IsPlayerEventKind(entry->GetKind())) return entry;
    return nullptr;
}
