// Raw animations bound by their dictionary names to the animation objects of
// banks in the graphics runtime, through the bank handler: unbound until the
// banks exist, bound by instantiation, released on unbinding; and their
// frame counts, rates and trajectories.
#include "AnimDatabaseFixture.h"

#include "AnimationBankImage.h"

#include "cmn/anim/AnimBankHandler.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/Trajectory.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeName.h"
#include "support/LowMemoryAllocator.h"

#include <algorithm>

namespace {

using animdb::Body;
using animdb::DatabaseWriter;

// A clip body: the given frame count, 60 frames per second, and a keyed 2D trajectory block with
// two keys.
Body ClipBody(float frames)
{
    return Body().Float(frames).Float(60).Keyed2DTrajectory(1, 1, 10, {{0, 0, 0, 0}, {32767, 5, 5, 0}});
}

// Starts the graphics runtime with the animation type parsed. Registers the record classes so Load
// can build RawAnimation records, and installs handler_ as the bank handler that binding goes
// through.
class RawAnimations : public AnimDatabaseTest {
protected:
    void SetUp() override
    {
        AnimDatabaseTest::SetUp();
        ZkglCore::RegisterStartupData();
        ZkglCore::Runtime::SetDeferFrames(0);
        ZkglCore::Runtime::SetMoveCallback(nullptr);
        ASSERT_EQ(ZkglCore::Runtime::Startup(), ZkglCore::kResultOk);
        ASSERT_EQ(ZkglCore::GetTypeRegistry()->ParseText(animbank::kAnimationType), ZkglCore::kResultOk);
        Dravo::Database::RegisterGlobalObjects(database_);
        Dravo::SetBankHandler(&handler_);
    }
    void TearDown() override
    {
        // Teardown runs in reverse order. The handler is detached before the records are cleared
        // and before it is closed. The bank, allocated from the runtime, is freed before the
        // runtime shuts down.
        Dravo::SetBankHandler(nullptr);
        database_.Clear();
        handler_.Close();
        // Set only once a test has called GiveBank.
        if (bank_) ZkglCore::Free(bank_, bankSize_);
        EXPECT_EQ(ZkglCore::Runtime::Shutdown(), ZkglCore::kResultOk);
        ZkglCore::ReleaseStartupData();
        AnimDatabaseTest::TearDown();
    }

    // Gives the handler a bank in memory that exports the names.
    void GiveBank(const std::vector<const char*>& animations)
    {
        // The image exports the given names and is built against the registry that holds the
        // parsed animation type. It is then copied into memory from the runtime's allocator.
        const std::vector<std::uint8_t> image = animbank::Image(ZkglCore::GetTypeRegistry(), animations);
        bankSize_ = static_cast<int>(image.size());
        bank_ = static_cast<std::uint8_t*>(ZkglCore::Allocate(bankSize_, 16, 0, 0));
        std::copy(image.begin(), image.end(), bank_);
        ASSERT_EQ(handler_.SetBank(bank_), ZkglCore::kResultOk);
    }
    const Dravo::RawAnimation* Clip(std::uint32_t id) const
    {
        // The cast assumes the id belongs to a RawAnimation record, as it does for each id these
        // tests load.
        return static_cast<const Dravo::RawAnimation*>(database_.FindRecordById(id));
    }

    ScopedLowMemory memory_;
    ::AnimBankHandler handler_;
    std::uint8_t* bank_ = nullptr;
    int bankSize_ = 0;
};

} // namespace

TEST_F(RawAnimations, ClipsReadBeforeTheirBankAreBoundByInstantiation)
{
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Dictionary({{2, "skate_fwd"}, {3, "glide"}, {4, "missing"}})
                         .Add({"RawAnimation", 2, ClipBody(30)})
                         .Add({"RawAnimation", 3, ClipBody(12)})
                         .Add({"RawAnimation", 4, ClipBody(8)})
                         .Add({"RawAnimation", 5, ClipBody(9)})
                         .Build()));
    // Kind 19 counts all four clips, including the one with no dictionary name.
    EXPECT_EQ(database_.CountByKind(19, nullptr), 4);
    for (std::uint32_t id = 2; id <= 5; ++id) {
        ASSERT_NE(Clip(id), nullptr) << id;
        EXPECT_EQ(Clip(id)->GetAnimation(), nullptr) << "no bank yet: " << id;
    }
    GiveBank({"skate_fwd", "glide"});
    // Binding looks up each clip's dictionary name in the bank. skate_fwd and glide are exported,
    // missing is not, and clip 5 has no name.
    Dravo::Database::InstantiateKind19Records(&database_);
    const void* skate = Clip(2)->GetAnimation();
    EXPECT_TRUE(animbank::HoldsTheRecord(skate));
    EXPECT_TRUE(animbank::HoldsTheRecord(Clip(3)->GetAnimation()));
    EXPECT_NE(Clip(3)->GetAnimation(), skate);
    EXPECT_EQ(Clip(4)->GetAnimation(), nullptr) << "a name no bank exports";
    EXPECT_EQ(Clip(5)->GetAnimation(), nullptr) << "a clip without a dictionary name";
    Dravo::Database::InstantiateKind19Records(&database_);
    EXPECT_EQ(Clip(2)->GetAnimation(), skate) << "binding again finds the same object";
    // A null database is passed here without failing the test.
    Dravo::Database::InstantiateKind19Records(nullptr);

    // Unbinding releases each clip's object and leaves it null.
    Dravo::UnbindRawAnimations(&database_);
    EXPECT_EQ(Clip(2)->GetAnimation(), nullptr);
    EXPECT_EQ(Clip(3)->GetAnimation(), nullptr);
    Dravo::UnbindRawAnimations(nullptr);
}

TEST_F(RawAnimations, AClipReadOnceItsBankExistsIsBoundAtOnce)
{
    GiveBank({"glide"});
    // With the bank already given, reading the clip binds it without a separate instantiation.
    ASSERT_TRUE(Load(DatabaseWriter().Dictionary({{7, "glide"}}).Add({"RawAnimation", 7, ClipBody(12)}).Build()));
    ASSERT_NE(Clip(7), nullptr);
    EXPECT_TRUE(animbank::HoldsTheRecord(Clip(7)->GetAnimation()));
    Dravo::SetBankHandler(nullptr);
    // With no handler, instantiation clears even a clip that was bound.
    Dravo::Database::InstantiateKind19Records(&database_);
    EXPECT_EQ(Clip(7)->GetAnimation(), nullptr) << "without a handler nothing is bound";
}

TEST_F(RawAnimations, ClipsKeepTheirFramesRateAndTrajectory)
{
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"RawAnimation", 2, ClipBody(30)})
                         .Add({"RawAnimation", 3, Body().Float(12).Float(30).String("#TJS").Int32(9)})
                         .Add({"RawAnimation", 4, ClipBody(8)})
                         .Build()));
    ASSERT_NE(Clip(2), nullptr);
    EXPECT_STREQ(Clip(2)->GetClassName(), "RawAnimation");
    EXPECT_EQ(Clip(2)->GetFrameCount(), 30.0f);
    EXPECT_EQ(Clip(2)->GetFramesPerSecond(), 60.0f);
    ASSERT_NE(Clip(2)->GetTrajectory(), nullptr);
    EXPECT_EQ(Clip(2)->GetTrajectory()->GetKind(), Dravo::Trajectory::kKindKeyed2D);
    ASSERT_NE(Clip(3), nullptr);
    EXPECT_EQ(Clip(3)->GetFramesPerSecond(), 30.0f);
    EXPECT_EQ(Clip(3)->GetTrajectory(), nullptr) << "a bad block leaves the clip without root motion";
    ASSERT_NE(Clip(4), nullptr) << "the stream goes on after the bad block";
    EXPECT_EQ(Clip(4)->GetFrameCount(), 8.0f);
}
