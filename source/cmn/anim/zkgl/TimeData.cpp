// The key search of compressed channels: a time to two keys and a fraction.
#include "cmn/anim/zkgl/ChannelData.h"

#include <algorithm>
#include <cmath>

namespace ZkglAnim {

namespace {

// t moved into [0, period) by whole periods.
float Wrapped(float t, float period)
{
    const float wrapped = std::fmod(t, period);
    return wrapped < 0.0f ? wrapped + period : wrapped;
}

// The index j of the key times with times[j] <= t < times[j + 1] (the last
// index past the last time), searched from the cached index.
int SearchTimes(const std::uint16_t* times, int count, float t, int& cachedIndex)
{
    int j = std::clamp(cachedIndex, 0, count - 1);
    while (j > 0 && t < times[j]) --j;
    while (j < count - 1 && t >= times[j + 1]) ++j;
    cachedIndex = j;
    return j;
}

} // namespace

KeyPosition TimeData::FindKeys(float time, int frameCount, int& cachedIndex) const
{
    const int period = frameCount + 1;
    if (keyCount == 0) {
        if (loop) {
            const float f = std::floor(Wrapped(time, static_cast<float>(period)));
            const int key = std::min(static_cast<int>(f), period - 1);
            return {key, (key + 1) % period, Wrapped(time, static_cast<float>(period)) - f};
        }
        if (time < 0.0f) return {0, 0, 0.0f};
        if (time >= static_cast<float>(frameCount)) return {frameCount, frameCount, 0.0f};
        const float f = std::floor(time);
        return {static_cast<int>(f), static_cast<int>(f) + 1, time - f};
    }
    const int keys = keyCount;
    float t = time;
    if (loop) {
        t = Wrapped(time, static_cast<float>(period));
    } else {
        if (t < 0.0f) return {0, 0, 0.0f};
        if (t >= static_cast<float>(frameCount)) return {keys, keys, 0.0f};
    }
    const std::uint16_t* times = Times();
    if (t < times[0]) return {0, 1, times[0] > 0 ? t / times[0] : 0.0f};
    const int j = SearchTimes(times, keys, t, cachedIndex);
    if (j == keys - 1) return loop ? KeyPosition{keys, 0, t - std::floor(t)} : KeyPosition{keys, keys, 0.0f};
    const float span = static_cast<float>(times[j + 1] - times[j]);
    return {j + 1, j + 2, span > 0.0f ? (t - times[j]) / span : 0.0f};
}

} // namespace ZkglAnim
