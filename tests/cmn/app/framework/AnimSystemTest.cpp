// The animation system: the runtime it starts from its set-up block and
// stops again, the skeleton and bank tables with their slot limits, and the
// databases, each made once, the body database binding its motion set.
#include "file/manager/FileManagerFixture.h"

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimManager.h"
#include "cmn/anim/Database.h"
#include "cmn/app/framework/AnimSystem.h"
#include "cmn/app/framework/MotionSet.h"
#include "cmn/behaviour/Engine.h"
#include "support/AnimGraphBodies.h"
#include "support/CompactEngine.h"
#include "support/GuardedVorAllocator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ANIM::AnimSystem;

// Kind names for the motion set, equal to the state names in TwoStates.
constexpr const char* kTwoKinds[] = {"Idle", "Skate"};

// Two states with the names of the kinds, over one animation node.
animdb::Bytes TwoStates()
{
    // Three records: animation 10, and two states with ids 100 and 101 that point at it and are
    // named through the dictionary. The body database test expects RecordCount 3.
    return animdb::DatabaseWriter()
        .Dictionary({{100, "Idle"}, {101, "Skate"}})
        .Add({"Animation", 10, animdb::AnimationBody(0)})
        .Add({"State", 100, animdb::StateBody(true, 10), 0, "Idle"})
        .Add({"State", 101, animdb::StateBody(true, 10), 0, "Skate"})
        .Build();
}

// Each test starts with an engine running and a live system. set_ is made lazily and deleted
// before the system is destroyed.
class AnimSystemTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        ASSERT_TRUE(StartCompactEngine());
        // Saved before Create, which installs animMemory_ as the animation allocator, so TearDown
        // can check that Destroy puts the old one back.
        previous_ = GetAnimAllocator();
        ASSERT_NE(AnimSystem::Create(SetUpBlock()), nullptr);
    }
    void TearDown() override
    {
        delete set_;
        AnimSystem::Destroy();
        EXPECT_EQ(GetAnimAllocator(), previous_) << "the allocator before the system comes back";
        EXPECT_EQ(animMemory_.Live(), 0) << "animation memory left allocated";
        YOM::StopEngineCore();
        FileManagerTest::TearDown();
    }
    // The inner triple becomes the manager's node capacity 16, instance capacity 4 and vector
    // count 2, as the first test checks. animMemory_ is the allocator the system installs.
    ANIM::AnimSetUp SetUpBlock() { return {3, 2, {16, 4, 2}, 1, &animMemory_}; }
    ANIM::MotionSet& Set()
    {
        // Created on first use with kTwoKinds as its two kinds. TearDown deletes it.
        if (!set_) set_ = new ANIM::MotionSet(nullptr, 0, kTwoKinds, 2, "test", "Character", 1);
        return *set_;
    }
    // Blocks of files the file manager read whole.
    int LoadedFiles()
    {
        int count = 0;
        // rfind at 0 is a prefix test, so this counts live blocks whose names start with File::.
        for (const std::string& name : allocator_.LiveNames()) count += name.rfind("File::", 0) == 0;
        return count;
    }
    void MakeInstalled(const std::string& name, const animdb::Bytes& bytes)
    {
        // The system loads by bare file name, and the tests place files here for it to find.
        MakeFile("c/gamedata/" + name, std::string(bytes.begin(), bytes.end()));
    }

    GuardedVorAllocator animMemory_;
    VorAllocator* previous_ = nullptr;
    ANIM::MotionSet* set_ = nullptr;
};

TEST_F(AnimSystemTest, TheRuntimeGetsTheBlocksSizesFirstThirdSecond)
{
    EXPECT_EQ(GetAnimAllocator(), &animMemory_);
    AnimManager* manager = GetAnimManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->NodeCapacity(), 16);
    EXPECT_EQ(manager->InstanceCapacity(), 4);
    ASSERT_NE(manager->GetVectors(), nullptr);
    EXPECT_EQ(manager->GetVectors()->Count(), 2);
    EXPECT_EQ(AnimSystem::Instance()->FirstFreeBank(), 0);

    // The system is recreated afterwards so TearDown has one to destroy.
    AnimSystem::Destroy();
    EXPECT_EQ(AnimSystem::Instance(), nullptr);
    EXPECT_EQ(animMemory_.Live(), 0) << "the runtime's pools go with the system";
    ASSERT_NE(AnimSystem::Create(SetUpBlock()), nullptr);
}

TEST_F(AnimSystemTest, SkeletonsFillTheirSlotsAndAFourthIsRefused)
{
    // Four installed files of 64 zero bytes, one more than the table has slots.
    for (const char* file : {"bodyskel.qfm", "faceskel.qfm", "handskel.qfm", "extra.qfm"})
        MakeInstalled(file, animdb::Bytes(64, 0));
    AnimSystem& system = *AnimSystem::Instance();
    EXPECT_EQ(system.LoadSkeleton("absent.qfm", 14, 120, "absent"), nullptr);
    ANIM::SkeletonHolder* body = system.LoadSkeleton("bodyskel.qfm", 14, 120, "bodyskel");
    ANIM::SkeletonHolder* face = system.LoadSkeleton("faceskel.qfm", 14, 45, "faceskel");
    ANIM::SkeletonHolder* hand = system.LoadSkeleton("handskel.qfm", 14, 40, "handskel");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(body->GetSize(), 64u);
    EXPECT_EQ(body->GetBoneIndex("Head"), -1) << "a file that defines no rig gives a rig without bones";
    EXPECT_EQ(system.FindSkeleton(face), 1);
    EXPECT_EQ(system.LoadSkeleton("extra.qfm", 14, 40, "extra"), nullptr) << "three slots";
    EXPECT_EQ(system.FindSkeleton(nullptr), AnimSystem::kNoSlot);

    // Releasing frees slot 1, which the next load takes, and frees face's file, so three files
    // stay loaded.
    system.ReleaseSkeleton(face);
    EXPECT_EQ(system.FindSkeleton(face), AnimSystem::kNoSlot);
    ANIM::SkeletonHolder* extra = system.LoadSkeleton("extra.qfm", 14, 40, "extra");
    EXPECT_EQ(system.FindSkeleton(extra), 1) << "the freed slot";
    EXPECT_EQ(LoadedFiles(), 3);
    system.ReleaseAllSkeletons();
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(system.GetSkeleton(slot), nullptr);
    EXPECT_EQ(LoadedFiles(), 0) << "every skeleton file is freed";
}

TEST_F(AnimSystemTest, ABankWithoutDataOnlyAnswersItsSlot)
{
    AnimSystem& system = *AnimSystem::Instance();
    unsigned char data[16] = {};
    // Null data or a zero size loads nothing and reports slot 0, which still holds no bank.
    EXPECT_EQ(system.LoadBank(nullptr, 16), 0);
    EXPECT_EQ(system.LoadBank(data, 0), 0);
    EXPECT_EQ(system.GetBank(0), nullptr);
    EXPECT_EQ(system.LoadBankFile("absent.qfm"), 0) << "a bank file that cannot be read loads nothing";
    EXPECT_EQ(system.FirstFreeBank(), 0);
    EXPECT_EQ(system.GetBank(AnimSystem::kNoSlot), nullptr);
}

TEST_F(AnimSystemTest, EachDatabaseIsMadeOnceAndOnlyTheBodyBindsTheSet)
{
    MakeInstalled("QOR.zdb", TwoStates());
    MakeInstalled("QORFace.zdb", TwoStates());
    AnimSystem& system = *AnimSystem::Instance();
    EXPECT_EQ(system.LoadBodyDatabase("QOR.zdb", nullptr), nullptr) << "no set, no database";
    // An absent file gives no database even when a set is passed.
    EXPECT_EQ(system.LoadFaceDatabase("absent.zdb", &Set()), nullptr);

    Dravo::Database* face = system.LoadFaceDatabase("QORFace.zdb", &Set());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(Set().GetDatabase(), nullptr) << "the face database binds nothing";
    Dravo::Database* body = system.LoadBodyDatabase("QOR.zdb", &Set());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->RecordCount(), 3);
    EXPECT_EQ(Set().GetDatabase(), body);
    // The lookup by the lowercase name skate finds the state named Skate.
    ASSERT_NE(Set().FindMotion("skate"), nullptr);
    EXPECT_EQ(Set().FindMotion("skate")->GetId(), 101u);
    EXPECT_EQ(system.LoadBodyDatabase("QORFace.zdb", &Set()), body) << "a second load returns the first";
    const animdb::Bytes image = TwoStates();
    // Loading from memory also returns the database already made.
    EXPECT_EQ(system.LoadBodyDatabaseFrom(image.data(), static_cast<std::uint32_t>(image.size()), &Set()), body);

    // Only the two database files are held.
    EXPECT_EQ(LoadedFiles(), 2);
    system.FreeDatabaseFiles();
    EXPECT_EQ(LoadedFiles(), 0) << "the database files are freed";
    EXPECT_NE(body->FindRecordById(100), nullptr) << "the records outlive their file";
    // Registering and then unloading leaves both database slots empty.
    system.RegisterDatabases();
    system.UnloadDatabases();
    EXPECT_EQ(system.GetDatabase(AnimSystem::kBodyDatabase), nullptr);
    EXPECT_EQ(system.GetDatabase(AnimSystem::kFaceDatabase), nullptr);
}

} // namespace
