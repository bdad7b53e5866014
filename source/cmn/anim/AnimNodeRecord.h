// AnimNodeRecord: one weighted animation node of a character's expanded
// state graph, taken from the animation manager's pool (AnimManager), and
// AnimNodeTable, the fixed table of up to 16 of them that the state instance
// and the blend output hand on. Also the 8-byte form in which the replay
// stream stores a weighted node.
#pragma once

#include <cstdint>

namespace Dravo {
class Chooser;
class Database;
class Handle;
} // namespace Dravo

// The word that tells a record handed out from one given back.
constexpr std::uint32_t kNodeInUseMarker = 0xFEEDBEEF;
constexpr std::uint32_t kNodeFreeMarker = 0xDEADDEAD;

struct AnimNodeRecord {
    // The tree links; the pool clears them when it hands the record out.
    AnimNodeRecord* parent;
    AnimNodeRecord* firstChild;
    AnimNodeRecord* previous;
    AnimNodeRecord* next;
    std::uint32_t marker;
    // The chooser that chose the node, null for a tree's root.
    const Dravo::Chooser* chooser;
    // The record to play (an animation node, kind 1).
    Dravo::Handle* animation;
    bool mirror;
    float weight;
    // The weight times the parent's weight; once the state player has
    // collected the node, its share of the character's blend.
    float combinedWeight;
    // Fractions of the node's range; a playing leaf keeps its previous
    // fraction in the first and its fraction in the second.
    float timeFraction;
    float parameterFraction;
};

constexpr std::int32_t kNodeTableSize = 16;

struct AnimNodeTable {
    AnimNodeRecord* nodes[kNodeTableSize];
    std::int32_t count;

    // False, storing nothing, when the table is full.
    bool Append(AnimNodeRecord* node)
    {
        if (count >= kNodeTableSize) return false;
        nodes[count++] = node;
        return true;
    }
};

// The replay form: the animation's record id (where the original stored its
// handle's address, which no other run can resolve), then a little-endian
// word of bit 0 the mirror flag, bits 1 to 15 the combined weight x 32767 and
// bits 16 to 31 the parameter fraction x 65535, both truncated and held to
// their field. Both return 8.
constexpr std::int32_t kPackedNodeSize = 8;
std::int32_t PackNodeRecord(const AnimNodeRecord& node, std::uint8_t* out);
// Resolves the id through the database (no handle for an id it lacks); the
// chooser becomes null, both weights and both fractions come from the word.
std::int32_t UnpackNodeRecord(const std::uint8_t* bytes, AnimNodeRecord& node, Dravo::Database& database);
