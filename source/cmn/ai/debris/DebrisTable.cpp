// The loose-object table: the nets' water bottles.
#include "cmn/ai/debris/DebrisTable.h"

#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/NetTrajectory.h"
#include "cmn/app/framework/ReplayStream.h"

#include <cstdint>

namespace {

// Keeps one heap-allocated table of two bottle slots; each slot is either null or owns a bottle
// record tied to a net. CreateDebrisTable replaces any table, and CreateBottle fills the first
// free slot. Every other call finds its bottle through BottleAt, so without a table or for a bad
// index or empty slot, reads return defaults and writes do nothing. A bottle's position and
// orientation follow its net's body; the launched flag is the only state it stores.
struct BottleDebris {
    tNet* net;
    bool launched;
};

struct DebrisTable {
    // Owned pointers; null marks an empty slot.
    BottleDebris* bottles[kBottleCount];
};

DebrisTable* g_debrisTable = nullptr;

// The rest point in the net's model space; w is 1 so the transform applies the net's translation.
constexpr ZK::Math::Vector4 kBottleRestOffset{-81.0f, 208.0f, -48.0f, 1.0f};

BottleDebris* BottleAt(std::int32_t index)
{
    // Checks the table first, so calls made without a table resolve to no bottle.
    if (!g_debrisTable || index < 0 || index >= kBottleCount) return nullptr;
    return g_debrisTable->bottles[index];
}

}  // namespace

void CreateDebrisTable()
{
    // Destroying first means a second call frees the earlier table and its bottles before
    // replacing it.
    DestroyDebrisTable();
    g_debrisTable = new DebrisTable{};
}

void DestroyDebrisTable()
{
    if (!g_debrisTable) return;
    // The bottles are released before the table that points to them is deleted.
    for (std::int32_t i = 0; i < kBottleCount; ++i) ReleaseBottle(i);
    delete g_debrisTable;
    g_debrisTable = nullptr;
}

bool HasDebrisTable() { return g_debrisTable != nullptr; }

std::int32_t CreateBottle(tNet* net)
{
    if (!g_debrisTable) return -1;
    for (std::int32_t i = 0; i < kBottleCount; ++i) {
        if (g_debrisTable->bottles[i]) continue;
        g_debrisTable->bottles[i] = new BottleDebris{net, false};
        return i;
    }
    return -1;
}

void ReleaseBottle(std::int32_t index)
{
    BottleDebris* bottle = BottleAt(index);
    if (!bottle) return;
    delete bottle;
    // Nulling the pointer lets CreateBottle reuse the slot.
    g_debrisTable->bottles[index] = nullptr;
}

void LaunchBottle(std::int32_t index)
{
    // Only sets the flag; a second launch leaves it set.
    if (BottleDebris* bottle = BottleAt(index)) bottle->launched = true;
}

bool IsBottleLaunched(std::int32_t index)
{
    const BottleDebris* bottle = BottleAt(index);
    return bottle && bottle->launched;
}

void DestroyBottleBody(std::int32_t index)
{
    // Clears the flag only; the record keeps its slot.
    if (BottleDebris* bottle = BottleAt(index)) bottle->launched = false;
}

ZK::Math::Vector3 GetBottlePosition(std::int32_t index)
{
    const BottleDebris* bottle = BottleAt(index);
    // A missing bottle reads as the zero vector.
    if (!bottle) return {};
    ZK::Math::Vector4 p;
    ZK::Math::Vector4::Transform(&kBottleRestOffset, &bottle->net->GetNetBody()->GetModelMatrix(), &p);
    return {p.x, p.y, p.z};
}

ZK::Math::Quaternion GetBottleOrientation(std::int32_t index)
{
    const BottleDebris* bottle = BottleAt(index);
    // A missing bottle reads as the identity rotation.
    return bottle ? bottle->net->GetNetBody()->GetOrientation() : ZK::Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
}

void WriteBottleReplay(std::int32_t index, REPLAY::StreamWriter& writer)
{
    // Every record is 36 bytes: a 4-byte int flag, then position with w 1, then orientation. A
    // missing bottle writes 0, a zero position and the identity, so the stream layout never
    // depends on the index.
    const std::int32_t launched = IsBottleLaunched(index) ? 1 : 0;
    writer.Write(&launched, 4);
    const ZK::Math::Vector3 p = GetBottlePosition(index);
    const float position[4] = {p.x, p.y, p.z, 1.0f};
    const ZK::Math::Quaternion q = GetBottleOrientation(index);
    const float orientation[4] = {q.x, q.y, q.z, q.w};
    writer.Write(position, sizeof(position));
    writer.Write(orientation, sizeof(orientation));
}
