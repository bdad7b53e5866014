// The record classes of the program in the kind table and the global list,
// asset groups and animation banks, state preview records with their lists,
// and project records with the animation manager's project.
#include "AnimDatabaseFixture.h"

#include "cmn/anim/AnimationBank.h"
#include "cmn/anim/MemoryStream.h"
#include "cmn/anim/Project.h"
#include "cmn/anim/StatePreviewRecord.h"

#include <cmath>
#include <iterator>

namespace {

using animdb::Body;
using animdb::DatabaseWriter;

// π as a float, the second value of the first project.
constexpr float kRecordsPi = 3.1415927f;

// A preview body: three (number, value) pairs, a flag, the entry count, then for each entry a
// state handle with id 10 + i, the value 0.25 × i and the handle list {1, 2}. For example, entry 1
// is handle 11 with 0.25.
Body PreviewBody(std::int32_t entries)
{
    Body body = Body().Int32(1).Float(0.5f).Int32(2).Float(1.5f).Int32(3).Float(2.5f).Bool(true).Int32(entries);
    for (std::int32_t i = 0; i < entries; ++i)
        body.Handle(static_cast<std::uint32_t>(10 + i)).Float(0.25f * static_cast<float>(i)).HandleList({1, 2});
    return body;
}

} // namespace

TEST_F(AnimDatabaseTest, TheProgramsClassesRegisterInTheKindTableOrder)
{
    Dravo::Database::RegisterGlobalObjects(database_);
    const char* const keys[] = {"Animation", "Conductor", "Event", "Constant", "State", "Transition", "Connection",
                                "EventType", "AnimationBank", "RawAnimation", "RawTrackRecord", "TrackRecord",
                                "EventTrackRecord", "StatePreviewRecord", "VariableScriptRecord", "BoneEventRecord",
                                "Project", "ScriptRecord", "ScriptCurveRecord", "ActorsInfo"};
    const char* const sharedNumberKeys[] = {"LinearChooserRecord", "BiLinearChooserRecord", "AngleChooserRecord",
                                            "BranchChooserRecord", "IDChooserRecord", "CheckChooserRecord",
                                            "GroupChooser", "IndexChooserRecord", "TimeWarperRecord",
                                            "FaceMoveWarperRecord", "ScriptActorRecord", "ScriptCameraRecord",
                                            "Script3DObjectRecord", "ScriptObjectRecord", "ScriptConstraintRecord"};
    // 20 classes with their own kind and 15 that share a number, 35 in all.
    constexpr std::int32_t kClasses = std::size(keys) + std::size(sharedNumberKeys);
    static_assert(kClasses == 35, "every record class of the program");
    ASSERT_EQ(database_.ClassCount(), kClasses);
    EXPECT_EQ(Dravo::GlobalClassCount(), kClasses);
    for (const char* key : keys) {
        const Dravo::RecordClass* found = Dravo::FindClassByName(key);
        ASSERT_NE(found, nullptr) << key;
        // A class in the first list is the one its own kind number finds.
        EXPECT_EQ(Dravo::GetClassByKind(found->GetKind()), found) << key;
    }
    for (const char* key : sharedNumberKeys) {
        const Dravo::RecordClass* found = Dravo::FindClassByName(key);
        ASSERT_NE(found, nullptr) << key;
        // For these classes the kind lookup gives a different class or none, so only the name
        // reaches them.
        EXPECT_NE(Dravo::GetClassByKind(found->GetKind()), found) << key << " is found by name only";
    }
    // Kind 18 is the AnimationBank class, while records of that class carry kind 17.
    EXPECT_EQ(Dravo::GetClassByKind(18)->GetName(), std::string("AnimationBank"));
    EXPECT_EQ(Dravo::GetClassByKind(28), nullptr) << "script objects are found by name only";
    EXPECT_EQ(Dravo::GetClassByKind(31), nullptr);
    EXPECT_EQ(Dravo::GetClassByKind(-1), nullptr);
    // Registering again doubles the global list to 70, but the database stops at its class
    // capacity. Name lookup still finds the first registration.
    Dravo::Database::RegisterGlobalObjects(database_);
    EXPECT_EQ(database_.ClassCount(), Dravo::Database::kClassCapacity) << "the second registration fills the room";
    EXPECT_EQ(Dravo::GlobalClassCount(), 2 * kClasses);
    EXPECT_EQ(Dravo::FindClassByName("Project"), Dravo::GetClassByKind(26)) << "the first registration is found";
}

TEST_F(AnimDatabaseTest, AnimationBanksAreAssetGroupsOfKindSeventeen)
{
    Dravo::Database::RegisterGlobalObjects(database_);
    // Bank 1 is disabled with an empty list, bank 2 lists records 3 and 0, and bank 3 carries a
    // wrong list marker. Project 4 follows to show that reading goes on.
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"AnimationBank", 1, Body().Bool(false).HandleList({}).String("empty.qfm")})
                         .Add({"AnimationBank", 2, Body().Bool(true).HandleList({3, 0}).String("skaters.qfm")})
                         .Add({"AnimationBank", 3, Body().Bool(true).String("#HNDLSX").Int32(0).String("x")})
                         .Add({"Project", 4, Body().Float(1).Float(0)})
                         .Build()));
    EXPECT_EQ(database_.CountByKind(17, nullptr), 3);
    EXPECT_EQ(database_.CountByKind(18, nullptr), 0) << "the class number is not the record kind";
    const auto* empty = static_cast<const Dravo::AnimationBank*>(database_.FindRecordById(1));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->IsEnabled());
    EXPECT_EQ(empty->GetMembers().Count(), 0);
    EXPECT_STREQ(empty->GetBankName(), "empty.qfm");
    const auto* skaters = static_cast<const Dravo::AnimationBank*>(database_.FindRecordById(2));
    ASSERT_NE(skaters, nullptr);
    EXPECT_TRUE(skaters->IsEnabled());
    EXPECT_STREQ(skaters->GetClassName(), "AnimationBank");
    ASSERT_EQ(skaters->GetMembers().Count(), 2);
    // Member 0 resolves to record 3, and id 0 stays a null entry.
    EXPECT_EQ(skaters->GetMembers().Get(0)->Get(), database_.FindRecordById(3));
    EXPECT_EQ(skaters->GetMembers().Get(1), nullptr);
    const auto* marked = static_cast<const Dravo::AnimationBank*>(database_.FindRecordById(3));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->GetMembers().Count(), 0) << "a wrong list marker leaves the group empty";
    // The bad marker also leaves the bank name empty rather than "x".
    EXPECT_STREQ(marked->GetBankName(), "");
    ASSERT_NE(database_.FindRecordById(4), nullptr) << "the stream went on after the damaged group";
}

TEST_F(AnimDatabaseTest, StatePreviewRecordsKeepTheirListsOfStates)
{
    Dravo::Database::RegisterGlobalObjects(database_);
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"StatePreviewRecord", 1, PreviewBody(2)})
                         .Add({"StatePreviewRecord", 2, PreviewBody(0)})
                         .Counts(2, 20)
                         .Build()));
    const auto* preview = static_cast<const Dravo::StatePreviewRecord*>(database_.FindRecordById(1));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetKind(), 23);
    // GetPair(2) is the third pair, written as number 3 and value 2.5.
    EXPECT_EQ(preview->GetPair(2).number, 3);
    EXPECT_EQ(preview->GetPair(2).value, 2.5f);
    EXPECT_TRUE(preview->GetFlag());
    const Dravo::StatePreviewStateList& states = preview->GetStates();
    ASSERT_EQ(states.GetCount(), 2);
    const Dravo::StatePreviewState& second = states.GetEntries()[1];
    // The second entry is i = 1: state id 10 + 1 = 11 and value 0.25 × 1.
    EXPECT_EQ(second.GetState()->GetId(), 11u);
    EXPECT_EQ(second.GetValue(), 0.25f);
    EXPECT_EQ(second.GetRecordCount(), 2);
    // Its record list {1, 2} resolves id 1 to this preview record itself.
    EXPECT_EQ(second.GetRecords().Get(0)->Get(), preview);
    const auto* none = static_cast<const Dravo::StatePreviewRecord*>(database_.FindRecordById(2));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetStates().GetCount(), 0);
}

TEST_F(AnimDatabaseTest, APreviewListReadAgainReplacesItsEntries)
{
    // Slots for ids up to 5, so every handle in the two lists resolves.
    ASSERT_TRUE(database_.GetHandleTable()->Grow(20));
    // Two lists back to back: three entries, then one entry whose record list carries a wrong
    // marker.
    const animdb::Bytes bytes = Body()
                                    .Int32(3)
                                    .Handle(1).Float(1).HandleList({2})
                                    .Handle(2).Float(2).HandleList({})
                                    .Handle(3).Float(3).HandleList({4, 5})
                                    .Int32(1)
                                    .Handle(4).Float(4).String("#HNDLSX").Int32(0)
                                    .bytes();
    Dravo::MemoryStream stream;
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Dravo::StatePreviewStateList list;
    ASSERT_TRUE(list.Read(stream, database_));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetEntries()[2].GetRecordCount(), 2);
    // The failing read has still replaced the three entries with the one it got through: state 4
    // with no records.
    EXPECT_FALSE(list.Read(stream, database_)) << "the entry's record list has a wrong marker";
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetEntries()[0].GetState()->GetId(), 4u);
    EXPECT_EQ(list.GetEntries()[0].GetRecordCount(), 0);
    EXPECT_STREQ(list.GetClassName(), "StatePreviewStateList");
    EXPECT_STREQ(list.GetEntries()[0].GetClassName(), "StatePreviewState");
}

TEST_F(AnimDatabaseTest, ProjectsDeriveTheirRotationAndBecomeTheManagersProject)
{
    Dravo::Database::RegisterGlobalObjects(database_);
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"Project", 1, Body().Float(0).Float(kRecordsPi)})
                         .Add({"Tool.Project", 2, Body().Float(2).Float(0)})
                         .Build()));
    const auto* first = static_cast<const Dravo::Project*>(database_.FindRecordById(1));
    ASSERT_NE(first, nullptr);
    // Records written as Project report the class name ProjectSettings.
    EXPECT_STREQ(first->GetClassName(), "ProjectSettings");
    // The inverse is 1 / scale, so 0.5 for the second project's 2; a scale of 0 gives 0 instead.
    EXPECT_EQ(first->GetInverseTimeScale(), 0.0f) << "a time scale of 0 has no inverse";
    // The second value π gives root rotation components [0] = 0, [1] = 1 and [3] = 0, and a root
    // plane with z of -1. The second project's 0 gives +1.
    EXPECT_NEAR(first->GetRootRotation()[0], 0.0f, 1e-6f);
    EXPECT_NEAR(first->GetRootRotation()[1], 1.0f, 1e-6f);
    EXPECT_NEAR(first->GetRootRotation()[3], 0.0f, 1e-6f);
    EXPECT_NEAR(first->GetRootPlane()[0], 0.0f, 1e-6f);
    EXPECT_NEAR(first->GetRootPlane()[2], -1.0f, 1e-6f);
    const auto* second = static_cast<const Dravo::Project*>(database_.FindRecordById(2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetInverseTimeScale(), 0.5f);
    // The static root plane is that of the last project read, project 2.
    EXPECT_EQ(Dravo::Project::GetLastRootPlane()[2], 1.0f) << "the last project read";
    // Of the two projects, the manager takes the first one read.
    EXPECT_EQ(GetAnimManager()->GetProject(), first) << "the first project of the database";
    // Destroying the record takes it away from the manager.
    ASSERT_TRUE(database_.RemoveRecord(database_.FindHandle(1)));
    EXPECT_EQ(GetAnimManager()->GetProject(), nullptr);
    // A later load, here of no records, hands the manager the project left in the database.
    ASSERT_TRUE(Load(DatabaseWriter().Counts(0, 0).Build()));
    EXPECT_EQ(GetAnimManager()->GetProject(), second);
    // Clearing the database destroys project 2, and the manager loses it too.
    database_.Clear();
    EXPECT_EQ(GetAnimManager()->GetProject(), nullptr);
}
