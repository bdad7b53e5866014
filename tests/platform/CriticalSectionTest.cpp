// Platform critical sections: recursive for the owner, exclusive for others.
#include "platform/thread/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    platform::CriticalSection cs;
    cs.Init();
    cs.Enter();
    // The owner enters a second time without blocking, which shows the section is recursive.
    cs.Enter();
    bool otherGotIt = true;
    // TryEnter must run on another thread, because the owner's own TryEnter would succeed through
    // recursion.
    std::thread([&] { otherGotIt = cs.TryEnter(); }).join();
    EXPECT_FALSE(otherGotIt);
    cs.Leave();
    // Both Enters must be balanced before another thread can take the section.
    cs.Leave();
    std::thread([&] { otherGotIt = cs.TryEnter(); if (otherGotIt) cs.Leave(); }).join();
    EXPECT_TRUE(otherGotIt);
    cs.Delete();
}
