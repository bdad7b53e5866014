// The choosers of conductor nodes (linear, angle, bilinear, two-player, id,
// branch, index and group) with the nodes and weights they choose, and the
// expansion of a node tree through them with the choices kept for an
// activation.
#include "AnimGraphFixture.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/BilinearChooser.h"
#include "cmn/anim/Chooser.h"
#include "cmn/anim/GroupChooser.h"
#include "cmn/anim/KeyedChoosers.h"
#include "cmn/anim/LinearChooser.h"
#include "cmn/anim/TwoPlayerChooser.h"

#include <cstring>
#include <utility>

namespace {

using animdb::Body;
using Choice = std::vector<std::pair<std::uint32_t, float>>;

// Pi as a float, used for the quarter turns in the two-player test.
constexpr float kChooserPi = 3.1415927f;

// Three animation nodes that the choosers pick among.
animdb::DatabaseWriter WithLeaves(animdb::DatabaseWriter writer)
{
    // Leaf animations 101, 102 and 103 are the ids each expected choice refers to.
    return writer.Add({"Animation", 101, animdb::AnimationBody(0)})
        .Add({"Animation", 102, animdb::AnimationBody(0)})
        .Add({"Animation", 103, animdb::AnimationBody(0)});
}

class Choosers : public AnimGraphTest {
protected:
    // What the chooser of that id chooses now, as (record id, weight); the
    // nodes go back to the pool.
    Choice ChooseWith(std::uint32_t chooserId)
    {
        // Looks up a chooser record by id and sets its context to the manager. Choose then returns
        // a sibling list. A node without an animation is recorded as id 0, and every node must
        // point back at its chooser. The list is freed before returning, so only ids and weights
        // survive.
        const auto* chooser = static_cast<const Dravo::Chooser*>(database_.FindRecordById(chooserId));
        EXPECT_NE(chooser, nullptr) << chooserId;
        if (!chooser) return {};
        chooser->SetContext(GetAnimManager());
        AnimNodeRecord* list = chooser->Choose();
        Choice choice;
        for (AnimNodeRecord* node : Siblings(list)) {
            EXPECT_EQ(node->chooser, chooser);
            choice.emplace_back(node->animation ? node->animation->GetId() : 0, node->weight);
        }
        FreeList(list);
        return choice;
    }
};

// Both order and size must match. Weights are compared within 1e-5.
void ExpectChoice(const Choice& got, const Choice& expected, const std::string& label)
{
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first) << label << " node " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-5f) << label << " node " << i;
    }
}

} // namespace

TEST_F(Choosers, LinearAndAngleChoosersBlendOrTakeTheEntriesAroundTheValue)
{
    // Each entry holds a record id and two values. Chooser 10 blends 101 and 102 in proportion to
    // where the value lies between keys 0 and 10. For example, 2.5 gives 102 a weight of 2.5 / 10
    // = 0.25 and gives 101 the remaining 0.75.
    const std::vector<animdb::KeyedEntry> entries = {{101, 0.0f, 5.0f}, {102, 10.0f, 15.0f}};
    LoadGraph(WithLeaves(Graph())
                  .Add({"LinearChooserRecord", 10, animdb::LinearChooserBody(1, false, "motion:value", entries)})
                  .Add({"LinearChooserRecord", 11, animdb::LinearChooserBody(1, true, "motion:value", entries)})
                  .Add({"LinearChooserRecord", 12, animdb::LinearChooserBody(0, false, "motion:value", entries)})
                  .Add({"AngleChooserRecord", 13, animdb::LinearChooserBody(1, false, "motion:value", entries)})
                  .Add({"LinearChooserRecord", 14,
                        animdb::LinearChooserBody(1, false, "motion:value", {{103, 3.0f, 4.0f}})}));
    const struct {
        const char* label;
        std::uint32_t chooser;
        float value;
        Choice expected;
    } cases[] = {
        {"blend below the boundary", 10, 2.5f, {{101, 0.75f}, {102, 0.25f}}},
        {"blend at the boundary", 10, 5.0f, {{101, 0.5f}, {102, 0.5f}}},
        {"blend near the upper key", 10, 9.95f, {{102, 1.0f}}},
        {"below the keys", 10, -1.0f, {}},
        {"below the keys, always", 11, -1.0f, {{101, 1.0f}}},
        {"at the last key", 10, 10.0f, {}},
        {"at the last key, always", 11, 10.0f, {{102, 1.0f}}},
        {"no blend at the boundary", 12, 5.0f, {{102, 1.0f}}},
        {"no blend below the boundary", 12, 4.9f, {{101, 1.0f}}},
        {"angle below the keys", 13, -1.0f, {{101, 1.0f}}},
        {"angle above the keys", 13, 20.0f, {{102, 1.0f}}},
        {"angle at the last key", 13, 10.0f, {{102, 1.0f}}},
        {"single entry near its key", 14, 3.005f, {{103, 1.0f}}},
        {"single entry away from its key", 14, 3.5f, {}},
    };
    // All the cases share one variable, so each case sets "motion:value" before it chooses.
    for (const auto& test : cases) {
        SetFloat("motion:value", test.value);
        ExpectChoice(ChooseWith(test.chooser), test.expected, test.label);
    }
    // Record 13 is stored with the linear body but reports itself as the angle chooser, kind 9.
    // That chooser clamps to the end entries on both sides.
    const auto* angle = static_cast<const Dravo::Chooser*>(database_.FindRecordById(13));
    EXPECT_STREQ(angle->GetClassName(), "AngleChooser");
    EXPECT_EQ(angle->GetKind(), 9);
}

TEST_F(Choosers, TheBilinearChooserBlendsTheTriangleOrTheNearestEdge)
{
    // Triangle corners: 101 at (0,0), 102 at (1,0) and 103 at (0,1). The edges list the triangle's
    // three sides.
    const std::vector<animdb::PlanePoint> triangle = {{101, 0, 0}, {102, 1, 0}, {103, 0, 1}};
    const std::vector<std::array<std::int32_t, 2>> edges = {{0, 1}, {1, 2}, {2, 0}};
    LoadGraph(WithLeaves(Graph())
                  .Add({"BiLinearChooserRecord", 10, animdb::BilinearChooserBody(1, false, triangle, {{0, 1, 2}}, edges)})
                  .Add({"BiLinearChooserRecord", 11, animdb::BilinearChooserBody(1, true, triangle, {{0, 2, 1}}, edges)})
                  .Add({"BiLinearChooserRecord", 12,
                        animdb::BilinearChooserBody(1, false, {{101, 0, 0}, {102, 2, 0}}, {}, {})})
                  .Add({"BiLinearChooserRecord", 13, animdb::BilinearChooserBody(1, false, {{103, 1, 1}}, {}, {})})
                  .Add({"BiLinearChooserRecord", 14, animdb::BilinearChooserBody(0, false, triangle, {{0, 1, 2}}, edges)})
                  .Add({"BiLinearChooserRecord", 15,
                        animdb::BilinearChooserBody(1, false, triangle, {{9, 1, 2}}, edges)}));
    // At (0.5,0.25), corner 102 gets x = 0.5, corner 103 gets y = 0.25, and corner 101 gets 1 -
    // 0.5 - 0.25 = 0.25. The order of the nodes follows the triangle's winding, not the point
    // order.
    const float third = 1.0f / 3.0f;
    const struct {
        const char* label;
        std::uint32_t chooser;
        float x, y;
        Choice expected;
    } cases[] = {
        {"near a vertex", 10, 0.01f, 0.01f, {{101, 1.0f}}},
        {"at the centroid", 10, third, third, {{101, third}, {103, third}, {102, third}}},
        {"the other winding", 11, third, third, {{101, third}, {102, third}, {103, third}}},
        {"inside, off the centroid", 10, 0.5f, 0.25f, {{101, 0.25f}, {103, 0.25f}, {102, 0.5f}}},
        {"outside", 10, 1.0f, 1.0f, {}},
        {"outside, always: the nearest edge", 11, 1.0f, 1.0f, {{102, 0.5f}, {103, 0.5f}}},
        {"outside, always: beyond an edge's end", 11, 2.0f, -1.0f, {{102, 1.0f}}},
        {"on a segment of two", 12, 0.5f, 0.0f, {{101, 0.75f}, {102, 0.25f}}},
        {"off a segment of two", 12, 0.5f, 0.5f, {}},
        {"beyond a segment's end", 12, 3.0f, 1.0f, {{102, 1.0f}}},
        {"on a single point", 13, 1.0f, 1.0f, {{103, 1.0f}}},
        {"off a single point", 13, 1.0f, 1.01f, {}},
        {"no blend: the nearest point", 14, 0.6f, 0.3f, {{102, 1.0f}}},
        {"a corner beyond the points is point 0", 15, 0.5f, 0.25f, {{101, 0.25f}, {103, 0.25f}, {102, 0.5f}}},
    };
    // The bilinear choosers read their point from "motion:x" and "motion:y".
    for (const auto& test : cases) {
        SetFloat("motion:x", test.x);
        SetFloat("motion:y", test.y);
        ExpectChoice(ChooseWith(test.chooser), test.expected, test.label);
    }
    const auto* chooser = static_cast<const Dravo::BilinearChooser*>(database_.FindRecordById(15));
    // Corner index 9 lies beyond the three points. It is stored unchanged, yet it chooses exactly
    // as point 0 would, as the last case shows.
    EXPECT_EQ(chooser->GetTriangles().begin()->a, 9) << "kept as stored";
}

TEST_F(Choosers, TheTwoPlayerChooserTakesTheCheapestEntryInTheFirstPlayersFrame)
{
    // There are eight float inputs; the last two, "motion:distance" and "motion:angle", are
    // written by the chooser. Next come an angle range, 2.0 and the conductor 200 handle, then a
    // count and a triple for each entry.
    auto body = [](float angleRange, const std::vector<std::array<float, 3>>& entries) {
        std::vector<Body> inputs;
        for (const char* variable : {"motion:x", "motion:y", "motion:value", "motion:x1", "motion:z1", "motion:a1",
                                     "motion:distance", "motion:angle"})
            inputs.push_back(animdb::FloatInputBody(variable));
        Body chooser = animdb::ChooserBody(0, 0, true, inputs).Float(angleRange).Float(2.0f).Handle(200);
        chooser.Int32(static_cast<std::int32_t>(entries.size()));
        for (const auto& entry : entries) chooser.Float(entry[0]).Float(entry[1]).Float(entry[2]);
        return chooser;
    };
    LoadGraph(WithLeaves(Graph())
                  .Add({"Conductor", 200, animdb::ConductorBody(0, {}, {101, 102, 103})})
                  .Add({"CheckChooserRecord", 10, body(0.0f, {{10, 0, 0}, {10, 0, 1}})})
                  .Add({"CheckChooserRecord", 11, body(0.5f, {{10, 0, 1}, {10, 0, 0}, {0, 10, 0}})})
                  .Add({"CheckChooserRecord", 12, body(0.5f, {})}));
    const auto* weighted = static_cast<const Dravo::TwoPlayerChooser*>(database_.FindRecordById(11));
    ASSERT_NE(weighted, nullptr);
    EXPECT_STREQ(weighted->GetClassName(), "TwoPlayerChooser");
    // The two weights are read back from the stored body: an angle range of 0.5 gives an angle
    // weight of 2, and 0 gives 0.
    EXPECT_FLOAT_EQ(weighted->GetAngleWeight(), 2.0f);
    EXPECT_FLOAT_EQ(weighted->GetDistanceWeight(), 0.25f);
    EXPECT_EQ(static_cast<const Dravo::TwoPlayerChooser*>(database_.FindRecordById(10))->GetAngleWeight(), 0.0f);

    // The second player 10 ahead along +x of a first player facing 0.
    SetFloat("motion:x1", 10.0f);
    // Both entries of chooser 10 match the offset (10,0). With no angle weight their costs tie and
    // the first entry wins.
    ExpectChoice(ChooseWith(10), {{101, 1.0f}}, "equal costs without an angle weight: the first");
    // For chooser 11, the entry {10,0,0} matches the zero facing, so its cost is lowest and it
    // wins over the first entry.
    ExpectChoice(ChooseWith(11), {{102, 1.0f}}, "the angle decides");
    EXPECT_FLOAT_EQ(GetFloat("motion:distance"), 0.0f);
    EXPECT_FLOAT_EQ(GetFloat("motion:angle"), 0.0f);
    // Turned a quarter: an offset along -x is ahead along the first
    // player's z.
    SetFloat("motion:x1", -10.0f);
    SetFloat("motion:value", kChooserPi / 2);
    SetFloat("motion:a1", kChooserPi / 2);
    // The entry {0,10,0} matches once the offset is turned into the first player's frame, so its
    // distance is close to 0.
    ExpectChoice(ChooseWith(11), {{103, 1.0f}}, "in the first player's frame");
    EXPECT_NEAR(GetFloat("motion:distance"), 0.0f, 1e-4f);
    ExpectChoice(ChooseWith(12), {}, "no entries");
    // With no entries the outputs stay at the float maximum.
    EXPECT_EQ(GetFloat("motion:distance"), 3.4028235e38f);
    EXPECT_EQ(GetFloat("motion:angle"), 3.4028235e38f);
}

TEST_F(Choosers, IdBranchAndIndexChoosersPickByNumber)
{
    // The inputs form three pairs of an int index and a float weight. The index chooser reads them
    // into children of conductor 200.
    const std::vector<Body> pairs = {animdb::IntInputBody("motion:i0"), animdb::FloatInputBody("motion:w0"),
                                     animdb::IntInputBody("motion:i1"), animdb::FloatInputBody("motion:w1"),
                                     animdb::IntInputBody("motion:i2"), animdb::FloatInputBody("motion:w2")};
    LoadGraph(WithLeaves(Graph())
                  .Add({"Conductor", 200, animdb::ConductorBody(20, {}, {101, 102, 103})})
                  .Add({"IndexChooserRecord", 20, animdb::ChooserBody(1, 0, true, pairs), 200})
                  .Add({"IDChooserRecord", 21,
                        animdb::IdChooserBody(1, {animdb::IntInputBody("motion:key")}, 0, {{4, 102}, {7, 103}})})
                  .Add({"IDChooserRecord", 22,
                        animdb::IdChooserBody(1, {animdb::IntInputBody("motion:key")}, 101, {{4, 0}})})
                  .Add({"BranchChooserRecord", 23, animdb::IdChooserBody(1, {}, 101, {{3, 102}})})
                  .Add({"BranchChooserRecord", 24, animdb::IdChooserBody(1, {}, 0, {{3, 102}})}));

    // Chooser 21 maps key 4 to 102 and key 7 to 103, and has no default. Chooser 22 has default
    // 101 and maps key 4 to no record.
    SetInt("motion:key", 7);
    ExpectChoice(ChooseWith(21), {{103, 1.0f}}, "the matching entry");
    SetInt("motion:key", 5);
    ExpectChoice(ChooseWith(21), {}, "no match and no default");
    ExpectChoice(ChooseWith(22), {{101, 1.0f}}, "the default");
    SetInt("motion:key", 4);
    // A match whose record is 0 chooses nothing; it does not fall back to the default.
    ExpectChoice(ChooseWith(22), {}, "a matching entry without a record");

    // Branch choosers read the manager's branch id, not an input. Before any SetBranchId they take
    // the default.
    ExpectChoice(ChooseWith(23), {{101, 1.0f}}, "branch -1: the default");
    GetAnimManager()->SetBranchId(3);
    ExpectChoice(ChooseWith(23), {{102, 1.0f}}, "the branch's entry");
    GetAnimManager()->SetBranchId(9);
    ExpectChoice(ChooseWith(24), {}, "no match and no default chooses nothing to play");

    SetInt("motion:i0", -1);
    SetInt("motion:i1", 2);
    SetFloat("motion:w1", 0.25f);
    SetInt("motion:i2", 0);
    SetFloat("motion:w2", 0.75f);
    // A pair with a negative index is skipped. Pair 1 picks child 2 (103) at 0.25, and pair 2
    // picks child 0 (101) at 0.75.
    ExpectChoice(ChooseWith(20), {{103, 0.25f}, {101, 0.75f}}, "pairs with an index");
    SetInt("motion:i0", 1);
    SetFloat("motion:w0", 0.5f);
    // Pair 0's node comes first, and the rest keep their pair order after it.
    ExpectChoice(ChooseWith(20), {{102, 0.5f}, {101, 0.75f}, {103, 0.25f}}, "later ones go after the head");
    SetInt("motion:i0", 9);
    SetInt("motion:i1", -1);
    SetInt("motion:i2", -1);
    // An index past the three children picks the first child. Pair 0's weight of 0.5 is kept.
    ExpectChoice(ChooseWith(20), {{101, 0.5f}}, "beyond the children: the first");
    SetInt("motion:i0", -1);
    ExpectChoice(ChooseWith(20), {}, "every index negative");
}

TEST_F(Choosers, AGroupChooserChoosesMembersByTheirBindingsAndSortsThemByOrder)
{
    // A group body is the conductor handle and a member count, then for each member a handle, an
    // order and a weight input. The orders here are 5, 1 and 3.
    Body group = animdb::ChooserBody(0, 0, true, {}).Handle(200).Int32(3);
    group.Handle(101).Int32(5).Append(animdb::FloatInputBody("motion:w0"));
    group.Handle(102).Int32(1).Append(animdb::FloatInputBody("motion:w1"));
    group.Handle(103).Int32(3).Append(animdb::FloatInputBody("motion:w2"));
    LoadGraph(WithLeaves(Graph()).Add({"GroupChooser", 30, group}));
    auto* chooser = static_cast<Dravo::GroupChooser*>(database_.FindRecordById(30));
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->IsGroup());
    chooser->SetContext(GetAnimManager());
    // A group chooses nothing through Choose. Members are chosen one at a time with ChooseMember.
    EXPECT_EQ(chooser->Choose(), nullptr);

    SetFloat("motion:w0", 0.01f);
    SetFloat("motion:w1", 0.0099f);
    AnimNodeRecord* member = chooser->ChooseMember(0);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->animation, HandleOf(101));
    // The member's weight is 1, not its input's 0.01. Weights below 0.01 choose nothing.
    EXPECT_EQ(member->weight, 1.0f);
    FreeList(member);
    EXPECT_EQ(chooser->ChooseMember(1), nullptr) << "below 0.01";
    EXPECT_EQ(chooser->ChooseMember(3), nullptr);

    auto orderOf = [&] {
        std::vector<std::uint32_t> ids;
        for (const Dravo::GroupChooser::Member& entry : chooser->GetMembers()) ids.push_back(entry.member->GetId());
        return ids;
    };
    // SortMembers puts lower orders first: order 1 (102), then 3 (103), then 5 (101).
    chooser->SortMembers();
    EXPECT_EQ(orderOf(), (std::vector<std::uint32_t>{102, 103, 101}));
    chooser->SetMemberOrder(HandleOf(101), 0);
    chooser->SortMembers();
    EXPECT_EQ(orderOf(), (std::vector<std::uint32_t>{101, 102, 103}));
}

TEST_F(Choosers, ExpansionKeepsTheChoicesOfChoosersWithAModeForTheActivation)
{
    // Root conductor 200 (linear, mode 1 by its body) over 101 and the
    // nested conductor 201, whose id chooser (mode 0) picks 102 or 103.
    Body kept = animdb::ChooserBody(1, 1, true, {animdb::FloatInputBody("motion:value")}).Int32(2);
    // The entries are 201 keyed 0 to 0.5 and 101 keyed 1 to 1.5. A value of 0.25 gives 201 a
    // weight of 0.75 and 101 a weight of 0.25.
    kept.Handle(201).Float(0).Float(0.5f).Handle(101).Float(1).Float(1.5f);
    LoadGraph(WithLeaves(Graph())
                  .Add({"Conductor", 200, animdb::ConductorBody(20, {}, {101, 201})})
                  .Add({"Conductor", 201, animdb::ConductorBody(21, {}, {102, 103})})
                  .Add({"LinearChooserRecord", 20, kept})
                  .Add({"IDChooserRecord", 21,
                        animdb::IdChooserBody(0, {animdb::IntInputBody("motion:key")}, 103, {{1, 102}})}));
    auto* outer = static_cast<Dravo::Chooser*>(database_.FindRecordById(20));
    auto* inner = static_cast<Dravo::Chooser*>(database_.FindRecordById(21));
    // The indices pick the memory slots: slots[0] for the outer chooser and slots[1] for the inner
    // one.
    outer->SetIndex(0);
    inner->SetIndex(1);

    Dravo::ChooserMemory memory{};
    memory.variables = block_;
    // Each expansion starts from a new root on conductor 200 with the given weight. ExpandNodes
    // grows the tree below it using memory.
    auto expand = [&](float rootWeight) {
        AnimNodeRecord* root = GetAnimManager()->AllocNode();
        root->chooser = nullptr;
        root->animation = HandleOf(200);
        root->weight = root->combinedWeight = rootWeight;
        Dravo::ExpandNodes(memory, root);
        return root;
    };
    SetFloat("motion:value", 0.25f);
    SetInt("motion:key", 1);
    AnimNodeRecord* first = expand(1.0f);
    const std::vector<AnimNodeRecord*> chosen = Siblings(first->firstChild);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0]->animation, HandleOf(201));
    EXPECT_FLOAT_EQ(chosen[0]->combinedWeight, 0.75f);
    EXPECT_EQ(chosen[1]->animation, HandleOf(101));
    EXPECT_EQ(chosen[0]->parent, first);
    ASSERT_NE(chosen[0]->firstChild, nullptr);
    AnimNodeRecord* nested = chosen[0]->firstChild;
    EXPECT_EQ(nested->animation, HandleOf(102));
    EXPECT_EQ(nested->chooser, inner);
    // The id chooser picks 102 at weight 1, so its combined weight is 1 × 0.75.
    EXPECT_FLOAT_EQ(nested->combinedWeight, 0.75f) << "its weight times its parent's weight";
    EXPECT_EQ(memory.evaluated, 3);
    EXPECT_EQ(memory.slots[0].count, 2);
    EXPECT_EQ(memory.slots[1].count, 0) << "a chooser of mode 0 keeps nothing";

    // Again, with other inputs and a lighter root: the kept nodes come back
    // in reverse order with weights from the new parent; the nested chooser
    // chooses anew.
    SetFloat("motion:value", 1.0f);
    SetInt("motion:key", 2);
    // The nested node is not kept, so it is freed here. The second expansion creates a new one.
    GetAnimManager()->FreeNode(nested);
    // A value of 1.0 would give a different blend. Getting the same two nodes back shows that the
    // kept choice is reused. 201's combined weight becomes 0.75 × 0.5 = 0.375.
    AnimNodeRecord* second = expand(0.5f);
    const std::vector<AnimNodeRecord*> again = Siblings(second->firstChild);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0], chosen[1]);
    EXPECT_EQ(again[1], chosen[0]);
    EXPECT_FLOAT_EQ(again[1]->combinedWeight, 0.375f);
    EXPECT_EQ(again[0]->parent, second);
    ASSERT_NE(again[1]->firstChild, nullptr);
    // Key 2 has no entry, so the inner chooser falls back to its default, 103.
    EXPECT_EQ(again[1]->firstChild->animation, HandleOf(103));
    FreeList(again[1]->firstChild);
    GetAnimManager()->FreeNode(first);
    GetAnimManager()->FreeNode(second);
    // ReleaseAll empties the kept slots after the nodes they held have been freed.
    memory.ReleaseAll();
}

TEST_F(Choosers, AConductorThatContainsItselfExpandsToAnEnd)
{
    // The id chooser has no entries and a default of its own conductor, 200. Expanding it would
    // nest forever if the depth were not limited.
    Body loop = animdb::ChooserBody(1, 0, true, {animdb::IntInputBody("motion:key")}).Handle(200).Int32(0);
    LoadGraph(Graph()
                  .Add({"Conductor", 200, animdb::ConductorBody(20, {}, {200})})
                  .Add({"IDChooserRecord", 20, loop})
                  .Add({"Conductor", 300, animdb::ConductorBody(30, {}, {300})})
                  .Add({"IDChooserRecord", 30,
                        animdb::ChooserBody(0, 0, true, {animdb::IntInputBody("motion:key")}).Handle(300).Int32(0)}));
    // Conductor 200's chooser has mode 1, whose choices are kept, and 300's has mode 0. Both must
    // expand to a chain of finite depth.
    for (const std::uint32_t id : {200u, 300u}) {
        Dravo::ChooserMemory memory{};
        memory.variables = block_;
        AnimNodeRecord* root = GetAnimManager()->AllocNode();
        root->chooser = nullptr;
        root->animation = HandleOf(id);
        root->weight = 1.0f;
        Dravo::ExpandNodes(memory, root);
        // Kept choices never go under themselves; fresh ones stop nesting.
        std::vector<AnimNodeRecord*> tree;
        // The walk follows only first children and stops at 100 nodes, so a runaway expansion
        // cannot hang the test.
        for (AnimNodeRecord* node = root; node && tree.size() < 100; node = node->firstChild) tree.push_back(node);
        EXPECT_LE(tree.size(), 17u) << id;
        memory.ReleaseAll();
        for (AnimNodeRecord* node : tree) GetAnimManager()->FreeNode(node);
    }
}
