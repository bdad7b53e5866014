// The animation name list: "animlist.txt" read through the file manager and
// split into numbered names (either line ending, long lines cut, lines past
// the list ignored), matched with the children of the state "State" by their
// raw animations' dictionary names, the lookups at and beyond their limits,
// and the players reset and anchored in list order.
#include "AnimGraphFixture.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimList.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/State.h"
#include "file/manager/Loader.h"
#include "platform/fs/FsDrives.h"
#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using animdb::Body;

// Gives AnimList the state it indexes: only the exact name "State" finds the handle, and any other
// name gets null.
class StateMotionSet final : public AnimListMotionSet {
public:
    explicit StateMotionSet(Dravo::Handle* state) : state_(state) {}
    Dravo::Handle* FindHandle(const char* name) const override
    {
        return std::string(name) == "State" ? state_ : nullptr;
    }

private:
    Dravo::Handle* state_;
};

// Each test gets a temporary install folder under the file manager, so the list file WriteList
// puts there is the one AnimList reads.
class AnimListTest : public AnimGraphTest {
protected:
    void SetUp() override
    {
        AnimGraphTest::SetUp();
        platform::FsSetInstallFolder(folder_.Path().string());
        platform::FsResetDrives();
        ASSERT_NE(FileSystem::Loader::Create(4, 2, 1, 4), nullptr);
        // The empty search path lets kAnimListFile, written under the temporary folder, be found
        // by its bare name.
        ASSERT_TRUE(FileSystem::Loader::Instance()->AddSearchPath(""));
    }
    void TearDown() override
    {
        // The list goes before the loader and the graph database it indexes are torn down.
        delete list_;
        FileSystem::Loader::Destroy();
        platform::FsSetInstallFolder("");
        platform::FsResetDrives();
        AnimGraphTest::TearDown();
    }

    void WriteList(const std::string& text) const
    {
        // Binary mode keeps "\r\n" and "\n" exactly as written, since the tests depend on which
        // line ending each line has.
        std::ofstream(folder_.File(kAnimListFile), std::ios::binary) << text;
    }

    // The state 400 over the conductor 300 and its children: clips of raw
    // animations by name (the later child of one name wins), one without a
    // dictionary name, one with an id beyond the mapped ones, and a track.
    void LoadPlayerDatabase()
    {
        // 59 characters is the length a long list line is cut to, so this dictionary name matches
        // the 80-character line of the first test.
        const std::string cut(59, 'x');
        LoadGraph(Graph()
                      .Dictionary({{101, "Skate_Fwd"}, {102, "shoot_slap"}, {104, "Unlisted"}, {105, cut},
                                   {2500, "Glide"}, {400, "State"}})
                      .Add({"RawAnimation", 101, animdb::RawAnimationBody(61, 60, {{0, 0, 0}})})
                      .Add({"RawAnimation", 102, animdb::RawAnimationBody(31, 60, {{0, 0, 0}})})
                      .Add({"RawAnimation", 103, animdb::RawAnimationBody(11, 60, {{0, 0, 0}})})
                      .Add({"RawAnimation", 104, animdb::RawAnimationBody(11, 60, {{0, 0, 0}})})
                      .Add({"RawAnimation", 105, animdb::RawAnimationBody(21, 60, {{0, 0, 0}})})
                      .Add({"RawAnimation", 2500, animdb::RawAnimationBody(41, 60, {{0, 0, 0}})})
                      .Add({"RawTrackRecord", 110, animdb::RawTrackBody(1, {}, 2)})
                      .Add({"Animation", 201, animdb::AnimationBody(101)})
                      .Add({"Animation", 202, animdb::AnimationBody(102, 0, 0.5f)})
                      .Add({"Animation", 203, animdb::AnimationBody(103)})
                      .Add({"Animation", 204, animdb::AnimationBody(2500)})
                      .Add({"Animation", 205, animdb::AnimationBody(104)})
                      .Add({"TrackRecord", 206, animdb::TrackBody(110)})
                      .Add({"Animation", 207, animdb::AnimationBody(101, 0, 0.75f)})
                      .Add({"Animation", 208, animdb::AnimationBody(105)})
                      .Add({"Conductor", 300, animdb::ConductorBody(0, {}, {201, 202, 203, 204, 205, 206, 207, 208})})
                      .Add({"State", 400, animdb::StateBody(true, 300)}));
        motionSet_ = std::make_unique<StateMotionSet>(HandleOf(400));
    }
    // Replaces the list made before.
    AnimList* MakeList(AnimListPlayers* players = nullptr)
    {
        // The previous list is deleted before the new one is made, so one list exists at a time
        // and Current() ends as the new one.
        delete list_;
        list_ = new AnimList(motionSet_.get(), players);
        return list_;
    }

    TempDir folder_;
    std::unique_ptr<StateMotionSet> motionSet_;
    AnimList* list_ = nullptr;
};

// Records the order of reset calls and serves each player's anchor pose from its own arrays,
// position at the start and rotation four floats on; a player's controller may be null.
class FakeListPlayers final : public AnimListPlayers {
public:
    struct Player {
        AnimAnchorController* controller;
        float root[8];      // position, rotation
        float viewNode[8];
    };
    std::int32_t Count() const override { return static_cast<std::int32_t>(players.size()); }
    void ResetAnimation(std::int32_t player) override { resets.push_back(player); }
    AnimAnchorController* GetController(std::int32_t player) override { return players[player].controller; }
    void GetAnchorSource(std::int32_t player, Anchor anchor, const float** position, const float** rotation) override
    {
        // Any anchor other than kAnchorRoot reads the view-node pose.
        const float* pose = anchor == kAnchorRoot ? players[player].root : players[player].viewNode;
        *position = pose;
        *rotation = pose + 4;
    }

    std::vector<Player> players;
    std::vector<std::int32_t> resets;
};

} // namespace

TEST_F(AnimListTest, NumbersMapToTheChildrenWhoseRawAnimationsTheyName)
{
    LoadPlayerDatabase();
    // Numbers follow lines: 1 SKATE_FWD, 2 Shoot_Slap, 3 the 80-character line, 4 Glide ended by
    // "\n" alone, 5 skate_fwd, 6 Missing, 7 Unlisted!, and nothing from 8 on.
    WriteList("SKATE_FWD\r\nShoot_Slap\r\n" + std::string(80, 'x') + "\r\nGlide\nskate_fwd\r\nMissing\r\nUnlisted!\r\n");
    AnimList* list = MakeList();
    EXPECT_EQ(AnimList::Current(), list);
    // Making the list clears the state's loop flag and keeps the state it found through the motion
    // set.
    EXPECT_FALSE(Dravo::State::Of(HandleOf(400))->Loops()) << "the state's loop flag is cleared";
    EXPECT_EQ(list->GetState(), Dravo::State::Of(HandleOf(400)));

    struct Case {
        std::int32_t number;
        std::int32_t child;
        std::uint32_t node;
        float duration;
    };
    // Each unmatched number gives child -1, no node and duration -1. A duration is the frame count
    // less one times the fraction the animation ends at: 207 plays 61 frames to 0.75, so 60 x 0.75
    // = 45.
    const Case cases[] = {
        {0, -1, 0, -1},        // "INTENTIONALLY_EMPTY"
        {1, 6, 207, 45},       // the later child of the name, case folded: 0.75 x 60
        {2, 1, 202, 15},       // 0.5 x 30
        {3, 7, 208, 20},       // the long line, cut at 59 characters
        {4, 3, 204, 40},       // a line ended by a line feed alone
        {5, -1, 0, -1},        // a name already on line 1 is matched there only
        {6, -1, 0, -1},        // no raw animation of that name
        {7, -1, 0, -1},        // "Unlisted!" is no "Unlisted"
        {8, -1, 0, -1},        // past the file
        {1041, -1, 0, -1},
        {1042, -1, 0, -1},     // outside the list
        {-1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list->GetChildIndex(c.number), c.child) << c.number;
        const Dravo::AnimNode* node = list->GetNode(c.number);
        EXPECT_EQ(node ? node->GetId() : 0u, c.node) << c.number;
        EXPECT_FLOAT_EQ(list->GetDuration(c.number), c.duration) << c.number;
    }
    // GetListNumber goes by raw animation id: 101 and 102 keep their numbers, 105 gets 3 through
    // its cut name, 103 has no name and 104 is not listed; 2500 stays -1 though Glide is number 4,
    // being beyond the ids mapped, and ids with no raw animation give -1.
    const std::pair<std::int32_t, std::int32_t> raw[] = {{101, 1}, {102, 2}, {103, -1}, {104, -1}, {105, 3},
                                                         {2500, -1}, {0, -1},   {2000, -1}, {-5, -1}};
    for (const auto& [id, number] : raw) EXPECT_EQ(list->GetListNumber(id), number) << id;

    delete list_;
    list_ = nullptr;
    // Deleting the current list leaves Current() null.
    EXPECT_EQ(AnimList::Current(), nullptr);
}

TEST_F(AnimListTest, LinesPastTheListAndAMissingFileNameNothing)
{
    LoadPlayerDatabase();
    std::string text;
    for (int line = 1; line < 1041; ++line) text += "filler\r\n";
    text += "Glide\r\nSkate_Fwd\r\nshoot_slap";
    WriteList(text);
    AnimList* full = MakeList();
    EXPECT_EQ(full->GetChildIndex(1041), 3) << "line 1041 is the last number";
    EXPECT_EQ(full->GetListNumber(101), -1) << "line 1042 is ignored";
    EXPECT_EQ(full->GetListNumber(102), -1);

    // With no file, every number from 0 to kAnimListNumbers - 1 finds no child.
    std::filesystem::remove(folder_.File(kAnimListFile));
    AnimList* empty = MakeList();
    for (std::int32_t number = 0; number < kAnimListNumbers; ++number)
        ASSERT_EQ(empty->GetChildIndex(number), -1) << number;
    EXPECT_EQ(empty->GetListNumber(101), -1);

    // Without a motion set there is no state to index.
    motionSet_.reset();
    WriteList("Skate_Fwd\r\n");
    // A list file that names a child still gives nothing without the state.
    EXPECT_EQ(MakeList()->GetChildIndex(1), -1);
    EXPECT_EQ(list_->GetState(), nullptr);
}

TEST_F(AnimListTest, PlayersAreResetAndAnchoredInListOrder)
{
    LoadPlayerDatabase();
    AnimAnchorController first;
    AnimAnchorController second;
    FakeListPlayers players;
    // Player 1 has no controller: it is still reset in order but has nothing to anchor.
    players.players = {{&first, {}, {}}, {nullptr, {}, {}}, {&second, {}, {}}};
    AnimList* list = MakeList(&players);
    list->ResetPlayerAnimations();
    EXPECT_EQ(players.resets, (std::vector<std::int32_t>{0, 1, 2}));
    list->AnchorPlayersToViewNodes();
    // The controller keeps the source's addresses, so comparing pointers shows it reads the
    // player's own arrays.
    EXPECT_EQ(first.GetAnchorPosition(), players.players[0].viewNode);
    EXPECT_EQ(second.GetAnchorRotation(), players.players[2].viewNode + 4);
    // Anchoring to the root replaces the view-node anchors on both controllers.
    list->AnchorPlayersToRoot();
    EXPECT_EQ(first.GetAnchorPosition(), players.players[0].root);
    EXPECT_EQ(second.GetAnchorPosition(), players.players[2].root);
    EXPECT_EQ(second.GetAnchorRotation(), players.players[2].root + 4);
}

TEST(AnimListNames, NamesAreBoundedAndEndAtEitherLineEnding)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;  // numbers 1 on
    };
    const Case cases[] = {
        {"carriage return and line feed", "a\r\nb\r\n", {"a", "b", ""}},
        {"line feeds alone", "a\nb\n", {"a", "b", ""}},
        {"no ending on the last line", "a\r\nb", {"a", "b"}},
        {"a carriage return ends the name", "ab\rcd\nef", {"ab", "ef"}},
        {"empty lines", "\r\n\nc", {"", "", "c"}},
        {"long line", std::string(70, 'y') + "\nz", {std::string(59, 'y'), "z"}},
    };
    // A "\r" ends a name and what follows it up to "\n" is skipped, as "cd" shows; a trailing line
    // ending starts one more, empty, name.
    for (const Case& c : cases) {
        // Filling with '#' shows which rows are written; names start at row 1, so row 0 must stay
        // untouched.
        char names[4][kAnimListNameBytes];
        std::memset(names, '#', sizeof(names));
        // Four rows hold numbers 1 to 3.
        SplitAnimListNames(c.text.data(), c.text.size(), names, 4);
        for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(names[i + 1], c.names[i]) << c.what << " " << i;
        EXPECT_EQ(names[0][0], '#') << "number 0 is not the file's";
    }
    // With two rows only number 1 is filled; "two" and "three" have no row and are dropped.
    char few[2][kAnimListNameBytes] = {};
    SplitAnimListNames("one\ntwo\nthree\n", 14, few, 2);
    EXPECT_STREQ(few[1], "one") << "lines past the names are ignored";
}
