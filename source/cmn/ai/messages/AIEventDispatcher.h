// The AI event dispatcher: for each event kind the handlers registered for
// it, in ascending priority from head to tail, all drawn from one fixed pool
// of records. PostAIMessage records a message in the game event history and
// then calls the enabled handlers of its kind in that order. The dispatcher
// exists only while a match runs.
#pragma once

#include "cmn/ai/messages/AIHandlerList.h"

#include <cstdint>

// What the match creates it with.
inline constexpr std::int32_t kAIEventKindCount = 78;
inline constexpr std::int32_t kAIHandlerRecordCount = 235;

class CAIEventDispatcher {
public:
    // Registration with the default priority: after the last handler of the
    // kind.
    static constexpr std::int32_t kDefaultPriority = -1;
    static constexpr std::int32_t kMaxPriority = 255;

    CAIEventDispatcher() = default;
    ~CAIEventDispatcher();
    CAIEventDispatcher(const CAIEventDispatcher&) = delete;
    CAIEventDispatcher& operator=(const CAIEventDispatcher&) = delete;

    // The pool of `records` and one empty list per kind; nothing when the
    // lists exist already.
    void Create(std::int32_t kinds, std::int32_t records);
    // Empties every list and frees the lists and the pool.
    void Destroy();

    std::int32_t KindCount() const { return kindCount_; }

    // False for a null callback, a priority above 255 or a full pool. A
    // negative priority appends the handler, enabled, with the tail's priority
    // + 1 (0 in an empty list); 0 to 255 appends it and moves it into place.
    bool Register(std::int32_t kind, AIHandlerFn callback, std::int32_t priority = kDefaultPriority);
    // Moves the first record of the callback to the priority, keeping its
    // enabled bit (see the definition for the cases).
    bool SetPriority(std::int32_t kind, AIHandlerFn callback, std::int32_t priority);
    // Removes the first record of the callback.
    void Unregister(std::int32_t kind, AIHandlerFn callback);
    void ClearKind(std::int32_t kind);
    // The first record of the callback; null for none or a kind out of range.
    CAIHandlerRecord* FindHandler(std::int32_t kind, AIHandlerFn callback) const;
    // -1 when the kind holds no record of the callback.
    std::int32_t GetPriority(std::int32_t kind, AIHandlerFn callback) const;
    // A disabled handler keeps its place and priority but is skipped.
    bool SetEnabled(std::int32_t kind, AIHandlerFn callback, bool on);
    bool IsEnabled(std::int32_t kind, AIHandlerFn callback) const;
    // Calls every enabled handler of the message's kind in list order, as
    // many records as the list held when the dispatch began; a kind out of
    // range calls nothing.
    void Dispatch(CAIMessage* message) const;

    // The kind's list; the kind must be in range.
    const CAIHandlerList& ListOf(std::int32_t kind) const { return kinds_[kind]; }

private:
    bool HasKind(std::int32_t kind) const { return kinds_ && kind >= 0 && kind < kindCount_; }
    // The tail's priority + 1, 0 for an empty list.
    static std::uint32_t NextPriority(const CAIHandlerList& list);
    // Inserts ahead of the first record of at least the record's priority
    // and raises each following record that would stand beside an equal one.
    static CAIHandlerRecord* PlaceByPriority(CAIHandlerList& list, const CAIHandlerRecord& item);

    std::int32_t kindCount_ = 0;
    CAIHandlerList* kinds_ = nullptr;
    CAIHandlerPool* pool_ = nullptr;
};

// The match's dispatcher; null outside a match.
extern CAIEventDispatcher* g_aiEventDispatcher;

// Records the message in the game event history, then dispatches it through
// the match's dispatcher: handlers that search the history see it.
void PostAIMessage(CAIMessage* message);

// Destroys and frees the match's dispatcher, when there is one.
void DestroyAIEventDispatcher();
