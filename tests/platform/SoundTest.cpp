// The probe of the sound output: SDL's dummy device answers for a machine
// without a sound card, a driver named in the environment is the only one
// tried, and one that does not exist finds no output; the open output is
// filled from the audio thread until it is closed.
#include "platform/sound/Sound.h"
#include "support/ScopedVariable.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

TEST(SoundProbe, TheDummyDeviceOpensWithEveryChannelCount)
{
    ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    platform::SoundOutputProbe probe;
    ASSERT_EQ(platform::SoundProbeOutput(&probe), platform::SoundProbeResult::Ok);
    EXPECT_EQ(std::string(probe.driver), "dummy");
    for (bool opened : probe.channels) EXPECT_TRUE(opened);
}

TEST(SoundProbe, ADriverThatDoesNotExistFindsNoOutput)
{
    ScopedVariable driver("SDL_AUDIODRIVER", "no-such-driver");
    platform::SoundOutputProbe probe;
    EXPECT_EQ(platform::SoundProbeOutput(&probe), platform::SoundProbeResult::NoDriver);
    for (bool opened : probe.channels) EXPECT_FALSE(opened);
}

TEST(SoundProbe, WithoutANamedDriverSomeOutputAnswers)
{
    ScopedVariable driver("SDL_AUDIODRIVER", std::nullopt);
    platform::SoundOutputProbe probe;
    EXPECT_EQ(platform::SoundProbeOutput(&probe), platform::SoundProbeResult::Ok);
    EXPECT_TRUE(probe.channels[1]) << probe.driver;
}

struct FillCount {
    std::atomic<int> calls{0};
    std::atomic<int> oddBytes{0};
};

void CountFill(void* user, std::uint8_t* buffer, int bytes)
{
    auto* count = static_cast<FillCount*>(user);
    // Whole stereo frames of 16-bit samples.
    if (bytes % 4 != 0) ++count->oddBytes;
    for (int i = 0; i < bytes; ++i) buffer[i] = 0;
    ++count->calls;
}

TEST(SoundOutput, TheDummyDeviceIsFilledFromItsThreadUntilClosed)
{
    ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    FillCount count;
    platform::SoundOutput* output = platform::SoundOpenOutput(2, 44100, CountFill, &count);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(std::string(platform::SoundOutputDriver(output)), "dummy");
    EXPECT_TRUE(WaitFor([&] { return count.calls >= 2; }));
    platform::SoundCloseOutput(output);
    const int closedAt = count.calls;
    EXPECT_EQ(count.oddBytes, 0);

    // Audio starts again for the next output.
    output = platform::SoundOpenOutput(2, 44100, CountFill, &count);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(WaitFor([&] { return count.calls > closedAt; }));
    platform::SoundCloseOutput(output);
}

TEST(SoundOutput, ADriverThatDoesNotExistOpensNoOutput)
{
    ScopedVariable driver("SDL_AUDIODRIVER", "no-such-driver");
    FillCount count;
    EXPECT_EQ(platform::SoundOpenOutput(2, 44100, CountFill, &count), nullptr);
    EXPECT_EQ(count.calls, 0);
}

} // namespace
