// ActorRecord and ActorTable: the renderer's record of each of the 47 actors
// of a match (slots as the AI numbers them), which the simulation writes
// directly: its flags word and world transform, its height scale and its
// enable bytes. So far the simulation side of a record.
#pragma once

#include "cmn/core/math/Matrix.h"

#include <cstdint>

// Simulation flags word bits.
inline constexpr std::uint16_t kActorStickShown = 0x0020;
inline constexpr std::uint16_t kActorShown = 0x0040;
inline constexpr std::uint16_t kActorModeBits = 0x0300;  // presence mode 0-2
inline constexpr std::uint16_t kActorNotPlaced = 0x0400;

class ActorRecord {
public:
    // Scale 1.0, flags with the stick shown, the actor shown and not placed,
    // the transform the identity, the enable bytes clear and the third and
    // fourth flag bytes 1.
    ActorRecord();

    std::int32_t GetIndex() const { return index_; }
    std::uint16_t GetSimulationFlags() const { return simulationFlags_; }
    void SetSimulationFlagBits(std::uint16_t bits) { simulationFlags_ = static_cast<std::uint16_t>(simulationFlags_ | bits); }
    void ClearSimulationFlagBits(std::uint16_t bits)
    {
        simulationFlags_ = static_cast<std::uint16_t>(simulationFlags_ & ~bits);
    }
    // The presence mode (bits 8-9) := the low two bits of mode.
    void SetModeBits(std::int32_t mode);
    std::int32_t GetModeBits() const { return (simulationFlags_ & kActorModeBits) >> 8; }
    float GetHeightScale() const { return heightScale_; }
    void SetHeightScale(float scale) { heightScale_ = scale; }
    const ZK::Math::Matrix44& GetSimulationMatrix() const { return simulationMatrix_; }
    void SetSimulationMatrix(const ZK::Math::Matrix44& matrix) { simulationMatrix_ = matrix; }
    // Both enable bytes set.
    void SetEnableFlag() { enable_[0] = enable_[1] = 1; }
    bool IsEnabled(int which) const { return enable_[which] != 0; }
    // The third and fourth flag bytes.
    std::uint8_t GetFlagByte(int which) const { return flagBytes_[which]; }
    void ClearFlagBytes() { flagBytes_[0] = flagBytes_[1] = 0; }

private:
    friend class ActorTable;

    std::int32_t index_ = 0;
    float heightScale_ = 1.0f;
    std::uint16_t simulationFlags_;
    std::uint8_t enable_[2] = {0, 0};
    std::uint8_t flagBytes_[2] = {1, 1};
    ZK::Math::Matrix44 simulationMatrix_;
};

class ActorTable {
public:
    static constexpr std::int32_t kRecordCount = 47;

    // The match's table, its records numbered by slot; Create replaces an
    // earlier table.
    static void Create();
    static void Destroy();
    // The record of a slot 0-46; null without a table.
    static ActorRecord* GetActor(std::int32_t index);
};
