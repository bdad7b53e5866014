// Dravo::Warper, the base of the warper records (kind 10) that a Conductor
// carries to bend what its animations do without changing which play:
// "TimeWarperRecord" changes the playback rate between two event markers,
// "FaceMoveWarperRecord" turns the character toward a wanted facing and its
// travel toward a wanted direction, within per-update limits.
#pragma once

#include "cmn/anim/Record.h"
#include "cmn/anim/Variables.h"

#include <cstdint>

class AnimAnchorController;
struct AnimNodeTable;

namespace Dravo {

class Warper : public Record {
public:
    static constexpr std::int32_t kMaxInputs = 3;

    // The virtual operations after the record's four, in their slot order.
    // Makes the block the current variable block (shared with choosers).
    virtual void SetVariables(VariableBlock* block) const;                             // 4
    // The factor the instance's rate is multiplied by; 1.0 in the base.
    virtual float GetTimeScale(const AnimNodeTable& nodes, float time) const;          // 5
    // Adds corrections to the position offset and the rotation offset
    // (three floats each); nothing in the base.
    virtual void ApplyRootOffset(const AnimAnchorController& controller, float* position,
                                 float* rotation) const;                               // 6

    std::int32_t GetInputCount() const { return inputCount_; }

protected:
    Warper(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database,
           std::int32_t inputCount);
    // The input count and that many inputs; false when the stream has no
    // data, the body cannot be read whole, or the count is negative or above
    // the three inputs a warper has.
    bool ReadWarperBody(DataStream& stream, Database& database);
    // 0 for an input the record lacks or that binds no variable.
    float InputFloat(std::int32_t i) const;

private:
    std::int32_t inputCount_;
    VariableInput inputs_[kMaxInputs];
};

class TimeWarper final : public Warper {
public:
    TimeWarper(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Warper(recordName, id, headerHandle, database, 1)
    {
    }
    const char* GetClassName() const override { return "TimeWarper"; }
    // The base body, then the start and end keys.
    bool Read(DataStream& stream, Database& database) override;
    // Input 0 while time (a fraction of the first node's animation, plus
    // 2^-16) lies in [start marker, end marker) of that animation's events,
    // measured in its frames; 1.0 otherwise and without both markers.
    float GetTimeScale(const AnimNodeTable& nodes, float time) const override;

    std::uint32_t GetStartKey() const { return startKey_; }
    std::uint32_t GetEndKey() const { return endKey_; }

private:
    std::uint32_t startKey_ = 0;
    std::uint32_t endKey_ = 1;
};

class FaceMoveWarper final : public Warper {
public:
    FaceMoveWarper(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Warper(recordName, id, headerHandle, database, 2)
    {
    }
    const char* GetClassName() const override { return "FaceMoveWarper"; }
    // The base body, then the two turn limits and two values not used.
    bool Read(DataStream& stream, Database& database) override;
    // Turns the facing that this update's root motion gives toward input 0
    // (in turns) by at most the facing limit, and, when the update travels
    // more than 0.1, the travel toward input 1 by at most the travel limit.
    void ApplyRootOffset(const AnimAnchorController& controller, float* position, float* rotation) const override;

    float GetFacingLimit() const { return facingLimit_; }
    float GetTravelLimit() const { return travelLimit_; }
    float GetThirdValue() const { return third_; }
    float GetFourthValue() const { return fourth_; }

private:
    float facingLimit_ = 0.0f;  // degrees per update
    float travelLimit_ = 0.0f;  // degrees per update
    float third_ = 0.0f;        // read, not used
    float fourth_ = 1.0f;       // read, not used
};

// d = to - from brought into [-pi, pi] by one turn, then clamped to
// [-limit, limit].
float WrapClampAngle(float from, float to, float limit);

} // namespace Dravo
