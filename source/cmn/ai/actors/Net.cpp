// The goal nets.
#include "cmn/ai/actors/Net.h"

#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/TrajectoryHelpers.h"
#include "cmn/ai/debris/DebrisTable.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/core/ByteOrder.h"
#include "cmn/core/archive/XmlDump.h"
#include "cmn/physics/FaceGeometry.h"
#include "cmn/physics/game/DetailedBody.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr const char* kNetSource = "source/cmn/ai/actors/Net.cpp";
// Place multiplies this by EndSign: z = -4166 for net 0, +4166 for net 1.
constexpr float kNetEndZ = 4166.0f;
// z of the mouth plane at the positive end, 4190; BuildPlanes signs it per net.
constexpr float kNetMouthZ = 4.0f + 4186.0f;
// Half sizes of the interior box; boxShape_ copies x, y and z but sets w 0.
constexpr ZK::Math::Vector4 kNetInteriorHalfExtents{105.6f, 48.0f, 43.2f, 1.0f};
constexpr float kNetInteriorMiddleY = 48.0f;
constexpr std::int32_t kNetStateCodeReset = 2;
// Impacts must exceed this speed before TryDislodge draws at all.
constexpr float kNetDislodgeSpeed = 40.0f;
constexpr float kNetDislodgedSlide = 10.0f;
constexpr float kNetDislodgedSpin = 0.0523599f;
// The bottle is launched only when the puck is closer than this reach and the impact is at least
// kNetBottleImpact.
constexpr float kNetBottleReach = 76.8f;
constexpr float kNetBottleImpact = 160.0f;

// The footprint of the net model in its frame, the frame of the net at the
// positive end: from the post at +x round the back to the post at -x, so
// that the inside lies to the left of every edge; the mouth is the edge from
// the last point back to the first.
constexpr float kNetFootprintLocal[kNetFootprintPoints][2] = {
    {148.0f, 24.0f},   {141.0f, 65.0f},   {134.0f, 106.0f},  {127.0f, 147.0f},
    {120.0f, 188.0f},  {84.0f, 188.0f},   {48.0f, 188.0f},   {12.0f, 188.0f},
    {-12.0f, 188.0f},  {-48.0f, 188.0f},  {-84.0f, 188.0f},  {-120.0f, 188.0f},
    {-127.0f, 147.0f}, {-134.0f, 106.0f}, {-141.0f, 65.0f},  {-148.0f, 24.0f},
};

// The cloth header: three bytes and a pad byte, then four 16-bit words,
// least significant byte first.
constexpr int kNetClothRecordSize = 12;
// Bytes 0-2 hold marked, row and column, byte 3 pads, and the four words fill bytes 4-11.
constexpr int kNetClothWordsAt = 4;

}  // namespace

tNet::tNet(std::uint8_t slot, std::int32_t netIndex) : CAIObject(slot), netIndex_(netIndex), netBody_(slot)
{
    kind_ = kActorKindNet;
    body_ = &netBody_;
    CAIObject::ResetAll();
    netBody_.Reset();
    // Init decides whether this net builds the cloth; Sync runs either way, told whether a build
    // happened.
    if (cloth_.Init(netIndex_, &model_)) {
        cloth_.Build();
        cloth_.Sync(true);
    } else {
        cloth_.Sync(false);
    }
    // Both exist before Place, which moves the collision body through FollowBody and hands
    // bottleIndex_ to DestroyBottleBody.
    collisionBody_ = CreateNetBody(netBody_.GetModelMatrix());
    bottleIndex_ = CreateBottle(this);
    Place();
}

tNet::~tNet()
{
    ReleaseBottle(bottleIndex_);
    delete collisionBody_;
    CNetCloth::DestroyShared();
}

void tNet::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "tNet", this);
    CAIObject::Archive(archive);
    XmlDump::CloseTag(archive);
}

void tNet::Reset()
{
    CAIObject::Reset();
    netBody_.Reset();
    // The body is reset before Place re-poses it; placed_ becomes 1, ending any slide.
    Place();
    stateCode_ = kNetStateCodeReset;
}

void tNet::ResetAll()
{
    CAIObject::ResetAll();
    netBody_.Reset();
    Place();
}

void tNet::ClearState()
{
    CAIObject::ClearState();
    // GetSnapshot may give null; the cloth is restored and its hit cleared regardless.
    if (NetClothSnapshot* snapshot = CNetCloth::GetSnapshot()) snapshot->header = NetClothHeader{};
    cloth_.Restore();
    cloth_.ClearHit();
}

void tNet::Place()
{
    placed_ = 1;
    // Heading pi turns the model frame, laid out for the positive end, round for net 0.
    const CAngle heading(netIndex_ == 0 ? ZK::Math::kPi : 0.0f);
    netBody_.SetFrom({0.0f, 0.0f, EndSign() * kNetEndZ});
    netBody_.SetHeading(heading);
    netBody_.SetFacing(heading);
    netBody_.SetSpeed(0.0f);
    netBody_.SetSpin(kZeroAngle);
    FollowBody();
    DestroyBottleBody(bottleIndex_);
}

void tNet::FollowBody()
{
    // Order matters: the model matrix feeds the collision body and the footprint, and the planes
    // are built from the footprint.
    netBody_.UpdateOrientation();
    netBody_.Update();
    if (collisionBody_) collisionBody_->SetTransform(netBody_.GetModelMatrix());
    BuildFootprint(netBody_.GetModelMatrix());
    BuildPlanes();
}

void tNet::Tick()
{
    if (!placed_) {
        SlideAndSpinDown(&netBody_);
        FollowBody();
    }
    // A marked cloth replays its header and counts a frame; once that leaves it unmarked it is
    // restored in the same tick.
    if (!cloth_.IsMarked()) return;
    cloth_.Replay(cloth_.MakeHeader());
    cloth_.CountFrame();
    if (!cloth_.IsMarked()) cloth_.Restore();
}

void tNet::BuildFootprint(const ZK::Math::Matrix44& transform)
{
    ZK::Math::Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::int32_t i = 0; i < kNetFootprintPoints; ++i) {
        const ZK::Math::Vector4 local{kNetFootprintLocal[i][0], 0.0f, kNetFootprintLocal[i][1], 1.0f};
        ZK::Math::Vector4::Transform(&local, &transform, &footprint_[i]);
        sum += footprint_[i];
    }
    // Plain mean of the 16 points; each w is 1, so the centre's w is 1.
    ZK::Math::Vector4::Scale(&sum, 1.0f / kNetFootprintPoints, &footprintCentre_);
}

void tNet::BuildPlanes()
{
    for (std::int32_t i = 0; i < kNetFootprintPoints; ++i) {
        const ZK::Math::Vector4& a = footprint_[i];
        const ZK::Math::Vector4& b = footprint_[(i + 1) % kNetFootprintPoints];
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float length = std::sqrt(ex * ex + ez * ez);
        // Unit normal (ez, -ex)/length with w = -(n . a). Edge (148, 24) to (141, 65): ex = -7, ez
        // = 41, length 41.6, n = (0.986, 0.168). A zero-length edge gets a zero plane.
        const float nx = length > 0.0f ? ez / length : 0.0f;
        const float nz = length > 0.0f ? -ex / length : 0.0f;
        edgePlanes_[i] = {nx, 0.0f, nz, -(nx * a.x + nz * a.z)};
    }
    // The net at the negative end is the one at the positive end turned
    // round: x and z mirrored, so the corners keep their winding.
    const float side = EndSign();
    // Mouth and box come only from constants and EndSign, not the body matrix, so a sliding net
    // leaves them in place.
    const float v = side * kNetMouthZ;
    const float corners[4][2] = {{-kGoalMouthHalfWidth, kGoalMouthTop},
                                 {kGoalMouthHalfWidth, kGoalMouthTop},
                                 {kGoalMouthHalfWidth, kGoalMouthBottom},
                                 {-kGoalMouthHalfWidth, kGoalMouthBottom}};
    for (int i = 0; i < 4; ++i) mouth_.corners[i] = {side * corners[i][0], corners[i][1], v};
    ZK::Math::Vector3 e0, e1, n;
    ZK::Math::Vector3::Sub(&mouth_.corners[1], &mouth_.corners[0], &e0);
    ZK::Math::Vector3::Sub(&mouth_.corners[2], &mouth_.corners[1], &e1);
    ZK::Math::Vector3::Cross3(&e0, &e1, &n);
    ZK::Math::Vector3::Normalize(&n, &mouth_.normal);
    // Half a depth behind the mouth: net 1 gets z = 4190 + 43.2 = 4233.2, so the box spans z 4190
    // to 4276.4 and y 0 to 96.
    interiorCentre_ = {0.0f, kNetInteriorMiddleY, v + side * kNetInteriorHalfExtents.z, 1.0f};
    interiorHalfExtents_ = kNetInteriorHalfExtents;
    boxShape_.centre = interiorCentre_;
    boxShape_.halfExtents = {kNetInteriorHalfExtents.x, kNetInteriorHalfExtents.y, kNetInteriorHalfExtents.z, 0.0f};
}

std::int32_t tNet::SegmentCrossesFootprint(const ZK::Math::Vector3& from, const ZK::Math::Vector3& to,
                                           bool closed) const
{
    const std::int32_t edges = closed ? kNetFootprintPoints - 1 : kNetFootprintPoints;
    const float dx = to.x - from.x, dz = to.z - from.z;
    for (std::int32_t i = 0; i < edges; ++i) {
        const ZK::Math::Vector4& a = footprint_[i];
        const ZK::Math::Vector4& b = footprint_[(i + 1) % kNetFootprintPoints];
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float denominator = CrossXZ(dx, dz, ex, ez);
        // Edges parallel to the segment are skipped, so overlap along an edge is never reported.
        if (denominator == 0.0f) continue;
        const float ax = a.x - from.x, az = a.z - from.z;
        // t runs along the segment and u along the edge; both in [0, 1], ends included, is a
        // crossing, and the lowest edge index wins, not the nearest crossing.
        const float t = CrossXZ(ax, az, ex, ez) / denominator;
        const float u = CrossXZ(ax, az, dx, dz) / denominator;
        if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f) return i;
    }
    return -1;
}

bool tNet::PointInFootprint(const ZK::Math::Vector3& point) const
{
    for (std::int32_t i = 0; i < kNetFootprintPoints; ++i) {
        const ZK::Math::Vector4& a = footprint_[i];
        const ZK::Math::Vector4& b = footprint_[(i + 1) % kNetFootprintPoints];
        if (CrossXZ(b.x - a.x, b.z - a.z, point.x - a.x, point.z - a.z) <= 0.0f) return false;
    }
    return true;
}

bool tNet::PuckEnteredGoal(const ZK::Math::Vector3& from, const ZK::Math::Vector3& to) const
{
    ZK::Math::Vector3 d = to;
    d -= from;
    float t = 0.0f;
    // Only motion against the mouth normal scores through the quad; a zero-length segment relies
    // on the box test alone.
    if (d != ZK::Math::Vector3{} && d.Dot(mouth_.normal) < 0.0f && Physics::SegmentHitsQuad(mouth_, from, d, &t))
        return true;
    const auto inBox = [this](const ZK::Math::Vector3& p) {
        return AbsF(p.x - interiorCentre_.x) <= interiorHalfExtents_.x &&
               AbsF(p.y - interiorCentre_.y) <= interiorHalfExtents_.y &&
               AbsF(p.z - interiorCentre_.z) <= interiorHalfExtents_.z;
    };
    // Bounds are inclusive: for net 1, (0, 10, 4200) is inside since 0 <= 105.6, 38 <= 48 and 33.2
    // <= 43.2.
    return inBox(from) || inBox(to);
}

bool tNet::TryDislodge(float impactSpeed)
{
    // AIRand is drawn only above 40, so slow hits leave the random sequence alone; a net already
    // knocked still answers true.
    if (impactSpeed > kNetDislodgeSpeed && AIRand(10, kNetSource) == 0) {
        netBody_.SetSpeed(kNetDislodgedSlide);
        netBody_.SetSpin(CAngle(kNetDislodgedSpin));
        placed_ = 0;
    }
    return placed_ == 0;
}

void tNet::CheckBottleHit()
{
    if (!placed_ || bottleIndex_ < 0 || !g_aiPuck) return;
    const ZK::Math::Vector3 bottle = GetBottlePosition(bottleIndex_);
    const ZK::Math::Vector3& puck = g_aiPuck->GetBody()->GetPosition();
    const ZK::Math::Vector4& v = impactVelocity_;
    // An impact velocity of (100, 0, 130) has length sqrt(26900), about 164, enough to launch.
    if (std::sqrt(puck.DistanceSquared(bottle)) < kNetBottleReach &&
        std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) >= kNetBottleImpact)
        LaunchBottle(bottleIndex_);
}

void tNet::Serialize(REPLAY::StreamWriter& writer) const
{
    const ZK::Math::Vector3& p = netBody_.GetPosition();
    // These floats go out in host layout, while the cloth words below are fixed little-endian.
    const float pose[4] = {p.x, p.y, p.z, netBody_.GetHeading().Value()};
    writer.Write(pose, sizeof(pose));
    WriteBottleReplay(bottleIndex_, writer);
    const NetClothHeader h = cloth_.MakeHeader();
    std::uint8_t bytes[kNetClothRecordSize] = {h.marked, h.row, h.column, 0};
    std::uint8_t* word = bytes + kNetClothWordsAt;
    // Signed words keep their bit pattern: -1 is stored as FF FF.
    for (const std::int16_t value : {h.kind, h.frame, h.time, h.net}) {
        StoreLE16(word, static_cast<std::uint16_t>(value));
        word += 2;
    }
    writer.Write(bytes, kNetClothRecordSize);
}

void tNet::Deserialize(REPLAY::StreamReader& reader)
{
    float pose[4] = {};
    reader.Read(pose, sizeof(pose));
    const ZK::Math::Vector3 p{pose[0], pose[1], pose[2]};
    const CAngle heading(pose[3]);
    // The skip must equal what WriteBottleReplay wrote, or the cloth record is misread.
    reader.Skip(kBottleReplayRecordSize);
    std::uint8_t bytes[kNetClothRecordSize] = {};
    reader.Read(bytes, kNetClothRecordSize);
    const auto word = [&bytes](int n) {
        return static_cast<std::int16_t>(LoadLE16(bytes + kNetClothWordsAt + 2 * n));
    };
    NetClothHeader h{};
    h.marked = bytes[0];
    h.row = bytes[1];
    h.column = bytes[2];
    h.kind = word(0);
    h.frame = word(1);
    h.time = word(2);
    h.net = word(3);
    // Applied without Place, so placed_ keeps its value; FollowBody rebuilds footprint and planes
    // before the cloth replays.
    netBody_.SetPosition(p);
    netBody_.SetHeading(heading);
    netBody_.SetFacing(heading);
    FollowBody();
    cloth_.Replay(h);
}
