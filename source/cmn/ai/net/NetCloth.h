// CNetCloth: the netting of a goal as cloth. A grid of 7 rows by 15 columns
// of particles of the physics particle system, held by the frame of the net
// model, is pushed back when the puck hits it and relaxes back to rest; the
// deformation of a hit is recorded once, 60 frames of packed offsets from the
// rest shape, and replayed into the model's vertices. One particle system
// and one snapshot serve both nets: they hold the net that was hit last, and
// each net's cloth record keeps its own hit. Positions are in the model's
// frame (NetModelGrid), quarter-inches; frames are AI ticks.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class NetModelGrid;

namespace Physics {
class ParticleSystem;
}

inline constexpr std::int32_t kNetClothRows = 7;
inline constexpr std::int32_t kNetClothColumns = 15;
inline constexpr std::int32_t kNetClothParticles = kNetClothRows * kNetClothColumns;
inline constexpr std::int32_t kNetClothFrames = 60;

// Particle (row - 1) x 15 + (column - 1) for rows 1-7 and columns 1-15.
inline constexpr std::int32_t NetClothParticle(std::int32_t row, std::int32_t column)
{
    return (row - 1) * kNetClothColumns + (column - 1);
}

// What a hit did to the cloth, as the snapshot and a net's stored state keep
// it: three bytes and four 16-bit words, 12 bytes with the pad byte.
struct NetClothHeader {
    std::uint8_t marked;  // a hit is playing
    std::uint8_t row;
    std::uint8_t column;
    std::int16_t kind;    // 1 a shot into the top of the netting, 0 a hit at a point
    std::int16_t frame;   // the frame of the recorded hit that is shown
    std::int16_t time;    // the tick of the hit
    std::int16_t net;     // the net whose hit the snapshot holds
};

// The shared cloth snapshot: the header of the recorded hit, the rest
// positions of the particles and the recorded frames.
struct NetClothSnapshot {
    NetClothHeader header;
    ZK::Math::Vector3 saved[kNetClothParticles];
    std::uint32_t frames[kNetClothFrames][kNetClothParticles];
};
static_assert(sizeof(NetClothHeader) == 12);
static_assert(sizeof(NetClothSnapshot) == 26472);

// a - b, each component x 4 and truncated to an integer: x in bits 0-7 and y
// in bits 8-15 (each wrapped to 8 bits), z in bits 16-31 (wrapped to 16).
std::uint32_t PackOffset(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b);
// base + (signed byte x, signed byte y, signed 16-bit z) x scale.
ZK::Math::Vector3 UnpackOffset(std::uint32_t word, const ZK::Math::Vector3& base, float scale);

// The particle system's callback, after every relaxation: the particles of
// column 8 may not come nearer in z than 3.0 before the back bar of their
// row.
void NetClothClamp(Physics::ParticleSystem& system, std::int32_t userValue);

class CNetCloth {
public:
    // Clears the record and binds it to the net and its model; creates the
    // shared particle system and snapshot when they do not exist. True when
    // it created them, so that the caller builds the cloth; false also when
    // the physics allocator has no room, and the net then has no cloth.
    bool Init(std::int32_t netIndex, NetModelGrid* model);
    // Destroys the shared particle system and snapshot.
    static void DestroyShared();
    static Physics::ParticleSystem* GetParticleSystem();
    static NetClothSnapshot* GetSnapshot();
    // The z of the back bar of row 1-7 as the last build found it.
    static float GetBackBarZ(std::int32_t row);

    // Particles at the model's vertices, the constraints along the rows and
    // between them and the holds to the frame, each at 0.98 of its length at
    // build time; the back-bar profile from column 9.
    void Build();
    // The particles back at rest, the model at the rest shape and refreshed.
    void Restore();
    // With simulate: 120 steps of 1/30 s, whose end is saved as the rest
    // shape. Then the model takes the rest shape and is refreshed.
    void Sync(bool simulate);
    // Marks the cloth when the puck, 16 or more above the ice, is within 96
    // of its nearest particle and that particle is not held by a post
    // (columns 1 and 15); nothing when already handled or already marked.
    void DetectHit(const ZK::Math::Vector3& netPosition, bool alreadyHandled, const ZK::Math::Vector3& puckPosition,
                   const ZK::Math::Vector3& puckVelocity);
    // From the rest shape, pushes the particles the hit moves and records
    // the following 60 frames into the snapshot, whose header takes the hit.
    void ApplyHit(const NetClothHeader& hit);
    // Shows the frame of the state on the model: the recorded hit, recorded
    // again when the snapshot holds another one, scaled by the weight of
    // where the puck struck. An unmarked state shows the rest shape.
    void Replay(const NetClothHeader& state);
    // The record's own state as a header, its frame the frame counter.
    NetClothHeader MakeHeader() const;
    // Counts a marked cloth's frame up to 60, where the mark is cleared.
    void CountFrame();
    // The mark, the low-hit flag and the frame counter cleared.
    void ClearHit();

    bool IsMarked() const { return marked_ != 0; }
    bool IsLowHit() const { return lowHit_ != 0; }
    std::int32_t GetHitRow() const { return hitRow_; }
    std::int32_t GetHitColumn() const { return hitColumn_; }
    std::int32_t GetHitTime() const { return hitTime_; }
    std::int32_t GetFrameCounter() const { return frameCounter_; }
    float GetWeight() const { return weight_; }
    const ZK::Math::Vector3& GetHitPosition() const { return hitPosition_; }
    const ZK::Math::Vector3& GetHitVelocity() const { return hitVelocity_; }

private:
    // From the net's position and a point of the cloth's frame to the world,
    // and back.
    ZK::Math::Vector3 ToWorld(const ZK::Math::Vector3& netPosition, const ZK::Math::Vector3& local) const;
    ZK::Math::Vector3 ToLocal(const ZK::Math::Vector3& netPosition, const ZK::Math::Vector3& world) const;
    // 1.0, growing to 4.0 for a hit near the middle of the goal mouth.
    float HitWeight() const;
    // The saved positions plus the frame's offsets x scale into the model.
    void ShowFrame(std::int32_t frame, float scale);
    void ShowRestShape();

    std::uint8_t marked_ = 0;
    std::uint8_t hitRow_ = 0;
    std::uint8_t hitColumn_ = 0;
    std::uint8_t shot_ = 0;
    std::int32_t frameCounter_ = 0;
    ZK::Math::Vector3 hitPosition_{};
    ZK::Math::Vector3 hitVelocity_{};
    float weight_ = 1.0f;
    std::int32_t hitTime_ = 0;
    std::uint8_t lowHit_ = 0;
    std::int32_t netIndex_ = 0;
    ZK::Math::Vector3 netPosition_{};
    NetModelGrid* model_ = nullptr;
};
