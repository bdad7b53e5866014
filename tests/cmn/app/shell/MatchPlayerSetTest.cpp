// The match's players: the 44 views of a match's actor slots in their order,
// each shown, and the skills mini-game's with 37 stubs; hiding and showing
// them all; the skeletons, banks and databases they load and give back, with
// each view's character serving its slot's pose, and the match's name list
// over them; and the recorder
// "QorAiReplay" over the actors linked to the views.
#include "file/manager/FileManagerFixture.h"

#include "RecordingServices.h"

#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/player/PlayerAnimation.h"
#include "cmn/anim/player/PlayerAnimationPoses.h"
#include "cmn/anim/player/PlayerCharacter.h"
#include "cmn/app/framework/AnimSystem.h"
#include "cmn/app/framework/MotionSet.h"
#include "cmn/app/framework/PlayerMotion.h"
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/framework/System.h"
#include "cmn/app/shell/MatchPlayerSet.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/render/PlayerRenderObject.h"
#include "support/AnimGraphBodies.h"
#include "support/CompactEngine.h"
#include "support/GuardedVorAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using shelltest::TakeCalls;

// Slots of a match's table: home goalie 1, away skater 17, the referee and
// the away coach; of the mini-game's: a stub and the computer's goalie.
constexpr const char* kBoundEntries[] = {"defaultgame/teams/players/home/goalie1",
                                         "defaultgame/teams/players/away/player17", "defaultgame/actors/referee",
                                         "defaultgame/actors/awayCoach", "stub4",
                                         "defaultgame/teams/players/cpu/goalie0"};
// Each enumerator indexes both kBoundEntries and enables_, so the two must keep the same order;
// kBoundCount (6) sizes enables_ and bounds the loop in SetUp.
enum BoundEntry : int { kHomeGoalie1, kAwaySkater17, kReferee, kAwayCoach, kStub4, kCpuGoalie0, kBoundCount };

// A state of each name, in a database of its own.
animdb::Bytes States(const std::vector<std::string>& names)
{
    // Builds one animation record with id 10, then one "State" record per name with ids counting
    // up from 100, so {"LeftHand", "RightHand"} gives states 100 and 101. The dictionary maps each
    // id to its name, which is how a loader finds a state by name.
    animdb::DatabaseWriter writer;
    std::vector<animdb::DictionaryName> dictionary;
    writer.Add({"Animation", 10, animdb::AnimationBody(0)});
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto id = static_cast<std::uint32_t>(100 + i);
        dictionary.push_back({id, names[i]});
        writer.Add({"State", id, animdb::StateBody(true, 10)});
    }
    return writer.Dictionary(dictionary).Build();
}

// A replay actor whose bench side (1) and position (40) never change and whose Record and Playback
// do nothing. The recorder's frame therefore holds only what AiReplay itself writes for the actor.
class BenchActor final : public REPLAY::ReplayActor {
public:
    int ReplayKind() const override { return 1; }
    float BenchSide() const override { return 1.0f; }
    float BenchPosition() const override { return 40.0f; }
    void SetBenchPlacement(float, float) override {}
    void Record(REPLAY::StreamWriter&) override {}
    void Playback(REPLAY::StreamReader&, REPLAY::StreamReader&, float) override {}
    void Playback(REPLAY::StreamReader&) override {}
};

// Runs on the file manager fixture, so files written by Install are read through the real loader
// and counted by LoadedFiles.
class MatchPlayers : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        ASSERT_TRUE(StartCompactEngine());
        // The animation system takes its memory from animMemory_. This lets TearDown check that
        // every animation block was given back once the set and the system are gone.
        ASSERT_NE(ANIM::AnimSystem::Create({3, 10, {64, 8, 1}, 1, &animMemory_}), nullptr);
        shelltest::ResetFakes();
        // Each bound entry's "<path>/player/enable" value starts at 0 before any set is made. A 1
        // read later can only have been written by the set.
        const std::int32_t hidden = 0;
        for (int i = 0; i < kBoundCount; ++i) {
            const std::string path = std::string(kBoundEntries[i]) + "/player/enable";
            YOM::CreateDataObject(&enables_[i], YOM::kTypeBool, path.c_str());
            ASSERT_NE(enables_[i], nullptr);
            enables_[i]->SetValue(&hidden);
        }
    }
    void TearDown() override
    {
        // The set is deleted before the animation system is destroyed because the players give
        // their skeletons and databases back to that system. If a test already deleted it and set
        // players_ to null, this delete does nothing.
        delete players_;
        ANIM::AnimSystem::Destroy();
        EXPECT_EQ(animMemory_.Live(), 0) << "animation memory left allocated";
        // Every enable was asserted non-null in SetUp, so each is released exactly once here,
        // before the engine core stops.
        for (YOM::RegisteredDataObject* enable : enables_) YOM::ReleaseDataObject(enable);
        YOM::StopEngineCore();
        FileManagerTest::TearDown();
    }
    // The set is kept in players_ so TearDown deletes it. Each test calls this once, since
    // players_ holds only one set.
    MatchPlayerSet& Make(bool miniGame)
    {
        players_ = new MatchPlayerSet(MatchPlayerSet::kMatchPlayers, system_, miniGame,
                                      shelltest::kRecordingSessionServices);
        return *players_;
    }
    // Reads the enable value as the 32-bit integer that SetUp stored.
    std::int32_t Enable(int entry) const { return *static_cast<const std::int32_t*>(enables_[entry]->Value()); }
    // A view counts as bound when its pose object holds an enable. A stub or an unregistered slot
    // has none.
    bool Bound(int player) const { return players_->GetPlayers().GetAt(player)->GetPoseObject()->HasEnable(); }
    void Install(const std::string& name, const animdb::Bytes& bytes)
    {
        MakeFile("c/gamedata/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // Counts live blocks in the file manager's allocator whose names begin with "File::".
    // rfind(prefix, 0) == 0 is a prefix test, so a name with "File::" in its middle does not
    // count.
    int LoadedFiles()
    {
        int count = 0;
        for (const std::string& name : allocator_.LiveNames()) count += name.rfind("File::", 0) == 0;
        return count;
    }

    GuardedVorAllocator animMemory_;
    SYSTEM::System system_{"Match", SYSTEM::SystemDescription{}};
    YOM::RegisteredDataObject* enables_[kBoundCount] = {};
    MatchPlayerSet* players_ = nullptr;
};

// In the full match the set makes 44 views, and each one starts shown. Views 19, 37, 40 and 43
// correspond to the four registered match entries.
TEST_F(MatchPlayers, AMatchMakesAShownViewForEachActorSlotInTheTablesOrder)
{
    MatchPlayerSet& players = Make(false);
    ASSERT_EQ(players.PlayerCount(), 44);
    for (int i = 0; i < players.PlayerCount(); ++i) EXPECT_TRUE(players.GetPlayers().GetAt(i)->IsShown()) << i;
    const struct {
        int player;
        int entry;
    } bound[] = {{19, kHomeGoalie1}, {37, kAwaySkater17}, {40, kReferee}, {43, kAwayCoach}};
    for (const auto& b : bound) {
        EXPECT_TRUE(Bound(b.player)) << b.player;
        EXPECT_EQ(Enable(b.entry), 1) << "shown: " << kBoundEntries[b.entry];
    }
    // Only the six paths in kBoundEntries were registered, so slot 18 finds no enable to bind.
    EXPECT_FALSE(Bound(18)) << "home goalie 0 has no value in the registry";
    int views = 0;
    const auto& listeners = system_.GetListenerList();
    // The system's listener list is walked in order. Each listener must be the view at the same
    // index, which proves the views were added in table order.
    for (SYSTEM::ListenerObject* view = listeners.First(); view; view = listeners.Next(*view)) {
        EXPECT_EQ(view, players.GetPlayers().GetAt(views)) << views;
        EXPECT_STREQ(view->GetName(), "PlayerViewUpdate");
        ++views;
    }
    EXPECT_EQ(views, 44) << "every view hears the system's render members";
    // The session services record these four calls while the set is being built, in this order and
    // with nothing else.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"setUpAITuning", "setUpMultiPlayerAI", "readWrapAroundsBlock",
                                                     "createContextualShots"}));
}

// In the mini-game, 37 of the 44 poses are PlayerRenderStub. The computer's goalie at view 38 is a
// real, bound view and sets its enable to 1. Stub slot 4 leaves its registered enable at 0.
TEST_F(MatchPlayers, TheSkillsMiniGamesAbsentPlayersAreStubs)
{
    MatchPlayerSet& players = Make(true);
    ASSERT_EQ(players.PlayerCount(), 44);
    int stubs = 0;
    for (int i = 0; i < players.PlayerCount(); ++i)
        stubs += dynamic_cast<PlayerRenderStub*>(players.GetPlayers().GetAt(i)->GetPoseObject()) != nullptr;
    EXPECT_EQ(stubs, 37);
    EXPECT_TRUE(Bound(38)) << "the computer's goalie";
    EXPECT_EQ(Enable(kCpuGoalie0), 1);
    EXPECT_FALSE(Bound(4)) << "a stub touches no scene value";
    EXPECT_EQ(Enable(kStub4), 0);
}

// HideAll writes 0 to every bound enable and clears IsShown. ShowAll writes 1 back. Views 0 and
// 43, the first and last, are checked.
TEST_F(MatchPlayers, HideAllAndShowAllSwitchEveryView)
{
    MatchPlayerSet& players = Make(false);
    players.HideAll();
    EXPECT_EQ(Enable(kReferee), 0);
    EXPECT_FALSE(players.GetPlayers().GetAt(0)->IsShown());
    players.ShowAll();
    EXPECT_EQ(Enable(kReferee), 1);
    EXPECT_TRUE(players.GetPlayers().GetAt(43)->IsShown());
}

TEST_F(MatchPlayers, ThePlayersLoadTheirAnimationAndGiveItBack)
{
    // Each of the three skeletons and two banks is a 32-byte file of zeros.
    for (const char* file : {"bodyskel.qfm", "faceskel.qfm", "handskel.qfm", "bodybank.qfm", "handbank.qfm"})
        Install(file, animdb::Bytes(32, 0));
    Install("QOR.zdb", States({"State", "MultiPlayer"}));
    Install("QORFace.zdb", States({"FaceAnim"}));
    Install("QORHand.zdb", States({"LeftHand", "RightHand"}));
    ANIM::AnimSystem& system = *ANIM::AnimSystem::Instance();
    // The baseline is taken after the animation system exists, so the later comparison counts only
    // what the players took.
    const int animBlocks = animMemory_.Live();
    Make(false);
    for (int slot = 0; slot < 3; ++slot) EXPECT_NE(system.GetSkeleton(slot), nullptr) << slot;
    ASSERT_NE(system.GetDatabase(ANIM::AnimSystem::kBodyDatabase), nullptr);
    EXPECT_EQ(players_->GetFaceDatabase(), system.GetDatabase(ANIM::AnimSystem::kFaceDatabase));
    EXPECT_NE(system.GetDatabase(ANIM::AnimSystem::kHandDatabase), nullptr);
    ANIM::MotionSet* motion = ANIM::GetPlayerMultiActorMotion();
    EXPECT_NE(motion->GetMotion(ANIM::kPlayerMotionState), nullptr) << "the body database binds the players' set";
    EXPECT_NE(motion->GetMotion(ANIM::kPlayerMotionMultiPlayer), nullptr);
    // Three skeletons plus two banks stay loaded, which makes 5. The three .zdb files are freed
    // once their databases are built.
    EXPECT_EQ(LoadedFiles(), 5) << "the skeletons and banks stay, the database files are freed";
    // Each view's character animates its slot for the bone tables.
    for (int slot = 0; slot < kCharacterSlots; ++slot) {
        PlayerAnimation* character = players_->GetPlayers().GetAt(slot)->GetCharacter();
        ASSERT_NE(character, nullptr) << slot;
        EXPECT_EQ(GetPlayerAnimationForSlot(slot), character) << slot;
    }
    // A child asked of a character goes to its motions as a "State" request.
    PlayerCharacter* character = players_->GetPlayers().GetAt(2)->GetPlayerCharacter();
    // Asking view 2's character for child 7 must reach the motion as a request whose index is
    // kPlayerMotionState and whose value is 7.
    character->GetAnimation().RequestChild(7);
    const auto& request = static_cast<const ANIM::PlayerMotionRequest&>(character->GetMotion().GetCurrentRequest());
    EXPECT_EQ(request.index, ANIM::kPlayerMotionState);
    EXPECT_EQ(request.value, 7);
    // The match's name list is made over the players, whose characters it
    // reaches by their list places.
    ASSERT_NE(players_->GetNameList(), nullptr);
    EXPECT_EQ(AnimList::Current(), players_->GetNameList());
    EXPECT_EQ(players_->Count(), 44);
    EXPECT_EQ(players_->GetController(2), &character->GetAnimation().GetController());
    const float* position = nullptr;
    const float* rotation = nullptr;
    // The root anchor gives the addresses of the character's position and orientation. The
    // view-node anchor at 289 gives the view's node position instead.
    players_->GetAnchorSource(2, AnimListPlayers::kAnchorRoot, &position, &rotation);
    EXPECT_EQ(position, &character->GetAnimation().GetPosition().x);
    EXPECT_EQ(rotation, &character->GetAnimation().GetOrientation().x);
    players_->GetAnchorSource(2, AnimListPlayers::kAnchorViewNode, &position, &rotation);
    EXPECT_EQ(position, players_->GetPlayers().GetAt(2)->GetNodePosition());

    // Setting players_ to null after the delete keeps TearDown from deleting the set a second
    // time.
    delete players_;
    players_ = nullptr;
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(system.GetSkeleton(slot), nullptr) << slot;
    EXPECT_EQ(system.GetDatabase(ANIM::AnimSystem::kBodyDatabase), nullptr);
    EXPECT_EQ(LoadedFiles(), 0);
    EXPECT_EQ(animMemory_.Live(), animBlocks) << "the databases and the players' set go with them";
    EXPECT_EQ(GetPlayerAnimationForSlot(3), nullptr);
    EXPECT_EQ(GetCharacterPoseMatrices(3), nullptr);
    EXPECT_EQ(AnimList::Current(), nullptr);
}

TEST_F(MatchPlayers, TheRecorderRecordsTheActorsLinkedToTheViews)
{
    MatchPlayerSet& players = Make(false);
    // The second CreateAiReplay call must return the recorder made by the first. That recorder is
    // the first entry in the system's replay record list.
    players.CreateAiReplay(system_);
    REPLAY::AiReplay* replay = players.GetAiReplay();
    players.CreateAiReplay(system_);
    EXPECT_EQ(players.GetAiReplay(), replay) << "one recorder";
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(system_.GetReplayRecordList().First(), replay);
    EXPECT_EQ(players.BenchDistance(), 2234.0f);

    // Records one frame into a 64-byte buffer of zeros, then trims the buffer to the bytes the
    // writer reports as written.
    const auto record = [replay] {
        std::vector<std::uint8_t> frame(64, 0);
        REPLAY::StreamWriter writer(frame.data(), frame.data() + frame.size());
        replay->Record(writer);
        frame.resize(static_cast<std::size_t>(writer.Written()));
        return frame;
    };
    // With no actor linked, the frame is the single four-byte word 63, written lowest byte first.
    EXPECT_EQ(record(), (std::vector<std::uint8_t>{63, 0, 0, 0})) << "no actor linked: the end word alone";
    BenchActor actor;
    players.GetPlayers().GetAt(5)->SetActor(&actor);
    EXPECT_EQ(players.Player(5), &actor);
    // With the actor linked to view 5, the frame holds three words. The first is ReplayKind 1
    // shifted left 6 and ORed with 5, which is 69. The second is 10 << 1, which is 20. The last is
    // the end word 63.
    EXPECT_EQ(record(), (std::vector<std::uint8_t>{1 << 6 | 5, 0, 0, 0, 10 << 1, 0, 0, 0, 63, 0, 0, 0}))
        << "player 5 on the near bench at 10 bench units";
}

} // namespace
