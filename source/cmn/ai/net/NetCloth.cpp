// The goal nets' cloth.
#include "cmn/ai/net/NetCloth.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/net/NetModelGrid.h"
#include "cmn/physics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// One step of the cloth. Settling, the push velocity and each recorded frame all use it, so the 60
// recorded frames span two seconds of simulated time.
constexpr float kClothStep = 1.0f / 30.0f;
constexpr std::int32_t kClothSettleSteps = 120;
// Rest lengths of constraints and anchors are this share of the distance at build time, so the
// cloth starts slightly stretched: particles 30 apart get a rest length of 29.4.
constexpr float kClothRestShare = 0.98f;
// Build reads the back bar's z from this column of the model. NetClothClamp holds the cloth
// particle of column 8 in each row off it.
constexpr std::int32_t kClothBackBarColumn = 9;
constexpr std::int32_t kClothClampColumn = 8;
constexpr float kClothBackBarGap = 3.0f;
// DetectHit ignores a puck lower than 16. A hit between 16 and 30 is flagged low.
constexpr float kClothLowestHit = 16.0f;
constexpr float kClothLowHit = 30.0f;
constexpr float kClothHitReach = 96.0f;
// Offsets are packed in quarter units, so -2.5 packs as -10. With 8 bits, x and y keep only
// differences from -32 to 31.75 unwrapped. z, with 16 bits, keeps -8192 to 8191.75.
constexpr float kClothPackScale = 4.0f;

// The goal mouth in the cloth's frame, across which the replay weight is
// measured round x = 0.
constexpr float kClothMouthWidth = 2.0f * kGoalMouthHalfWidth;
// With the mouth from -24 to 196, the middle is at 86 and the height is 220. The width is 294.
constexpr float kClothMouthMiddle = 0.5f * (kGoalMouthBottom + kGoalMouthTop);
constexpr float kClothMouthHeight = kGoalMouthTop - kGoalMouthBottom;

struct ClothPush {
    float offset;
    float velocity;
};
// The struck particle gets this large push. Its neighbours in ApplyHit get the area push.
constexpr ClothPush kClothPointPush{-30.0f, -1000.0f};
constexpr ClothPush kClothAreaPush{-5.0f, -300.0f};

const Physics::ParticleSystemDesc kClothSystemDesc{
    154, 307, 327, 2, -0.5f, -9.8f, NetClothClamp, 0,
};

Physics::ParticleSystem* g_netClothSystem = nullptr;
NetClothSnapshot* g_netClothSnapshot = nullptr;
// Indexed by row - 1. It is zero until Build fills it, and NetClothClamp reads it after every
// relaxation.
float g_netClothBackBarZ[kNetClothRows] = {};

// Wrapped to the integer width, as the packing keeps the low bits only.
std::uint32_t PackComponent(float difference)
{
    // The clamp keeps the value inside the integer range before the conversion. PackOffset's masks
    // keep the low bits, so -10 becomes 0xFFFFFFF6 and reads back as the signed byte -10.
    const float scaled = Clamp(difference * kClothPackScale, -1.0e9f, 1.0e9f);
    return static_cast<std::uint32_t>(TruncToInt(scaled));
}

float Distance3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b) { return std::sqrt(a.DistanceSquared(b)); }

void PushParticle(std::int32_t i, const ClothPush& push)
{
    // Moves the particle along z only and sets its velocity to the push's, passing the same step
    // the recording uses.
    Physics::Vector3 p = g_netClothSystem->GetParticle(i)->current;
    p.z += push.offset;
    g_netClothSystem->SetParticlePosition(i, p);
    g_netClothSystem->SetParticleVelocity(i, {0.0f, 0.0f, push.velocity}, kClothStep);
}

}  // namespace

std::uint32_t PackOffset(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b)
{
    // Example: a - b = (1.25, -2.5, 40) packs x as 5, y as -10 (byte 0xF6) and z as 160, giving
    // 0x00A0F605.
    return (PackComponent(a.x - b.x) & 0xFFu) | ((PackComponent(a.y - b.y) & 0xFFu) << 8) |
           ((PackComponent(a.z - b.z) & 0xFFFFu) << 16);
}

ZK::Math::Vector3 UnpackOffset(std::uint32_t word, const ZK::Math::Vector3& base, float scale)
{
    // The casts to signed widths sign-extend each field, so 0xF6 reads back as -10. Replay's scale
    // of 0.25 times the weight undoes the packing's factor of 4 and then enlarges the offset.
    const auto x = static_cast<std::int8_t>(word & 0xFFu);
    const auto y = static_cast<std::int8_t>((word >> 8) & 0xFFu);
    const auto z = static_cast<std::int16_t>((word >> 16) & 0xFFFFu);
    return {base.x + static_cast<float>(x) * scale, base.y + static_cast<float>(y) * scale,
            base.z + static_cast<float>(z) * scale};
}

void NetClothClamp(Physics::ParticleSystem& system, std::int32_t)
{
    // Each row has one clamped particle, in column 8. Its limit is 3 short of that row's back-bar
    // z, so a back bar at 148 raises any z below 145 to 145. The user value is not read.
    for (std::int32_t r = 1; r <= kNetClothRows; ++r) {
        Physics::Particle* p = system.GetParticle(NetClothParticle(r, kClothClampColumn));
        const float limit = g_netClothBackBarZ[r - 1] - kClothBackBarGap;
        if (p->current.z < limit) p->current.z = limit;
    }
}

bool CNetCloth::Init(std::int32_t netIndex, NetModelGrid* model)
{
    *this = CNetCloth{};
    netIndex_ = netIndex;
    model_ = model;
    // When both shared objects exist already, it returns false without touching them, so only the
    // first Init asks its caller to build.
    if (g_netClothSystem && g_netClothSnapshot) return false;
    // At most one of the two can be left over here. It is cleared so that both are created
    // together.
    DestroyShared();
    g_netClothSystem = new Physics::ParticleSystem(kClothSystemDesc);
    if (!g_netClothSystem || !g_netClothSystem->IsReady()) {
        DestroyShared();
        return false;
    }
    // Value-initialized, so the header, saved positions and frames all start at zero.
    g_netClothSnapshot = new NetClothSnapshot{};
    return true;
}

void CNetCloth::DestroyShared()
{
    // Nulled after deleting so the next Init sees that nothing exists.
    delete g_netClothSystem;
    g_netClothSystem = nullptr;
    delete g_netClothSnapshot;
    g_netClothSnapshot = nullptr;
}

Physics::ParticleSystem* CNetCloth::GetParticleSystem() { return g_netClothSystem; }

NetClothSnapshot* CNetCloth::GetSnapshot() { return g_netClothSnapshot; }

float CNetCloth::GetBackBarZ(std::int32_t row) { return g_netClothBackBarZ[row - 1]; }

void CNetCloth::Build()
{
    if (!g_netClothSystem) return;
    Physics::ParticleSystem& system = *g_netClothSystem;
    // Both lambdas measure from the particles' current positions, which is why the positions are
    // set from the model first.
    const auto join = [&](std::int32_t a, std::int32_t b) {
        const float d = Distance3(system.GetParticle(a)->current, system.GetParticle(b)->current);
        system.AddDistanceConstraint(a, b, kClothRestShare * d);
    };
    const auto hold = [&](std::int32_t i, std::int32_t row, std::int32_t column) {
        const ZK::Math::Vector3& v = model_->Vertex(row, column);
        system.AddAnchor(i, v, kClothRestShare * Distance3(system.GetParticle(i)->current, v));
    };
    // Cloth particle (r, c) starts on model vertex (r, c). Rows 1-7 and columns 1-15 are the inner
    // netting, and model rows 0 and 8 and columns 0 and 16 are the frame it hangs from.
    for (std::int32_t r = 1; r <= kNetClothRows; ++r)
        for (std::int32_t c = 1; c <= kNetClothColumns; ++c)
            system.SetParticlePosition(NetClothParticle(r, c), model_->Vertex(r, c));
    for (std::int32_t r = 1; r <= kNetClothRows; ++r) {
        for (std::int32_t c = 1; c < kNetClothColumns; ++c) join(NetClothParticle(r, c), NetClothParticle(r, c + 1));
        // A row's end particles hang from frame columns 0 and 16, one model row higher, at r + 1.
        hold(NetClothParticle(r, 1), r + 1, 0);
        hold(NetClothParticle(r, kNetClothColumns), r + 1, NetModelGrid::kColumns - 1);
        // Read here, before any ShowFrame moves the model's vertices.
        g_netClothBackBarZ[r - 1] = model_->Vertex(r, kClothBackBarColumn).z;
    }
    for (std::int32_t c = 1; c <= kNetClothColumns; ++c) {
        // The cloth's first row hangs from the foot (model row 0) and its last from the top bar
        // (model row 8).
        hold(NetClothParticle(1, c), 0, c);
        hold(NetClothParticle(kNetClothRows, c), NetModelGrid::kRows - 1, c);
    }
    for (std::int32_t r = 1; r < kNetClothRows; ++r)
        for (std::int32_t c = 1; c < kNetClothColumns; ++c) join(NetClothParticle(r, c), NetClothParticle(r + 1, c));
}

void CNetCloth::Restore()
{
    if (!g_netClothSystem) return;
    // Sets positions only. ApplyHit relies on this to start each recording from the saved rest
    // shape.
    for (std::int32_t i = 0; i < kNetClothParticles; ++i)
        g_netClothSystem->SetParticlePosition(i, g_netClothSnapshot->saved[i]);
    ShowRestShape();
}

void CNetCloth::Sync(bool simulate)
{
    if (!g_netClothSystem) return;
    if (simulate) {
        // Settles what Build set up. The end of the 120 steps becomes saved, the base for every
        // packed offset and every shown frame.
        for (std::int32_t step = 0; step < kClothSettleSteps; ++step) g_netClothSystem->Step(kClothStep);
        for (std::int32_t i = 0; i < kNetClothParticles; ++i)
            g_netClothSnapshot->saved[i] = g_netClothSystem->GetParticle(i)->current;
    }
    ShowRestShape();
}

void CNetCloth::DetectHit(const ZK::Math::Vector3& netPosition, bool alreadyHandled,
                          const ZK::Math::Vector3& puckPosition, const ZK::Math::Vector3& puckVelocity)
{
    if (alreadyHandled || puckPosition.y < kClothLowestHit || !g_netClothSystem) return;
    std::int32_t nearest = 0;
    float nearestDistance = 0.0f;
    // Compares in world space, mapping each particle through the net's position. Particle 0 seeds
    // the search.
    for (std::int32_t i = 0; i < kNetClothParticles; ++i) {
        const float d = Distance3(ToWorld(netPosition, g_netClothSystem->GetParticle(i)->current), puckPosition);
        if (i == 0 || d < nearestDistance) {
            nearest = i;
            nearestDistance = d;
        }
    }
    // Particle 37 gives row 3 (37 / 15 + 1) and column 8 (37 % 15 + 1).
    const std::int32_t column = nearest % kNetClothColumns + 1;
    // The search runs even when the cloth is marked, but then nothing is stored. A hit on an end
    // column is dropped.
    if (nearestDistance > kClothHitReach || marked_ || column == 1 || column == kNetClothColumns) return;
    // Kept for HitWeight, which measures the hit in the cloth's frame.
    netPosition_ = netPosition;
    hitPosition_ = puckPosition;
    hitVelocity_ = puckVelocity;
    hitRow_ = static_cast<std::uint8_t>(nearest / kNetClothColumns + 1);
    hitColumn_ = static_cast<std::uint8_t>(column);
    hitTime_ = g_matchRecord.frameCounter;
    marked_ = 1;
    lowHit_ = puckPosition.y < kClothLowHit ? 1 : 0;
}

void CNetCloth::ApplyHit(const NetClothHeader& hit)
{
    if (!g_netClothSystem) return;
    // Each recording starts from rest, so every frame is an offset from saved.
    Restore();
    const std::int32_t row = std::clamp<std::int32_t>(hit.row, 1, kNetClothRows);
    const std::int32_t column = std::clamp<std::int32_t>(hit.column, 1, kNetClothColumns);
    // Kind 1 pushes only rows 1 and 2, five columns round the column, all with the area push.
    if (hit.kind == 1) {
        for (std::int32_t r = 1; r <= 2; ++r)
            for (std::int32_t c = std::clamp(column - 2, 1, kNetClothColumns);
                 c <= std::clamp(column + 2, 1, kNetClothColumns); ++c)
                PushParticle(NetClothParticle(r, c), kClothAreaPush);
    } else {
        // A point hit pushes a block of up to 5 rows by 7 columns, clipped at the edges. For
        // example, row 1, column 2 covers rows 1-3 and columns 1-5. The struck particle is skipped
        // here and gets the point push afterwards.
        for (std::int32_t r = std::clamp(row - 2, 1, kNetClothRows); r <= std::clamp(row + 2, 1, kNetClothRows); ++r)
            for (std::int32_t c = std::clamp(column - 3, 1, kNetClothColumns);
                 c <= std::clamp(column + 3, 1, kNetClothColumns); ++c)
                if (r != row || c != column) PushParticle(NetClothParticle(r, c), kClothAreaPush);
        PushParticle(NetClothParticle(row, column), kClothPointPush);
    }
    // Each frame is packed before its step, so frame 0 is the pushed shape itself and frame 59 is
    // the shape after 59 steps.
    for (std::int32_t f = 0; f < kNetClothFrames; ++f) {
        for (std::int32_t i = 0; i < kNetClothParticles; ++i)
            g_netClothSnapshot->frames[f][i] =
                PackOffset(g_netClothSystem->GetParticle(i)->current, g_netClothSnapshot->saved[i]);
        g_netClothSystem->Step(kClothStep);
    }
    // Stored after the frames so that the header describes what the frames hold.
    g_netClothSnapshot->header = hit;
}

void CNetCloth::Replay(const NetClothHeader& state)
{
    if (!g_netClothSystem) return;
    if (!state.marked) {
        ShowRestShape();
        return;
    }
    // The weight comes from this record's own hit and net positions, not from the snapshot.
    weight_ = HitWeight();
    const NetClothHeader& held = g_netClothSnapshot->header;
    // The snapshot serves both nets, so a new hit or the other net's hit differs in one of these
    // fields and is recorded again. Frame and marked are left out, so later frames of the same hit
    // are not re-recorded.
    if (held.time != state.time || held.net != state.net || held.row != state.row || held.column != state.column ||
        held.kind != state.kind)
        ApplyHit(state);
    // With a weight of 1, a packed -10 shows as -2.5.
    ShowFrame(std::clamp<std::int32_t>(state.frame, 0, kNetClothFrames - 1), 0.25f * weight_);
}

NetClothHeader CNetCloth::MakeHeader() const
{
    NetClothHeader h{};
    h.marked = marked_;
    h.row = hitRow_;
    h.column = hitColumn_;
    h.kind = shot_;
    // Frame and time are narrowed to 16 bits, and Replay compares the narrowed time.
    h.frame = static_cast<std::int16_t>(frameCounter_);
    h.time = static_cast<std::int16_t>(hitTime_);
    h.net = static_cast<std::int16_t>(netIndex_);
    return h;
}

void CNetCloth::CountFrame()
{
    if (!marked_) return;
    // The counter is 0 after Init or ClearHit, so a marked record runs frames 0-59 and clears when
    // it would reach 60.
    if (++frameCounter_ >= kNetClothFrames) ClearHit();
}

void CNetCloth::ClearHit()
{
    // Row, column, positions and time stay until the next DetectHit overwrites them.
    marked_ = 0;
    lowHit_ = 0;
    frameCounter_ = 0;
}

ZK::Math::Vector3 CNetCloth::ToWorld(const ZK::Math::Vector3& netPosition, const ZK::Math::Vector3& local) const
{
    // A net at negative z faces the other way, so x and z are mirrored through its position. A net
    // at (0, 0, -500) maps local (10, 0, 40) to (-10, 0, -540).
    const float side = netPosition.z < 0.0f ? -1.0f : 1.0f;
    return {netPosition.x + side * local.x, netPosition.y + local.y, netPosition.z + side * local.z};
}

ZK::Math::Vector3 CNetCloth::ToLocal(const ZK::Math::Vector3& netPosition, const ZK::Math::Vector3& world) const
{
    const float side = netPosition.z < 0.0f ? -1.0f : 1.0f;
    return {side * (world.x - netPosition.x), world.y - netPosition.y, side * (world.z - netPosition.z)};
}

float CNetCloth::HitWeight() const
{
    const ZK::Math::Vector3 local = ToLocal(netPosition_, hitPosition_);
    // Each share measures the distance from the mouth's middle, in x or from height 86, against
    // the mouth's width or height.
    const float across = AbsF(local.x) / kClothMouthWidth;
    const float up = AbsF(local.y - kClothMouthMiddle) / kClothMouthHeight;
    // The smaller share decides, so a hit near either centre line counts, and a share of 0.1 or
    // more gives 1.0. Both shares are at least 0, so x is at most 0.5. A hit at (0, 86) gives
    // about 2.07, and a share of 0.05 gives about 1.54.
    const float x = 0.5f - MinF(across, up);
    if (x <= 0.4f) return 1.0f;
    return 1.0f + 3.0f * 3.5714285f * (MinF(x, 0.68f) - 0.4f);
}

void CNetCloth::ShowFrame(std::int32_t frame, float scale)
{
    // Only the inner vertices are written. The model's frame rows and columns keep their
    // positions.
    for (std::int32_t r = 1; r <= kNetClothRows; ++r)
        for (std::int32_t c = 1; c <= kNetClothColumns; ++c) {
            const std::int32_t i = NetClothParticle(r, c);
            model_->Vertex(r, c) = UnpackOffset(g_netClothSnapshot->frames[frame][i], g_netClothSnapshot->saved[i], scale);
        }
    model_->Refresh();
}

void CNetCloth::ShowRestShape()
{
    for (std::int32_t r = 1; r <= kNetClothRows; ++r)
        for (std::int32_t c = 1; c <= kNetClothColumns; ++c) model_->Vertex(r, c) = g_netClothSnapshot->saved[NetClothParticle(r, c)];
    model_->Refresh();
}
