// The match giving its actors their characters: which actors get one, the
// two-way link through the actor's own animation interface and head look,
// the character then animating the actor's body, and the actor's pairing
// as the interface asks for it.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/actors/ActorAnimationServices.h"
#include "cmn/ai/actors/Coach.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/player/PlayerAnimation.h"
#include "cmn/anim/player/PlayerAnimationLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

class IdleQueue final : public PlayerRequestQueue {
public:
    void Reset() override {}
    bool CanRequestFirstMotion() const override { return false; }
    void RequestChild(std::int32_t) override {}
    void Update() override {}
};

// A player's view as far as the AI reaches it: its animation object.
struct Character {
    AnimAnchorController controller;
    AnimStatePlayer player;
    IdleQueue queue;
    PlayerAnimation animation{controller, player, queue};
};

class ActorCharactersTest : public ::testing::Test {
protected:
    ActorCharactersTest()
    {
        std::copy(std::begin(g_aiActorSlotTable), std::end(g_aiActorSlotTable), saved_.begin());
        std::fill(std::begin(g_aiActorSlotTable), std::end(g_aiActorSlotTable), nullptr);
        for (CAIObject* actor : std::initializer_list<CAIObject*>{&skater_, &goalie_, &coach_, &referee_, &net_, &puck_})
            g_aiActorSlotTable[actor->GetSlot()] = actor;
        for (auto& character : characters_) character = std::make_unique<Character>();
    }
    ~ActorCharactersTest() override
    {
        UninstallActorAnimationServices();
        std::copy(saved_.begin(), saved_.end(), std::begin(g_aiActorSlotTable));
    }

    // The characters by slot, with none for the slots the test leaves out.
    std::vector<PlayerAnimation*> List(std::initializer_list<std::size_t> without = {}) const
    {
        std::vector<PlayerAnimation*> list;
        for (const auto& character : characters_) list.push_back(&character->animation);
        for (std::size_t slot : without) list[slot] = nullptr;
        return list;
    }
    PlayerAnimation& CharacterOf(const CAIObject& actor) { return characters_[actor.GetSlot()]->animation; }

    std::array<CAIObject*, kActorSlotCount> saved_{};
    AITest::Skater skater_{3, 1};
    AITest::Skater goalie_{18, 0, kActorKindGoalie};
    tCoach coach_{42};
    AITest::Referee referee_;
    AITest::Net net_{44, -4166.0f};
    AITest::Puck puck_;
    std::array<std::unique_ptr<Character>, kActorSlotCount> characters_;
};

TEST_F(ActorCharactersTest, EveryBipedIsLinkedBothWaysWithTheCharacterOfItsSlot)
{
    BindActorCharacters(List({42}));

    for (tThinkingBiped* biped : std::initializer_list<tThinkingBiped*>{&skater_, &goalie_, &referee_}) {
        PlayerAnimation& character = CharacterOf(*biped);
        ASSERT_NE(biped->GetAnimationController(), nullptr);
        EXPECT_EQ(character.GetInterface(), biped->GetAnimationController());
        EXPECT_EQ(character.GetActor(), static_cast<CAIObject*>(biped));
        EXPECT_EQ(biped->GetHeadLook(), &character.GetHeadLook());
        // The interface reaches its animation object.
        EXPECT_EQ(biped->GetAnimationController()->GetLayerCount(), 0);
    }
    // Through the AI's answers the goalie's head look is marked.
    EXPECT_TRUE(CharacterOf(goalie_).GetHeadLook().GetSecondFlag());
    EXPECT_FALSE(CharacterOf(skater_).GetHeadLook().GetSecondFlag());
    // A slot without a character leaves its actor as it was; the net and the
    // puck have no character to take.
    EXPECT_EQ(coach_.GetHeadLook(), nullptr);
    EXPECT_EQ(coach_.GetAnimationController()->GetLayerCount(), -1);
    EXPECT_EQ(CharacterOf(net_).GetInterface(), nullptr);
    EXPECT_EQ(CharacterOf(puck_).GetInterface(), nullptr);
}

TEST_F(ActorCharactersTest, AShortListBindsTheSlotsItHas)
{
    std::vector<PlayerAnimation*> list = List();
    list.resize(10);
    BindActorCharacters(list);
    EXPECT_EQ(CharacterOf(skater_).GetActor(), &skater_);
    EXPECT_EQ(CharacterOf(goalie_).GetActor(), nullptr);
}

TEST_F(ActorCharactersTest, TheCharacterAnimatesTheActorsBody)
{
    BindActorCharacters(List());
    skater_.PlacedBody().Place(120.0f, 0.0f, -340.0f, 0.5f);
    PlayerAnimation& character = CharacterOf(skater_);
    character.Update();
    EXPECT_EQ(character.GetRootPosition()[0], 120.0f);
    EXPECT_EQ(character.GetRootPosition()[2], -340.0f);
    EXPECT_FLOAT_EQ(character.GetRootRotation()[1], std::sin(0.25f));
    // Role 1 fails the skater's hand test: his bone set is not mirrored.
    EXPECT_FALSE(characters_[skater_.GetSlot()]->controller.IsMirrored());
    CharacterOf(goalie_).Update();
    EXPECT_TRUE(characters_[goalie_.GetSlot()]->controller.IsMirrored());
}

TEST_F(ActorCharactersTest, ThePairingAPlayMayEndIsTheActorsOwn)
{
    BindActorCharacters(List());
    CPairManager pairs(CPairManager::kEntryCount, CPairManager::kRecordCount);
    CPairManager* saved = g_pairManager;
    g_pairManager = &pairs;
    constexpr std::int32_t kFirstAnimationKind = 2;
    ASSERT_TRUE(pairs.Pair(&skater_, &goalie_, kFirstAnimationKind, true, nullptr));
    pairs.SetFirstAnimation(&skater_, 570);

    PlayerAnimationActors* actors = GetPlayerAnimationActors();
    ASSERT_NE(actors, nullptr);
    std::int32_t number = 0;
    EXPECT_TRUE(actors->GetPairAnimation(static_cast<CAIObject*>(&skater_), &number));
    EXPECT_EQ(number, 570);
    EXPECT_FALSE(actors->GetPairAnimation(static_cast<CAIObject*>(&referee_), &number));
    actors->ReleasePairing(static_cast<CAIObject*>(&skater_));
    EXPECT_FALSE(pairs.HasEntry(&skater_));
    g_pairManager = saved;
}

}  // namespace
