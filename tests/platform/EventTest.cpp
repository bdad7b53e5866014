// Platform events: automatic and manual reset, timed waits and signals from
// other threads.
#include "platform/thread/Event.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using platform::Event;

TEST(PlatformEvent, ResetKindsDecideWhetherAWaitTakesTheSignal)
{
    // firstTest and secondTest are the results of two zero-timeout waits made straight after
    // construction.
    struct Case {
        const char* name;
        bool manualReset;
        bool initiallySet;
        bool firstTest;
        bool secondTest;
    };
    // A signalled automatic event gives its signal to the first wait only, while a signalled
    // manual one keeps it for every wait.
    const Case cases[] = {
        {"automatic, unsignalled", false, false, false, false},
        {"automatic, signalled", false, true, true, false},
        {"manual, unsignalled", true, false, false, false},
        {"manual, signalled", true, true, true, true},
    };
    for (const Case& c : cases) {
        Event event(c.manualReset, c.initiallySet);
        EXPECT_EQ(event.Wait(0), c.firstTest) << c.name;
        EXPECT_EQ(event.Wait(0), c.secondTest) << c.name;
        event.Set();
        EXPECT_TRUE(event.Wait(0)) << c.name;
        // After Set, a second wait succeeds only for manual reset, because the first wait consumed
        // the automatic event's signal.
        EXPECT_EQ(event.Wait(0), c.manualReset) << c.name;
        event.Reset();
        // Reset clears the manual event; the automatic one is already clear by this point.
        EXPECT_FALSE(event.Wait(0)) << c.name;
    }
}

TEST(PlatformEvent, TimedWaitTimesOutAfterTheTime)
{
    Event event(false, false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(30));
    // The timeout is in milliseconds, so the failed wait must have lasted at least 30 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(PlatformEvent, SetFromAnotherThreadEndsAnEndlessWait)
{
    Event event(false, false);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.Set();
    });
    EXPECT_TRUE(event.Wait(platform::kWaitForever));
    setter.join();
    // The endless wait took the automatic event's signal, so nothing is left for a zero wait.
    EXPECT_FALSE(event.Wait(0));
}

// Each Set of an automatic-reset event releases one waiter; of a manual one,
// all of them.
TEST(PlatformEvent, AutomaticResetReleasesOneWaiterPerSetManualReleasesAll)
{
    for (const bool manual : {false, true}) {
        Event event(manual, false);
        std::atomic<int> released{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                event.Wait(platform::kWaitForever);
                ++released;
            });
        event.Set();
        EXPECT_TRUE(WaitFor([&] { return released >= 1; }));
        if (manual) {
            EXPECT_TRUE(WaitFor([&] { return released == 3; }));
        } else {
            // The pause gives any extra waiters that were wrongly released time to count before
            // the check for exactly one.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(released, 1);
        }
        // Release the rest, one Set at a time.
        while (released < 3) {
            event.Set();
            // The short sleep lets a released waiter increment the count before the loop tests it
            // again.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Joining is only done once all three waiters are released; otherwise a blocked waiter
        // would hang the join.
        for (auto& w : waiters) w.join();
    }
}

} // namespace
