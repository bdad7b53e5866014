// The anchor evaluator over a small rig: the evaluation step moving its
// anchor by the root motion, the apply step's skinning matrices, and its
// replay record of the trajectory sample followed by the channel list.
#include "cmn/anim/AnimControllerFixture.h"

#include "cmn/anim/zkgl/Pose.h"
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/replay/AnchorEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// MakeCharacter builds rig_ and database_. The evaluator is made over that rig, its pose matrices
// and the database, and is reset before the fixture is torn down.
class AnchorEvaluators : public AnimControllerFixture {
protected:
    void SetUp() override
    {
        AnimControllerFixture::SetUp();
        MakeCharacter();
        evaluator_ = std::make_unique<ANIM::AnchorEvaluator>(rig_, rig_.GetPoseMatrices(), database_);
    }
    void TearDown() override
    {
        // The controller gives its slots and rows back to the rig first.
        evaluator_.reset();
        AnimControllerFixture::TearDown();
    }

    // The state player's output of this update.
    void Play(std::initializer_list<AnimNodeRecord*> nodes)
    {
        // The list is cleared and then refilled with pointers, so the node records must stay alive
        // until the next Update has read them.
        AnimBlendOutput& output = evaluator_->GetController().GetBlendOutput();
        output.nodes.count = 0;
        for (AnimNodeRecord* node : nodes) output.nodes.Append(node);
    }
    std::vector<std::uint8_t> RecordFrame()
    {
        // The 0xEB fill shows any byte the writer skipped; the frame is then cut back to Written.
        std::vector<std::uint8_t> frame(100, 0xEB);
        REPLAY::StreamWriter writer(frame.data(), frame.data() + frame.size());
        evaluator_->RecordReplay(writer);
        frame.resize(static_cast<std::size_t>(writer.Written()));
        return frame;
    }
    std::array<float, 3> MatrixTranslation(int bone) const
    {
        // The translation is read from the matrix's fourth row.
        const ZK::Math::Matrix44& m = rig_.GetPoseMatrices()[bone];
        return {m.m[3][0], m.m[3][1], m.m[3][2]};
    }
    const ZkglAnim::Pose* CurrentRow() const { return evaluator_->GetController().GetCurrentRow(); }

    std::unique_ptr<ANIM::AnchorEvaluator> evaluator_;
};

TEST_F(AnchorEvaluators, EachEvaluationMovesTheAnchorOnByTheRootMotionAndKeepsTheChannels)
{
    const ReplayAnchorController& controller = evaluator_->GetController();
    EXPECT_EQ(controller.GetRig(), &rig_);
    EXPECT_EQ(controller.GetMatrices(), rig_.GetPoseMatrices());
    // The controller shares the evaluator's rig and matrices, and its anchor position points into
    // the evaluator's own position storage, so updates move the evaluator.
    EXPECT_EQ(controller.GetAnchorPosition(), &evaluator_->GetPosition().x) << "the anchor is the evaluator's own";

    // "stand" travels 2 along z over its clip: half of it is 1.
    AnimNodeRecord stand = Leaf(10, 1.0f, 0.0f, 0.5f);
    // An update moves the anchor over the part of the clip from timeFraction to parameterFraction:
    // 0 to 0.5 of a clip that travels 2 along z gives z = 1.
    Play({&stand});
    evaluator_->Update();
    EXPECT_NEAR(evaluator_->GetPosition().z, 1.0f, 1e-5f);
    EXPECT_EQ(evaluator_->GetPosition().w, 1.0f);
    // The anchor bone's translation in the current row is the anchor position itself.
    EXPECT_EQ(Translation(CurrentRow(), controller.GetAnchorBone()), (std::array<float, 3>{0.0f, 0.0f, evaluator_->GetPosition().z}));
    EXPECT_EQ(Translation(CurrentRow(), 1), (std::array<float, 3>{0.0f, 1.0f, 0.0f})) << "the pose of \"stand\"";
    ASSERT_EQ(controller.GetActiveCount(), 1);
    EXPECT_EQ(controller.GetChannel(0).animation, database_.FindHandle(10));
    EXPECT_EQ(controller.GetChannel(0).combinedWeight, 1.0f) << "at the blend weight 1.0";

    // The next update travels from where the last one left the anchor.
    stand.timeFraction = 0.5f;
    stand.parameterFraction = 1.0f;
    evaluator_->Update();
    EXPECT_NEAR(evaluator_->GetPosition().z, 2.0f, 1e-5f);
    EXPECT_EQ(controller.GetSlotsInUse(), 1) << "the same clip keeps its slot";
}

TEST_F(AnchorEvaluators, TheApplyStepGivesSkinningMatricesAndConvertsAgainOnlyAfterAnEvaluation)
{
    AnimNodeRecord stand = Leaf(10, 1.0f, 0.0f, 0.5f);
    Play({&stand});
    evaluator_->Update();
    // PostUpdate turns the current row into skinning matrices, as the row mode then shows.
    evaluator_->PostUpdate(nullptr, nullptr);
    const ReplayAnchorController& controller = evaluator_->GetController();
    EXPECT_EQ(controller.GetRowMode(controller.GetCurrentRowIndex()), AnimAnchorController::kRowSkinning);
    const std::array<float, 3> head = MatrixTranslation(2);
    EXPECT_NEAR(head[0], 0.0f, 1e-5f);
    EXPECT_NEAR(head[1], 2.0f, 1e-5f) << "two bones of 1 up";
    EXPECT_NEAR(head[2], 1.0f, 1e-5f) << "carried by the anchor";

    // A value written by hand into a matrix is kept, because no evaluation has happened since the
    // last conversion.
    rig_.GetPoseMatrices()[2].m[3][0] = 99.0f;
    evaluator_->PostUpdate(nullptr, nullptr);
    EXPECT_EQ(MatrixTranslation(2)[0], 99.0f) << "nothing changed, nothing converted";

    // A new Update marks the row for conversion, and the next PostUpdate overwrites the 99.
    evaluator_->Update();
    evaluator_->PostUpdate(nullptr, nullptr);
    EXPECT_NEAR(MatrixTranslation(2)[0], 0.0f, 1e-5f);
}

TEST_F(AnchorEvaluators, AFrameHoldsTheSampleThenTheChannelsAndPlaysBothBack)
{
    AnimNodeRecord stand = Leaf(10, 0.25f, 0.0f, 0.5f);
    // The weights 0.25 and 0.75 go into the channel record, and it is read back in the playback
    // below.
    AnimNodeRecord reach = Leaf(11, 0.75f, 0.0f, 0.5f);
    Play({&stand, &reach});
    evaluator_->Update();
    const std::array<float, 3> recordedHips = Translation(CurrentRow(), 1);
    const ZK::Math::Vector4 positionA = evaluator_->GetPosition();
    const float turnA = evaluator_->GetOrientation().w;
    const std::vector<std::uint8_t> a = RecordFrame();
    // Two channels take a 17-byte channel record (count byte plus 2 x 8, padded to 17), which
    // comes after the fixed-size trajectory sample.
    ASSERT_EQ(a.size(), static_cast<std::size_t>(ANIM::kTrajectorySampleSize + 17));
    EXPECT_EQ(a[ANIM::kTrajectorySampleSize], 2) << "the channel count follows the sample";

    // Clip 12 appears only in frame B, which therefore holds three channels and a 25-byte channel
    // record.
    AnimNodeRecord lost = Leaf(12, 1.0f, 0.0f, 0.5f);
    stand.timeFraction = 0.5f;
    stand.parameterFraction = 1.0f;
    Play({&stand, &reach, &lost});
    evaluator_->Update();
    const ZK::Math::Vector4 positionB = evaluator_->GetPosition();
    const float turnB = evaluator_->GetOrientation().w;
    const std::vector<std::uint8_t> b = RecordFrame();
    ASSERT_EQ(b.size(), static_cast<std::size_t>(ANIM::kTrajectorySampleSize + 25));

    REPLAY::StreamReader readerA(a.data(), a.data() + a.size());
    REPLAY::StreamReader readerB(b.data(), b.data() + b.size());
    ZK::Math::Vector4 position;
    ZK::Math::Quaternion orientation;
    // PlayReplay reads both frames and blends the trajectory samples for the position and
    // orientation it returns.
    evaluator_->PlayReplay(readerA, readerB, 0.5f, &position, &orientation);
    EXPECT_EQ(readerA.Consumed(), static_cast<int>(a.size()));
    EXPECT_EQ(readerB.Consumed(), static_cast<int>(b.size()));
    // Halfway, within the sample's quarter units.
    EXPECT_NEAR(position.x, 0.5f * (positionA.x + positionB.x), 0.125f);
    EXPECT_NEAR(position.z, 0.5f * (positionA.z + positionB.z), 0.125f);
    EXPECT_LT(orientation.w, std::max(turnA, turnB));
    EXPECT_GT(orientation.w, std::min(turnA, turnB));
    const ReplayAnchorController& controller = evaluator_->GetController();
    ASSERT_EQ(controller.GetActiveCount(), 5) << "frame A's two channels, then frame B's three";
    // Frame A's second channel (weight 0.75) is scaled by 1 - 0.5, which gives 0.375.
    EXPECT_NEAR(controller.GetChannel(1).combinedWeight, 0.375f, 1e-4f);
    // Channel 4 is frame B's third channel, clip 12.
    EXPECT_EQ(controller.GetChannel(4).animation, database_.FindHandle(12));

    // Frame A alone, evaluated as the channels say, gives the recorded pose.
    readerA = REPLAY::StreamReader(a.data(), a.data() + a.size());
    readerB = REPLAY::StreamReader(b.data(), b.data() + b.size());
    // At blend 0 only frame A's two channels remain.
    evaluator_->PlayReplay(readerA, readerB, 0.0f, &position, &orientation);
    ASSERT_EQ(controller.GetActiveCount(), 2);
    AnimBlendOutput replayed{};
    std::vector<AnimNodeRecord> channels{controller.GetChannel(0), controller.GetChannel(1)};
    for (AnimNodeRecord& channel : channels) replayed.nodes.Append(&channel);
    // Evaluating the replayed channels through the ordinary blend path, with slots managed, should
    // rebuild the recorded pose to within the weight and fraction quantisation.
    evaluator_->GetController().UpdateFromBlendOutput(replayed, &position.x, &orientation.x, nullptr, nullptr,
                                                      AnimAnchorController::kManageSlots);
    const std::array<float, 3> shownHips = Translation(CurrentRow(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shownHips[i], recordedHips[i], 1e-4f) << "component " << i;

    // Skipping passes over both parts of each frame.
    for (const std::vector<std::uint8_t>* frame : {&a, &b}) {
        // SkipReplay has to consume the sample and the whole channel record, padding included.
        REPLAY::StreamReader reader(frame->data(), frame->data() + frame->size());
        evaluator_->SkipReplay(reader);
        EXPECT_EQ(reader.Consumed(), static_cast<int>(frame->size()));
    }
}

} // namespace
