// The probe of the sound output: SDL's dummy device answers for a machine
// without a sound card, a driver named in the environment is the only one
// tried, and one that does not exist finds no output.
#include "platform/sound/Sound.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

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

} // namespace
