// The pair records through which the pair manager ties actors to one
// two-actor interaction (a check, a fight, a face-off): the participants, and
// the record with its kind, active flag, data and the two animation numbers.
#pragma once

#include <cstdint>

struct CPairEntry;
struct TwoPlayerAnimEntry;

// Roles of an entry in its record.
enum PairRole : std::int32_t {
    kPairRoleOnly = 1,     // the only participant
    kPairRoleFirst = 2,    // first of two
    kPairRoleSecond = 3,   // second of two
    kPairRoleNone = 4,     // not a participant
};

class CPairParticipants {
public:
    CPairParticipants() = default;
    virtual ~CPairParticipants() = default;
    CPairParticipants(const CPairParticipants&) = delete;
    CPairParticipants& operator=(const CPairParticipants&) = delete;

    // Both participants null; answers 0.
    virtual std::int32_t Reset();

    void Set(CPairEntry* first, CPairEntry* second = nullptr)
    {
        first_ = first;
        second_ = second;
    }
    CPairEntry* GetFirst() const { return first_; }
    CPairEntry* GetSecond() const { return second_; }
    std::int32_t Count() const { return (first_ ? 1 : 0) + (second_ ? 1 : 0); }
    // A removed first participant is replaced by the second; true when the
    // entry took part.
    bool Remove(const CPairEntry* entry);
    PairRole RoleOf(const CPairEntry* entry) const;
    // The other participant; null when the entry is neither.
    CPairEntry* PartnerOf(const CPairEntry* entry) const;

private:
    CPairEntry* first_ = nullptr;
    CPairEntry* second_ = nullptr;
};

class CPairRecord : public CPairParticipants {
public:
    static constexpr std::int32_t kNoAnimation = -1;

    CPairRecord() { CPairRecord::Reset(); }

    // Participants, active flag, kind and data cleared; both animations none.
    std::int32_t Reset() override;

    bool IsActive() const { return active_ != 0; }
    void SetActive(bool active) { active_ = active ? 1 : 0; }
    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    const TwoPlayerAnimEntry* GetData() const { return data_; }
    void SetData(const TwoPlayerAnimEntry* data) { data_ = data; }
    std::int32_t GetFirstAnimation() const { return firstAnimation_; }
    void SetFirstAnimation(std::int32_t animation) { firstAnimation_ = animation; }
    std::int32_t GetSecondAnimation() const { return secondAnimation_; }
    void SetSecondAnimation(std::int32_t animation) { secondAnimation_ = animation; }

private:
    std::uint8_t active_ = 0;
    std::int32_t kind_ = 0;
    const TwoPlayerAnimEntry* data_ = nullptr;
    std::int32_t secondAnimation_ = kNoAnimation;
    std::int32_t firstAnimation_ = kNoAnimation;
};
