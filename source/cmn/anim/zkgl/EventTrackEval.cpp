// The event plug-in: the events of the keys passed between the previous
// time and the time, read from a bit-packed track and handed to the event
// handler, within the event mask.
#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/ChannelData.h"
#include "cmn/anim/zkgl/DofMask.h"
#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/SamplingPlugins.h"

#include "cmn/gfx/core/TypeName.h"

#include <cstring>

namespace ZkglAnim {

namespace {

using ZkglCore::RegisteredName;

// ---- EventBitPackAnimEval: time, previousTime, eventHandler, animation, eventMask

enum EventExternal { kEventTime, kEventPreviousTime, kEventHandler, kEventAnimation, kEventMask };

// Walks the keys of a bit-packed event track that lie between the previous time and the time, and
// hands each event whose id the mask lets through to the handler. EvaluateEventBitPackAnim checks
// each new track pointer once with TrackFits and caches the answer in EventState. It finds the key
// of each time through the track's time data, keeping a separate search cache for each time. It
// then passes a key range to ReadEvents, split in two when time runs backwards. ReadEvents decodes
// each key's run of bits with BitReader: a type index, then that type's parameters at their own
// widths.
const EvalExternal kEventExternals[] = {
    {RegisteredName<"float">(), RegisteredName<"time">()},
    {RegisteredName<"float">(), RegisteredName<"previousTime">()},
    {RegisteredName<"ZkglAnim::EventHandler_0">(), RegisteredName<"eventHandler">()},
    {RegisteredName<"ZkglAnim::Animation_0">(), RegisteredName<"animation">()},
    {RegisteredName<"ZkglAnim::DofMask_0">(), RegisteredName<"eventMask">()},
};

// Per-instance state, zeroed by InitEventBitPackAnim. animation and usable hold the last track
// seen and whether it passed TrackFits, so the check runs again only when the track pointer
// changes.
struct EventState {
    Ptr32<const EventTrack> animation;
    std::uint32_t usable;
    std::int32_t keyIndex;          // the search cache of "time"
    std::int32_t previousKeyIndex;  // of "previousTime"
};

// Used as the time data of a track whose timeData is null.
const TimeData kEventKeyPerFrame = {0, 0, 0};

// Reads a stream most significant bit first, never past its end.
class BitReader {
public:
    BitReader(const std::uint8_t* stream, std::uint32_t bits, std::uint32_t at) : stream_(stream), bits_(bits), at_(at) {}

    // Fails without reading when width is over 32 or the bits would run past the end; otherwise
    // value is built high bit first. Example: at_ 13 and width 3 read bits 5, 6 and 7 of byte 1
    // (shifts 2, 1, 0).
    bool Read(int width, std::uint32_t& value)
    {
        if (width > 32 || at_ + width > bits_) return false;
        value = 0;
        for (int i = 0; i < width; ++i, ++at_) value = (value << 1) | ((stream_[at_ >> 3] >> (7 - (at_ & 7))) & 1);
        return true;
    }
    // Does not check the end; a later Read past it returns false.
    void Skip(int width) { at_ += static_cast<std::uint32_t>(width); }
    std::uint32_t Position() const { return at_; }

private:
    const std::uint8_t* stream_;
    std::uint32_t bits_;
    std::uint32_t at_;
};

// Nothing is read at the track before it is known to lie in its block.
bool TrackFits(const EventTrack* record)
{
    const BlockCheck check(record);
    // The fixed header must be inside the block before ByteSize, which reads fields of the record,
    // is used for the whole extent.
    if (!check.Holds(record, sizeof(EventTrack)) || !check.Holds(record, record->ByteSize())) return false;
    const EventTrack& track = *record;
    const TimeData* times = track.timeData;
    // The first 4 bytes of the time data are checked before keyCount is read from them to size the
    // rest.
    if (times && (!check.Holds(times, 4) || !check.Holds(times, TimeData::ByteSize(times->keyCount)))) {
        return false;
    }
    return track.indexBits <= 16;
}

// Reads the events of the keys [first, last) and hands those the mask lets
// through to the handler.
void ReadEvents(const EventTrack& track, EventHandler& handler, const DofMask* mask, int first, int last)
{
    // Offsets count bits from the start of the stream; offsets[key] to offsets[key + 1] bound a
    // key's events, clamped to the stream's bit length.
    const std::uint32_t bits = 8u * track.streamBytes;
    const std::uint16_t* offsets = track.Offsets();
    for (int key = first; key < last && key < track.KeyCount(); ++key) {
        const std::uint32_t end = offsets[key + 1] < bits ? offsets[key + 1] : bits;
        BitReader reader(track.Stream(), end, offsets[key]);
        std::uint32_t index;
        while (reader.Position() < end && reader.Read(track.indexBits, index)) {
            // An index of typeCount or more ends this key's events.
            if (index >= track.typeCount) break;
            const EventType& type = track.Types()[index];
            // At most kMostParameters parameters are read for an event.
            const int parameters = type.ParameterCount() < AnimEvent::kMostParameters ? type.ParameterCount() : AnimEvent::kMostParameters;
            // Events the mask leaves out still have their parameter bits skipped, so the next
            // index is read at its own position.
            if (mask && !mask->Contains(kListEvents, type.Id())) {
                for (int p = 0; p < parameters; ++p) reader.Skip(type.Width(p));
                continue;
            }
            // The parameters start zeroed, so slots past the type's count hold 0.
            AnimEvent event{type.Id(), type.typeValue, key, parameters, {}};
            bool whole = true;
            for (int p = 0; p < parameters && whole; ++p) whole = reader.Read(type.Width(p), event.parameters[p]);
            // An event cut off by the end of its key's bits is not handed on, and the rest of that
            // key is dropped.
            if (!whole) break;
            handler.HandleEvent(event);
        }
    }
}

void EvaluateEventBitPackAnim(Evaluator* instance)
{
    EventState* state = instance->StateAs<EventState>();
    // When the kind check returns true, nothing is evaluated this time.
    if (Evaluator::CheckAnimationKind(state->animation, instance->Get<const void>(kEventAnimation), instance)) return;
    const auto* track = static_cast<const EventTrack*>(OwnKindAnimation(instance, kEventAnimation));
    EventHandler* handler = instance->Get<EventHandler>(kEventHandler);
    if (!track || !handler) return;
    if (track != state->animation) {
        state->usable = TrackFits(track);
        state->animation = track;
    }
    if (!state->usable || track->KeyCount() == 0) return;
    const TimeData& times = track->timeData ? *track->timeData : kEventKeyPerFrame;
    const float previousTime = ValueOf(instance, kEventPreviousTime);
    const float time = ValueOf(instance, kEventTime);
    // next is the first key after the one previousTime falls in, and now is the key time falls in;
    // each lookup keeps its own search cache in the state.
    const int next = times.FindKeys(previousTime, track->frameCount, state->previousKeyIndex).key0 + 1;
    const int now = times.FindKeys(time, track->frameCount, state->keyIndex).key0;
    const DofMask* mask = instance->Get<const DofMask>(kEventMask);
    // Forward: previousTime in key 2 and time in key 5 give next 3 and now 5, so keys 3 to 5 are
    // read. Both in key 2 give next 3 and now 2, and nothing is read.
    if (previousTime <= time && now >= next) {
        ReadEvents(*track, *handler, mask, next, now + 1);
    } else if (previousTime > time && now < next) {
        ReadEvents(*track, *handler, mask, next, track->KeyCount());
        ReadEvents(*track, *handler, mask, 0, now + 1);
    }
}

void InitEventBitPackAnim(const EvalPlugin*, Evaluator* instance)
{
    // The zero animation pointer makes the first evaluation run TrackFits on whatever track it
    // receives.
    std::memset(instance->StateBytes(), 0, sizeof(EventState));
}

} // namespace

// Registers the plug-in with its externals and the size of the state that InitEventBitPackAnim
// clears.
const EvalPlugin kEventBitPackAnimEvalPlugin = {RegisteredName<"ZkglAnim::EventBitPackAnimEval_0">(),
                                                InitEventBitPackAnim, nullptr, EvaluateEventBitPackAnim,
                                                ExternalCountOf(kEventExternals), kEventExternals,
                                                static_cast<int>(sizeof(EventState))};

} // namespace ZkglAnim
