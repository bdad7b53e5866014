// The match players' replay record: headers in player order, bench words,
// character records, the end word; playback pairs the entries of two frames
// player by player.
#include "cmn/app/replay/AiReplay.h"

#include "cmn/app/framework/ReplayStream.h"

#include <algorithm>
#include <cassert>

namespace REPLAY {

namespace {

constexpr int kKindNone = 0;
constexpr int kKindBench = 1;
constexpr int kBenchUnits = 4;       // bench places are kept in steps of 4
constexpr int kBenchPlaceMask = 0x7FFF;

std::uint32_t ReadWord(StreamReader& reader)
{
    std::uint32_t word = 0;
    reader.Read(&word, 4);
    return word;
}

int HeaderKind(std::uint32_t header)
{
    return static_cast<int>(header >> 6 & 3);
}

int HeaderIndex(std::uint32_t header)
{
    return static_cast<int>(header & 63);
}

bool IsEntryFor(std::uint32_t header, int index)
{
    return HeaderKind(header) != kKindNone && HeaderIndex(header) == index;
}

} // namespace

AiReplay::AiReplay(SYSTEM::System& system, const ReplayActorList& players)
    : Recorder(system, "QorAiReplay", 0), players_(players)
{
}

void AiReplay::Record(StreamWriter& writer)
{
    const int count = std::min(players_.PlayerCount(), kMaxPlayers);
    for (int i = 0; i < count; ++i) {
        ReplayActor* player = players_.Player(i);
        const int kind = player ? player->ReplayKind() & 3 : kKindNone;
        if (kind == kKindNone)
            continue;
        const std::uint32_t header = static_cast<std::uint32_t>(kind << 6 | i);
        writer.Write(&header, 4);
        if (kind != kKindBench) {
            player->Record(writer);
            continue;
        }
        // The place is cut to a signed 15-bit count of bench units.
        const float units = std::clamp(player->BenchPosition() / kBenchUnits, -16384.0f, 16383.0f);
        const auto place = static_cast<std::uint32_t>(static_cast<int>(units)) & kBenchPlaceMask;
        const std::uint32_t word = (player->BenchSide() <= 0.0f ? 1u : 0u) | place << 1;
        writer.Write(&word, 4);
    }
    writer.Write(&kEndWord, 4);
    writer.Align();
}

void AiReplay::Playback(StreamReader& frameA, StreamReader& frameB, float blend)
{
    std::uint32_t headerA = ReadWord(frameA);
    std::uint32_t headerB = ReadWord(frameB);
    for (int i = 0; i < kMaxPlayers; ++i) {
        const bool inA = IsEntryFor(headerA, i);
        const bool inB = IsEntryFor(headerB, i);
        if (!inA && !inB)
            continue;
        ReplayActor* player = players_.Player(i);
        // Without the player its record cannot be read past.
        assert(player);
        if (!player)
            break;
        const int kindA = HeaderKind(headerA);
        const int kindB = HeaderKind(headerB);
        if (inA && inB && kindA == kKindBench && kindB == kKindBench) {
            PlaceOnBench(*player, ReadWord(frameA));
            frameB.Skip(4);
        } else if (inA && inB && kindA != kKindBench && kindB != kKindBench) {
            player->Playback(frameA, frameB, blend);
        } else {
            // One frame only, or a player that went to or left the bench
            // between the two: each entry alone, frame A's last, so it holds.
            if (inB)
                PlaybackAlone(*player, kindB, frameB);
            if (inA)
                PlaybackAlone(*player, kindA, frameA);
        }
        if (inA)
            headerA = ReadWord(frameA);
        if (inB)
            headerB = ReadWord(frameB);
    }
    frameA.Align();
    frameB.Align();
}

void AiReplay::PlaybackAlone(ReplayActor& player, int kind, StreamReader& frame) const
{
    if (kind == kKindBench)
        PlaceOnBench(player, ReadWord(frame));
    else
        player.Playback(frame);
}

void AiReplay::PlaceOnBench(ReplayActor& player, std::uint32_t word) const
{
    const float distance = players_.BenchDistance();
    auto place = static_cast<int>(word >> 1 & kBenchPlaceMask);
    if (place > kBenchPlaceMask / 2)
        place -= kBenchPlaceMask + 1;
    player.SetBenchPlacement(word & 1u ? -distance : distance, static_cast<float>(kBenchUnits * place));
}

} // namespace REPLAY
