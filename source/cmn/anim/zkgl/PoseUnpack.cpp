// Pose unpacking: the two tables of 24 routines that expand the packed
// channel runs of a pose into scale-rotation-translation triples or matrices,
// and the walk over the runs, whole or through a mask's run selections.
#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/Pose.h"

#include "cmn/core/math/Quaternion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace ZkglAnim {

namespace {

using ZK::Math::Matrix44;
using ZK::Math::Quaternion;
using ZK::Math::Vector3;

// The two streams a run reads: the pose data and the map's constant data.
struct RunStreams {
    const float* pose;
    const float* constants;
};

// What every routine receives besides the streams and the output: the run
// code's constant-source bits, the run's bone count, and for the sub-range
// routines the first bone within the run and the bone count to write.
struct RunArgs {
    int constantBits;
    int bones;
    int start;
    int count;
};

template <typename Element>
using UnpackRoutine = void (*)(const RunArgs& args, RunStreams& streams, Element*& out);

// Where the run's block of each present component starts; each block is
// four floats per bone, scales before rotations before translations in the
// stream that holds them. Advances both streams past the run.
struct RunBlocks {
    const float* component[3];
};

template <int Presence>
RunBlocks TakeBlocks(const RunArgs& args, RunStreams& streams)
{
    RunBlocks blocks{};
    for (int c = 0; c < 3; ++c) {
        if (!(Presence & (1 << c))) continue;
        const float*& stream = (args.constantBits & (1 << c)) ? streams.constants : streams.pose;
        blocks.component[c] = stream;
        stream += 4 * args.bones;
    }
    return blocks;
}

template <int Presence>
void WriteElement(const RunBlocks& blocks, int bone, Sqt& out)
{
    float* outs[3] = {out.scale, out.rotation, out.translation};
    const float* identity[3] = {Sqt::kIdentity.scale, Sqt::kIdentity.rotation, Sqt::kIdentity.translation};
    for (int c = 0; c < 3; ++c) {
        const float* from = (Presence & (1 << c)) ? blocks.component[c] + 4 * bone : identity[c];
        std::memcpy(outs[c], from, 4 * sizeof(float));
    }
}

template <int Presence>
void WriteElement(const RunBlocks& blocks, int bone, Matrix44& out)
{
    Vector3 scale{};
    Quaternion rotation{};
    Vector3 translation{};
    if constexpr ((Presence & kRunScale) != 0) std::memcpy(&scale, blocks.component[0] + 4 * bone, sizeof scale);
    if constexpr ((Presence & kRunRotation) != 0) {
        std::memcpy(&rotation, blocks.component[1] + 4 * bone, sizeof rotation);
    }
    if constexpr ((Presence & kRunTranslation) != 0) {
        std::memcpy(&translation, blocks.component[2] + 4 * bone, sizeof translation);
    }
    if constexpr (Presence == 0) Matrix44::SetIdentity(&out);
    if constexpr (Presence == kRunScale) Matrix44::MakeScale(&scale, &out);
    if constexpr (Presence == kRunRotation) Quaternion::ToMatrix44(&rotation, &out);
    if constexpr (Presence == (kRunScale | kRunRotation)) Matrix44::ComposeScaleRotation(&scale, &rotation, &out);
    if constexpr (Presence == kRunTranslation) Matrix44::MakeTranslation(&translation, &out);
    if constexpr (Presence == (kRunScale | kRunTranslation)) Matrix44::MakeScaleTranslation(&scale, &translation, &out);
    if constexpr (Presence == (kRunRotation | kRunTranslation)) {
        Matrix44::ComposeRotationTranslation(&rotation, &translation, &out);
    }
    if constexpr (Presence == 7) Matrix44::Compose(&scale, &rotation, &translation, &out);
}

template <int Presence, typename Element>
void WriteAllBones(const RunArgs& args, RunStreams& streams, Element*& out)
{
    const RunBlocks blocks = TakeBlocks<Presence>(args, streams);
    for (int i = 0; i < args.bones; ++i) WriteElement<Presence>(blocks, i, out[i]);
    out += args.bones;
}

template <int Presence, typename Element>
void WriteBoneRange(const RunArgs& args, RunStreams& streams, Element*& out)
{
    const RunBlocks blocks = TakeBlocks<Presence>(args, streams);
    const int end = std::min(args.start + args.count, args.bones);
    for (int i = args.start; i < end; ++i) WriteElement<Presence>(blocks, i, out[i]);
    out += args.bones;
}

template <int Presence, typename Element>
void SkipRun(const RunArgs& args, RunStreams& streams, Element*& out)
{
    TakeBlocks<Presence>(args, streams);
    out += args.bones;
}

enum Family { kFamilyAll, kFamilyRange, kFamilySkip };

template <typename Element, Family F, int... Presence>
constexpr std::array<UnpackRoutine<Element>, 8> MakeFamily(std::integer_sequence<int, Presence...>)
{
    if constexpr (F == kFamilyAll) return {WriteAllBones<Presence, Element>...};
    if constexpr (F == kFamilyRange) return {WriteBoneRange<Presence, Element>...};
    if constexpr (F == kFamilySkip) return {SkipRun<Presence, Element>...};
}

template <typename Element, Family First, Family Second, Family Third>
constexpr std::array<UnpackRoutine<Element>, 24> MakeUnpackTable()
{
    constexpr auto presences = std::make_integer_sequence<int, 8>();
    const auto a = MakeFamily<Element, First>(presences);
    const auto b = MakeFamily<Element, Second>(presences);
    const auto c = MakeFamily<Element, Third>(presences);
    std::array<UnpackRoutine<Element>, 24> table{};
    for (int i = 0; i < 8; ++i) {
        table[i] = a[i];
        table[8 + i] = b[i];
        table[16 + i] = c[i];
    }
    return table;
}

// The SQT table: write all, write a sub-range, skip; the matrix table: write
// all, skip, write a sub-range.
constexpr auto kSqtRoutines = MakeUnpackTable<Sqt, kFamilyAll, kFamilyRange, kFamilySkip>();
constexpr auto kMatrixRoutines = MakeUnpackTable<Matrix44, kFamilyAll, kFamilySkip, kFamilyRange>();

// Where each family starts in a table.
struct FamilyBases {
    int all, range, skip;
};

constexpr FamilyBases kSqtFamilies{0, 8, 16};
constexpr FamilyBases kMatrixFamilies{0, 16, 8};

// Walks the runs of the pose's map; with a mask only the bones of its run
// selections (list 4) are written, every selection naming a run reading the
// run from its start. False when a run reaches past the pose data, the
// constant data or the map's bones.
template <typename Element>
bool UnpackRuns(const Pose& pose, const DofMask* mask, const std::array<UnpackRoutine<Element>, 24>& table,
                const FamilyBases& families, Element* out)
{
    const PoseDofMap* map = pose.Map();
    if (!map) return false;
    RunStreams streams{pose.Data(), map->constants.Get()};
    int poseLeft = pose.FloatCount();
    int constantsLeft = map->constantCount;
    int bonesLeft = map->boneCount;
    const DofRange* selections = nullptr;
    int selectionCount = 0;
    if (mask) mask->GetList(kListRuns, &selections, &selectionCount);
    int cursor = 0;
    for (int run = 0; run < map->runCount; ++run) {
        const std::uint16_t code = map->runCodes.Get()[run];
        const int presence = RunPresence(code);
        const RunArgs args{RunConstantBits(code), RunBoneCount(code), 0, 0};
        const int poseFloats = 4 * args.bones * std::popcount(static_cast<unsigned>(presence & ~args.constantBits));
        const int constantFloats = 4 * args.bones * std::popcount(static_cast<unsigned>(presence & args.constantBits));
        if (args.bones > bonesLeft || poseFloats > poseLeft || constantFloats > constantsLeft) return false;
        bonesLeft -= args.bones;
        poseLeft -= poseFloats;
        constantsLeft -= constantFloats;
        if (!mask) {
            table[families.all + presence](args, streams, out);
            continue;
        }
        while (cursor < selectionCount && selections[cursor].start < run) ++cursor;
        if (cursor == selectionCount || selections[cursor].start != run) {
            table[families.skip + presence](args, streams, out);
            continue;
        }
        RunStreams after = streams;
        Element* outAfter = out;
        for (; cursor < selectionCount && selections[cursor].start == run; ++cursor) {
            const RunArgs selected{args.constantBits, args.bones, selections[cursor].Flags(), selections[cursor].Count()};
            after = streams;
            outAfter = out;
            table[families.range + presence](selected, after, outAfter);
        }
        streams = after;
        out = outAfter;
    }
    return true;
}

} // namespace

bool Pose::UnpackSqt(Sqt* out) const { return UnpackRuns(*this, nullptr, kSqtRoutines, kSqtFamilies, out); }

bool Pose::UnpackSqtMasked(const DofMask& mask, Sqt* out) const
{
    return UnpackRuns(*this, &mask, kSqtRoutines, kSqtFamilies, out);
}

bool Pose::UnpackMatrices(Matrix44* out) const { return UnpackRuns(*this, nullptr, kMatrixRoutines, kMatrixFamilies, out); }

bool Pose::UnpackMatricesMasked(const DofMask& mask, Matrix44* out) const
{
    return UnpackRuns(*this, &mask, kMatrixRoutines, kMatrixFamilies, out);
}

} // namespace ZkglAnim
