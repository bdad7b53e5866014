// A team's sorted player lists: appending in order, the filtered walks
// forward and back, and clearing one list or all.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/team/TeamPlayerList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The constructor gives positions 1, 3 and 2 to defender, winger and centre, leaves the goalie's
// position alone, and appends all four to list 0 in that order.
class TeamPlayerListTest : public ::testing::Test {
protected:
    TeamPlayerListTest()
    {
        defender_.GetRoleRecord().positionCode = 1;
        winger_.GetRoleRecord().positionCode = 3;
        centre_.GetRoleRecord().positionCode = 2;
        for (tPlayer* player : {static_cast<tPlayer*>(&goalie_), static_cast<tPlayer*>(&defender_),
                                static_cast<tPlayer*>(&winger_), static_cast<tPlayer*>(&centre_)}) {
            list_.Append(0, player);
        }
    }
    // Every player the walk from the first (or the last) passes.
    std::vector<tPlayer*> Walk(std::int32_t filter, bool forward)
    {
        std::vector<tPlayer*> seen;
        // Backward walks start from centre_, the last one appended.
        tPlayer* from = forward ? list_.GetFirst(0) : &centre_;
        // Each search restarts from the link after the player just found, since a search may
        // return the player it starts from.
        for (tPlayer* p = Next(from, filter, forward); p; p = Next(Link(p, forward), filter, forward)) seen.push_back(p);
        return seen;
    }
    static tPlayer* Next(tPlayer* from, std::int32_t filter, bool forward)
    {
        // FindNext serves the forward walk and FindNextAlt the backward one; both search list 0.
        return forward ? CTeamPlayerList::FindNext(from, 0, filter) : CTeamPlayerList::FindNextAlt(from, 0, filter);
    }
    static tPlayer* Link(tPlayer* p, bool forward)
    {
        return forward ? p->GetListNode(0).next : p->GetListNode(0).previous;
    }

    AITest::Skater goalie_{18, 0, kActorKindGoalie};
    AITest::Skater defender_{1};
    AITest::Skater winger_{2};
    AITest::Skater centre_{3};
    CTeamPlayerList list_;
};

}  // namespace

TEST_F(TeamPlayerListTest, PlayersAreLinkedInTheOrderTheyCome)
{
    // Appending keeps the order of arrival. The goalie is first with no previous link, the centre
    // is last with no next link, and rank counts from 0, so the winger, third in line, has rank 2.
    EXPECT_EQ(list_.GetFirst(0), &goalie_);
    EXPECT_EQ(list_.GetFirst(1), nullptr);
    EXPECT_EQ(goalie_.GetListNode(0).previous, nullptr);
    EXPECT_EQ(goalie_.GetListNode(0).next, &defender_);
    EXPECT_EQ(centre_.GetListNode(0).previous, &winger_);
    EXPECT_EQ(centre_.GetListNode(0).next, nullptr);
    EXPECT_EQ(winger_.GetListNode(0).rank, 2);
    EXPECT_EQ(winger_.GetListNode(0).listNumber, 0);
    EXPECT_EQ(winger_.GetListNode(1).listNumber, tPlayer::kNoList) << "the other lists are untouched";
}

TEST_F(TeamPlayerListTest, WalksPassTheFilterForwardAndBack)
{
    using List = std::vector<tPlayer*>;
    // kFilterSkaters drops the goalie. kFilterPositionOneOrTwo keeps positions 1 and 2, here the
    // defender and the centre. kFilterOtherSkaters keeps the winger at position 3. Filter 0
    // forward and filter 7 backward pass all four.
    EXPECT_EQ(Walk(CTeamPlayerList::kFilterSkaters, true), (List{&defender_, &winger_, &centre_}));
    EXPECT_EQ(Walk(CTeamPlayerList::kFilterPositionOneOrTwo, true), (List{&defender_, &centre_}));
    EXPECT_EQ(Walk(CTeamPlayerList::kFilterOtherSkaters, true), (List{&winger_}));
    EXPECT_EQ(Walk(0, true), (List{&goalie_, &defender_, &winger_, &centre_}));
    EXPECT_EQ(Walk(CTeamPlayerList::kFilterSkaters, false), (List{&centre_, &winger_, &defender_}));
    EXPECT_EQ(Walk(7, false), (List{&centre_, &winger_, &defender_, &goalie_}));
    // A null start finds nothing.
    EXPECT_EQ(CTeamPlayerList::FindNext(nullptr, 0, 0), nullptr);
    // With the goalie given position 2, the search from the goalie returns the goalie itself, so
    // the start player counts when it passes.
    goalie_.GetRoleRecord().positionCode = 2;
    EXPECT_EQ(CTeamPlayerList::FindNext(&goalie_, 0, CTeamPlayerList::kFilterPositionOneOrTwo), &goalie_)
        << "the position filter takes goalies too";
}

TEST_F(TeamPlayerListTest, ClearingUnlinksThePlayers)
{
    // The winger also joins list 1, which shows that ClearList(0) leaves other lists alone.
    list_.Append(1, &winger_);
    list_.ClearList(0);
    EXPECT_EQ(list_.GetFirst(0), nullptr);
    // Clearing list 0 unlinks its players and marks each node as belonging to no list.
    EXPECT_EQ(defender_.GetListNode(0).next, nullptr);
    EXPECT_EQ(defender_.GetListNode(0).listNumber, tPlayer::kNoList);
    EXPECT_EQ(list_.GetFirst(1), &winger_);
    // Appending to the cleared list starts it anew, so the centre is first with rank 0.
    list_.Append(0, &centre_);
    EXPECT_EQ(centre_.GetListNode(0).previous, nullptr) << "a fresh list";
    EXPECT_EQ(centre_.GetListNode(0).rank, 0);
    // Clear empties every list, list 1 included.
    list_.Clear();
    EXPECT_EQ(list_.GetFirst(0), nullptr);
    EXPECT_EQ(list_.GetFirst(1), nullptr);
    EXPECT_EQ(winger_.GetListNode(1).listNumber, tPlayer::kNoList);
}
