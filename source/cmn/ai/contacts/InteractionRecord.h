// The per-actor interaction record that the check, shot and fight code fill:
// eight words, of which the fourth marks a launched shot and the fifth holds
// the two-player animation the actor takes part in.
#pragma once

#include <cstdint>

struct TwoPlayerAnimEntry;

struct ActorInteractionRecord {
    std::int32_t words[3];
    std::int32_t shotLaunched;
    const TwoPlayerAnimEntry* twoPlayerEntry;
    std::int32_t moreWords[3];
};
