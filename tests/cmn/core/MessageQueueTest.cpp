// The message queue: listeners in ascending priority with arrival order
// kept, delivery deferred past the running Dispatch, look-ups of queued
// messages, and a pool that reports exhaustion and over-freeing instead of
// corrupting itself; and the container node pool.
#include "cmn/core/ContainerPool.h"
#include "cmn/core/MessageQueue.h"
#include "cmn/core/VorPool.h"

#include "FreshArena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each delivery is recorded as "who:key:data", in the order listeners ran. SetUp clears the record
// for every test.
std::vector<std::string> g_delivered;
// Set by the test that uses RequeueingListener, and reset to null at its end.
MessageQueue* g_requeueInto = nullptr;

void Record(const char* who, const SmallBuffer* message)
{
    g_delivered.push_back(std::string(who) + ":" + std::to_string(message->key) + ":" +
                          std::string(static_cast<const char*>(message->Data()), message->Length()));
}
void ListenerA(const SmallBuffer* m) { Record("A", m); }
void ListenerB(const SmallBuffer* m) { Record("B", m); }
void ListenerLow(const SmallBuffer* m) { Record("Low", m); }
// Queues a new message with key 2 while Dispatch is still running. The test shows it waits for the
// next Dispatch.
void RequeueingListener(const SmallBuffer* m)
{
    Record("Requeue", m);
    if (m->key == 1) g_requeueInto->Queue(2);
}

class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override { g_delivered.clear(); }
    // Returns nullptr without writing anything when the queue has no free message.
    static SmallBuffer* Post(MessageQueue& queue, std::uint16_t key, const std::string& data)
    {
        SmallBuffer* message = queue.Queue(key);
        if (message) message->SetData(data.data(), static_cast<int>(data.size()));
        return message;
    }
};

TEST_F(MessageQueueTest, ListenersRunByPriorityThenArrival)
{
    MessageQueue queue(4);
    ASSERT_TRUE(queue.AddListener(ListenerA, 5));
    ASSERT_TRUE(queue.AddListener(ListenerB, 5));
    ASSERT_TRUE(queue.AddListener(ListenerLow, 1));
    Post(queue, 7, "x");
    queue.Dispatch();
    // Priority 1 runs before the two priority 5 listeners, and A runs before B because A was added
    // first.
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"Low:7:x", "A:7:x", "B:7:x"}));

    g_delivered.clear();
    queue.RemoveListener(ListenerA);
    queue.RemoveListener(ListenerA);   // not there any more: nothing
    SmallBuffer event;
    event.Init(9);
    // Broadcast delivers a message that was never queued. It has no data, so each record ends in
    // ":".
    queue.Broadcast(&event);
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"Low:9:", "B:9:"}));
    EXPECT_EQ(queue.ListenerCount(), 2);
}

TEST_F(MessageQueueTest, DispatchDeliversInQueueOrderAndDefersWhatListenersQueue)
{
    MessageQueue queue(4);
    g_requeueInto = &queue;
    queue.AddListener(RequeueingListener, 0);
    Post(queue, 1, "first");
    Post(queue, 3, "second");
    EXPECT_EQ(queue.InUse(), 2);
    queue.Dispatch();
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"Requeue:1:first", "Requeue:3:second"}));
    // The two delivered messages are freed. Only key 2, queued during delivery, remains.
    EXPECT_EQ(queue.QueuedCount(), 1);
    g_delivered.clear();
    queue.Dispatch();
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"Requeue:2:"}));
    EXPECT_EQ(queue.InUse(), 0);
    g_requeueInto = nullptr;
}

TEST_F(MessageQueueTest, ContainsMatchesKeyLengthAndBytes)
{
    MessageQueue queue(4);
    Post(queue, 5, "abc");
    EXPECT_TRUE(queue.Contains(5, "abc", 3));
    EXPECT_FALSE(queue.Contains(5, "abd", 3));
    // The length must match as well as the bytes, so a prefix of the data does not count.
    EXPECT_FALSE(queue.Contains(5, "ab", 2));
    EXPECT_FALSE(queue.Contains(6, "abc", 3));
    SmallBuffer* longMessage = queue.Queue(8);
    const std::string seventy(70, 'z');
    longMessage->SetData(seventy.data(), 70);
    // 70 bytes are cut to kDataSize.
    EXPECT_EQ(longMessage->Length(), SmallBuffer::kDataSize);
}

TEST_F(MessageQueueTest, AnExhaustedPoolAndAnOverFreeAreReportedAndHarmless)
{
    MessageQueue queue(2);
    SmallBuffer* first = Post(queue, 1, "a");
    SmallBuffer* second = Post(queue, 2, "b");
    // Stdout is captured so the printed reports can be checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(queue.Queue(3), nullptr);
    queue.FreeNode(first);
    // This free and the one of a buffer that was never queued are both reported and ignored. The
    // first free also took the message out of the queue, which leaves one queued.
    queue.FreeNode(first);   // a second free
    SmallBuffer stranger;
    stranger.Init(4);
    queue.FreeNode(&stranger);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("all 2 messages are in use"), std::string::npos) << printed;
    EXPECT_NE(printed.find("not in use is ignored"), std::string::npos) << printed;
    EXPECT_EQ(queue.InUse(), 1);
    EXPECT_EQ(queue.QueuedCount(), 1);
    // The message still in use is never handed out again.
    SmallBuffer* reused = queue.Queue(5);
    // The freed slot is handed out again. Second is still in use, so with a pool of 2 the next
    // Queue gets nullptr.
    EXPECT_EQ(reused, first);
    EXPECT_NE(reused, second);
    EXPECT_EQ(queue.Queue(6), nullptr);
    EXPECT_EQ(queue.QueuedCount(), 2);
}

class ContainerPoolTest : public FreshArena {
protected:
    // The test has already shut the pool down, so a second Shutdown here must do no harm. It also
    // runs when an ASSERT stops a test early.
    void TearDown() override
    {
        ContainerPool::Shutdown();
        FreshArena::TearDown();
    }
};

TEST_F(ContainerPoolTest, HoldsTheNodesInTheDefaultAllocatorUntilShutdown)
{
    const int freeBefore = VorHeap::GetTotalFree(0);
    ASSERT_TRUE(ContainerPool::Init(256));
    VorPool* pool = ContainerPool::Get();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 256u);
    // Each node takes 12 bytes.
    EXPECT_EQ(pool->Stride(), 12u);
    void* node = pool->Alloc();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(VorHeap::Contains(node));
    pool->Free(node);
    ContainerPool::Shutdown();
    EXPECT_EQ(ContainerPool::Get(), nullptr);
    // Nodes come from VorHeap, and Shutdown gives all of their storage back.
    EXPECT_EQ(VorHeap::GetTotalFree(0), freeBefore);
    // A pool of zero nodes is refused and leaves no pool behind.
    EXPECT_FALSE(ContainerPool::Init(0));
    EXPECT_EQ(ContainerPool::Get(), nullptr);
}

} // namespace
