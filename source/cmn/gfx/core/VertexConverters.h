// The converter table of vertex attributes: 46 routines, addressed by their
// slot (1 to 46; slot 0 is empty), that turn one element between the working
// form (floats, colour words) and a stored form (fixed point, bytes, packed
// colours). An attribute records its conversions as the slots of a pair.
#pragma once

#include <cstdint>

namespace ZkglRend {

// The quantisation box: extent x, y, z, then offset x, y, z. A boxed
// component packs as (c + offset) / extent x N and unpacks as
// q x extent / N - offset.
using QuantisationBox = float[6];

// Writes one element at destination from the element at source.
using VertexConverter = void (*)(void* destination, const void* source, const float* box);

constexpr int kConverterSlots = 47;

// The routine of a slot; null for slot 0 and outside the table.
VertexConverter GetConverter(int slot);
// Slots that do the same as an earlier one hold the earlier slot's routine,
// so a routine is found at its first slot.

// Truncation toward zero; outside the 32-bit range (or NaN) 0x80000000, as
// the processor's own conversion gives.
std::int32_t TruncateToInt32(float value);

// The routines the built-in formats pack and unpack colour words with.
VertexConverter ColourWordRotateRight();
VertexConverter ColourWordRotateLeft();

} // namespace ZkglRend
