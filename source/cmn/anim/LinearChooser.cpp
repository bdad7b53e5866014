// The linear and angle choosers.
#include "cmn/anim/LinearChooser.h"

#include "cmn/anim/CountedArray.h"
#include "cmn/anim/Handle.h"

#include <cmath>

namespace Dravo {
namespace {

// Each entry holds a handle (at least 5 bytes), then the key and boundary floats.
constexpr std::uint32_t kLinearEntryBytes = 5 + 4 + 4;
// A single entry still plays at a value this close to its key.
constexpr float kSingleKeyReach = 0.01f;
// Spans narrower than this put the blend at its middle.
constexpr float kLeastBlendSpan = 0.001f;
// Blends this close to an end take that end alone.
constexpr float kBlendLowEnd = 0.01f;
constexpr float kBlendHighEnd = 0.99f;

} // namespace

bool LinearChooser::Read(DataStream& stream, Database& database)
{
    if (!ReadChooserBody(stream, database)) return false;
    return ReadCountedArray(stream, entries_, kLinearEntryBytes, [&](Entry& entry) {
        entry.handle = ReadHandle(stream, database);
        // Choose's search treats the stored order as ascending keys, with each boundary lying
        // between its key and the next.
        return stream.ReadFloat(&entry.key) == 4 && stream.ReadFloat(&entry.boundary) == 4;
    });
}

AnimNodeRecord* LinearChooser::Choose() const
{
    const std::int32_t n = entries_.Count();
    if (n == 0) return nullptr;
    const float v = InputFloat(0);
    const Entry& first = *entries_.At(0);
    // A single entry plays at 1.0 when outside choices are allowed, or when the value is within
    // 0.01 of its key.
    if (n == 1)
        return ChoosesOutside() || std::fabs(first.key - v) <= kSingleKeyReach ? MakeOption(first.handle, 1.0f)
                                                                              : nullptr;
    std::int32_t i = 0;
    while (i < n && !(entries_.At(i)->key > v)) ++i;
    // Past the last key, only outside choosing plays the last entry.
    if (i == n) return ChoosesOutside() ? MakeOption(entries_.At(n - 1)->handle, 1.0f) : nullptr;
    if (i == 0) return ChoosesOutside() ? MakeOption(first.handle, 1.0f) : nullptr;
    const Entry& lo = *entries_.At(i - 1);
    const Entry& hi = *entries_.At(i);
    const float b = lo.boundary;
    // Without blending, the boundary alone decides: below it plays lo, and at or above it plays
    // hi.
    if (GetBlend() == 0) return MakeOption(v < b ? lo.handle : hi.handle, 1.0f);
    float f = 0.0f;
    // Each side of the boundary maps onto half of the 0 to 1 range. With lo 10, boundary 15, hi
    // 20: v = 12 gives 0.2, and v = 18 gives 0.8.
    if (v < b)
        f = b - lo.key < kLeastBlendSpan ? 0.5f : (v - lo.key) * 0.5f / (b - lo.key);
    else
        f = hi.key - b < kLeastBlendSpan ? 0.5f : (v - b) * 0.5f / (hi.key - b) + 0.5f;
    // Blends within 0.01 of either end snap to that entry alone at 1.0, rather than chaining a
    // near-zero option.
    if (f <= kBlendLowEnd) return MakeOption(lo.handle, 1.0f);
    if (f >= kBlendHighEnd) return MakeOption(hi.handle, 1.0f);
    AnimNodeRecord* head = nullptr;
    // lo takes 1 - f and hi takes f. For v = 12 in the example above, that is 0.8 and 0.2.
    AddOption(head, MakeOption(lo.handle, 1.0f - f));
    AddOption(head, MakeOption(hi.handle, f));
    return head;
}

} // namespace Dravo
