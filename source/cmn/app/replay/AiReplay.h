// REPLAY::AiReplay: the recorder "QorAiReplay" of the match players. Every
// frame it writes, per player that has a replay kind, a header with the kind
// and the player's index, then a bench player's side and place in one word
// or the character's own record; an end word closes the list. The players
// are reached through REPLAY::ReplayActorList, which the match player set
// provides over the AI's actors.
#pragma once

#include "cmn/app/framework/Recorder.h"

#include <cstdint>

namespace REPLAY {

// A match player as its replay sees it.
class ReplayActor {
public:
    virtual           ~ReplayActor() = default;

    // Bits 8-9 of the actor's state word: 0 not recorded, 1 parked on the
    // bench, 2 and 3 recorded by its character.
    virtual int       ReplayKind() const = 0;
    virtual float     BenchSide() const = 0;
    virtual float     BenchPosition() const = 0;
    virtual void      SetBenchPlacement(float side, float position) = 0;
    // The character's own record and its playback, blended or of one frame.
    virtual void      Record(StreamWriter& writer) = 0;
    virtual void      Playback(StreamReader& frameA, StreamReader& frameB, float blend) = 0;
    virtual void      Playback(StreamReader& frame) = 0;
};

class ReplayActorList {
public:
    virtual           ~ReplayActorList() = default;

    virtual int       PlayerCount() const = 0;
    // Null where the list holds no player.
    virtual ReplayActor* Player(int index) const = 0;
    // How far from the rink's middle the benches lie: 2594 when the AI's
    // rink layout value is 2, else 2234 (quarter-inches).
    virtual float     BenchDistance() const = 0;
};

class AiReplay : public Recorder {
public:
    // Players past the 64th are not recorded: the header has 6 bits of index.
    static constexpr int kMaxPlayers = 64;
    static constexpr std::uint32_t kEndWord = 63;

    // Joins the system's replay-record list at priority 0.
                      AiReplay(SYSTEM::System& system, const ReplayActorList& players);

    void              Record(StreamWriter& writer) override;
    void              Playback(StreamReader& frameA, StreamReader& frameB, float blend) override;

private:
    void              PlaybackAlone(ReplayActor& player, int kind, StreamReader& frame) const;
    void              PlaceOnBench(ReplayActor& player, std::uint32_t word) const;

    const ReplayActorList& players_;
};

} // namespace REPLAY
