// Priority lists: walk order by bucket chain and registration, SetOrder and
// its walk end, removal and bucket housekeeping.
#include "cmn/app/framework/PriorityList.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// The list links nodes of this type.
struct Node : SYSTEM::NamedNode {
    explicit Node(const char* name) : NamedNode(name) {}
};

// Nodes with stable addresses, made on demand.
class Nodes {
public:
    // A deque keeps existing elements in place on emplace_back, so references handed out stay
    // valid as more nodes are made.
    Node& Make(const char* name) { return nodes_.emplace_back(name); }

private:
    std::deque<Node> nodes_;
};

// Each node its own user object, as the system's members are.
void Insert(SYSTEM::PriorityListOf<Node>& list, Node& node, int priority)
{
    // Passing the node as its own user object lets Walk step from the object it gets back.
    list.Insert(node, &node, priority);
}

void InsertDefault(SYSTEM::PriorityListOf<Node>& list, Node& node)
{
    list.InsertDefault(node, &node);
}

// Builds the walk order as a string of node names, following First and Next until null.
std::string Walk(const SYSTEM::PriorityListOf<Node>& list)
{
    std::string order;
    for (Node* n = list.First(); n; n = list.Next(*n))
        order += n->GetName();
    return order;
}

void AddBuckets(SYSTEM::PriorityListOf<Node>& list, std::initializer_list<int> priorities)
{
    for (int p : priorities)
        list.AddBucket(p);
}

TEST(AppPriorityList, WalksBucketsInChainOrderAndMembersInRegistrationOrder)
{
    struct Case {
        const char* what;
        std::vector<int> preCreated;
        std::vector<std::pair<const char*, int>> inserts;
        std::string walk;
    };
    // A bucket is made when first needed and appended to the chain, so inserting at 1 before 0
    // walks bucket 1 first: "acb"; priority 7 likewise lands after 0 and 1.
    const Case cases[] = {
        {"empty list", {}, {}, ""},
        {"buckets without members", {0, 1, 2}, {}, ""},
        {"creation order, not numeric", {}, {{"a", 1}, {"b", 0}, {"c", 1}}, "acb"},
        {"pre-created buckets", {0, 1, 2}, {{"c", 2}, {"a", 0}, {"b", 1}, {"d", 0}}, "adbc"},
        {"empty buckets skipped", {0, 1, 2}, {{"c", 2}, {"a", 0}}, "ac"},
        {"missing bucket appended", {0, 1}, {{"x", 7}, {"a", 0}}, "ax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Nodes nodes;
        SYSTEM::PriorityListOf<Node> list;
        for (int p : c.preCreated)
            list.AddBucket(p);
        for (const auto& [name, priority] : c.inserts) {
            Node& n = nodes.Make(name);
            Insert(list, n, priority);
            // Insert stores the priority in the node.
            EXPECT_EQ(n.GetPriority(), priority);
        }
        EXPECT_EQ(Walk(list), c.walk);
        list.Clear();
    }
}

TEST(AppPriorityList, WalksHandOutTheUserObjectGivenAtInsertion)
{
    Nodes nodes;
    Node& a = nodes.Make("a");
    Node& b = nodes.Make("b");
    EXPECT_EQ(a.GetUserData(), nullptr);
    SYSTEM::PriorityListOf<Node> list;
    // a carries b as its user object, not itself.
    list.Insert(a, &b, 0);
    list.Insert(b, &b, 0);
    EXPECT_EQ(a.GetUserData(), &b);
    EXPECT_EQ(list.First(), &b) << "the first node hands out b";
    // A walk goes on from the place of the object it was handed: b is last.
    EXPECT_EQ(Walk(list), "b");
    list.Clear();
}

TEST(AppPriorityList, SetOrderMovesNamedBucketsToTheFrontAndEndsWalksAfterTheLast)
{
    struct Case {
        const char* what;
        std::vector<int> order;
        std::string walk;
    };
    const Case cases[] = {
        {"two of three", {2, 0}, "cad"},            // bucket 1 is no longer visited
        {"all reversed", {2, 1, 0}, "cbad"},
        {"last named first", {1}, "b"},
        {"unknown bucket made", {5, 2}, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Nodes nodes;
        SYSTEM::PriorityListOf<Node> list;
        AddBuckets(list, {0, 1, 2});
        Insert(list, nodes.Make("a"), 0);
        Insert(list, nodes.Make("b"), 1);
        Insert(list, nodes.Make("c"), 2);
        Insert(list, nodes.Make("d"), 0);
        // Named buckets go to the front in the given order and the walk stops after the last one:
        // for {2, 0} that is c, then a and d, and bucket 1 is skipped.
        list.SetOrder(c.order);
        // The walk end is the last priority in the order.
        EXPECT_EQ(list.WalkEndPriority(), c.order.back());
        EXPECT_EQ(Walk(list), c.walk);
        list.Clear();
    }
}

TEST(AppPriorityList, WalkEndStopsEvenWhenTheLastNamedBucketIsEmpty)
{
    Nodes nodes;
    SYSTEM::PriorityListOf<Node> list;
    AddBuckets(list, {0, 1, 2});
    Insert(list, nodes.Make("a"), 0);
    Insert(list, nodes.Make("c"), 2);
    // Bucket 1 is empty and bucket 0 holds a; the walk ends after 0, so c in bucket 2 is never
    // reached.
    list.SetOrder(std::vector<int>{1, 0});
    EXPECT_EQ(Walk(list), "a");

    // The walk now ends after the empty bucket 1, so nothing is visited though a and c are still
    // listed.
    list.SetOrder(std::vector<int>{1});
    EXPECT_EQ(list.First(), nullptr);
}

TEST(AppPriorityList, RemoveRelinksNeighboursAndLeavesEmptyBuckets)
{
    Nodes nodes;
    SYSTEM::PriorityListOf<Node> list;
    Node& a = nodes.Make("a");
    Node& b = nodes.Make("b");
    Node& c = nodes.Make("c");
    Node& d = nodes.Make("d");
    Insert(list, a, 0);
    Insert(list, b, 0);
    Insert(list, c, 0);
    Insert(list, d, 1);

    list.Remove(b);
    EXPECT_EQ(Walk(list), "acd");
    list.Remove(b);     // a second removal changes nothing
    // Bucket 0 holds a and c.
    EXPECT_EQ(list.BucketSize(0), 2);
    list.Remove(a);
    list.Remove(c);
    EXPECT_EQ(Walk(list), "d");
    list.Remove(d);
    EXPECT_EQ(list.First(), nullptr);
    ASSERT_NE(list.FindBucket(1), nullptr);
    EXPECT_EQ(list.BucketSize(1), 0);
    // Emptied buckets stay, so buckets 0 and 1 remain.
    EXPECT_EQ(list.BucketCount(), 2);

    // A node whose priority has no bucket is left as it is.
    Node& stray = nodes.Make("s");
    // Inserting at 4 makes bucket 4, and RemoveBucket then drops it with the node still holding
    // priority 4.
    Insert(list, stray, 4);
    list.RemoveBucket(4);
    list.Remove(stray);
    EXPECT_EQ(stray.GetPriority(), 4);
    // Nodes removed earlier can be inserted again.
    Insert(list, a, 0);
    Insert(list, c, 0);
    EXPECT_EQ(Walk(list), "ac");
}

TEST(AppPriorityList, DefaultBucketIsTheFirstEverAddedUntilRemoved)
{
    Nodes nodes;
    SYSTEM::PriorityListOf<Node> list;
    // Bucket 3 is added first, so it is the default; bucket 0 is not.
    list.AddBucket(3);
    list.AddBucket(0);
    Node& a = nodes.Make("a");
    InsertDefault(list, a);
    EXPECT_EQ(a.GetPriority(), 3);

    list.Remove(a);
    // Removing bucket 3 leaves no default, and only bucket 0 remains.
    list.RemoveBucket(3);
    EXPECT_EQ(list.BucketCount(), 1);
    Node& b = nodes.Make("b");
    InsertDefault(list, b);      // without a default bucket: priority 0
    EXPECT_EQ(b.GetPriority(), 0);

    // Clear drops the buckets too, so the next bucket made is the first ever added again.
    list.Clear();
    EXPECT_EQ(list.BucketCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
    Node& c = nodes.Make("c");
    Insert(list, c, 5);
    Insert(list, nodes.Make("d"), 6);
    // Bucket 5 was made first after Clear, so e joins it after c, ahead of d in bucket 6: "ced".
    InsertDefault(list, nodes.Make("e"));     // bucket 5 is the default again
    EXPECT_EQ(Walk(list), "ced");
}

} // namespace
