// The base of every AI message: the common header that announces an event of
// play, and the three operations through which the game event history records
// a message. Messages are plain values made on the stack by their poster;
// only Clone puts one on the heap, for the history.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

class CAIMessage {
public:
    // The logical byte size of the header: the size of a message without
    // payload.
    static constexpr std::int32_t kHeaderSize = 28;

    // 0: dispatched, never recorded; 1 to 4: recorded under that category.
    virtual std::int32_t GetCategory() const = 0;
    // The logical byte size of the recorded form, 28 to 48: what the history
    // counts against its budget, whatever the posting form carries.
    virtual std::int32_t GetSize() const = 0;
    // A heap copy of the recorded form (header and recorded payload), null
    // when no memory is left; released with FreeClone.
    virtual CAIMessage* Clone() const = 0;

    static void FreeClone(CAIMessage* clone) { ::operator delete(static_cast<void*>(clone)); }

    // Copies the source's header (links, kind, stamp, time word and clock)
    // into the target; the target keeps its own class and payload.
    friend void CopyMessageHeader(CAIMessage& target, const CAIMessage& source);

    std::int32_t GetKind() const { return kind_; }
    std::uint16_t GetStamp() const { return stamp_; }
    // The match tick of the recording, the low 24 bits sign-extended.
    std::int32_t GetTick() const { return static_cast<std::int32_t>(timeWord_ << 8) >> 8; }
    // The low byte of the periods-started count at the recording.
    std::uint8_t GetPeriodByte() const { return static_cast<std::uint8_t>(timeWord_ >> 24); }
    std::int16_t GetClockSeconds() const { return clockSeconds_; }
    std::int32_t GetClockFraction() const { return clockFraction_; }

    // History links: towards the head (newer) and towards the tail (older).
    CAIMessage* GetNewer() const { return newer_; }
    CAIMessage* GetOlder() const { return older_; }
    void SetNewer(CAIMessage* entry) { newer_ = entry; }
    void SetOlder(CAIMessage* entry) { older_ = entry; }

    // Stamps a recorded clone: the game state value, the match tick (low 24
    // bits) with the period byte above it, and the game clock.
    void Stamp(std::uint16_t stamp, std::int32_t tick, std::uint8_t periodByte, std::int16_t clockSeconds,
               std::int16_t clockTicks);

protected:
    explicit CAIMessage(std::uint16_t kind) : kind_(kind) {}
    CAIMessage(const CAIMessage&) = default;
    CAIMessage& operator=(const CAIMessage&) = default;
    // Not virtual and trivial: messages hold plain payload only, so a clone
    // is released without a destructor call.
    ~CAIMessage() = default;

    // The Clone of a class whose recorded form is Recorded.
    template <typename Recorded>
    static CAIMessage* CloneAs(const Recorded& message)
    {
        static_assert(std::is_trivially_destructible_v<Recorded>, "AI messages hold plain payload only");
        return new (std::nothrow) Recorded(message);
    }

private:
    CAIMessage* newer_ = nullptr;
    CAIMessage* older_ = nullptr;
    std::uint16_t kind_;
    std::uint16_t stamp_ = 0;
    std::uint32_t timeWord_ = 0;
    std::int16_t clockSeconds_ = 0;
    std::int32_t clockFraction_ = 0;
};

void CopyMessageHeader(CAIMessage& target, const CAIMessage& source);

// The base of a message class of a fixed kind, category and logical size:
// Derived is the recorded form, which every Clone copies, also from a
// posting form derived from it.
template <typename Derived, std::uint16_t Kind, std::int32_t Category, std::int32_t Size>
class CAIMessageOf : public CAIMessage {
public:
    static constexpr std::uint16_t kKind = Kind;

    std::int32_t GetCategory() const override { return Category; }
    std::int32_t GetSize() const override { return Size; }
    CAIMessage* Clone() const override { return CloneAs<Derived>(static_cast<const Derived&>(*this)); }

protected:
    CAIMessageOf() : CAIMessage(Kind) {}
};
