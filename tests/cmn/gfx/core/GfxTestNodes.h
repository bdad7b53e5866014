// The records the block tests build their graphs from, and byte access to
// them in memory and in written blocks.
#pragma once

#include "cmn/core/ByteOrder.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Node is 23 bytes, packed: id 0, next 4, name 8, asset 12, weight 16, small 20, tiny 22.
constexpr char kGfxNodeDeclarations[] =
    "Node { i32 id; Node *next; String name; AssetName asset; f32 weight; i16 small; i8 tiny; }"
    "List { i16 count; Node items[count]; }"
    "Plain { i32 a; i32 b; }"
    "Holder { ptr target; }"
    "Wide, 16 { i64 big; i128 huge; i32 tag; }";
constexpr std::uint32_t kNodeSize = 23;
constexpr std::uint32_t kNodeStride = 24;

// A 4-byte address as blocks hold it (library memory lies below 4 GB).
inline std::uint32_t Address(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

struct NodeValues {
    std::uint32_t id = 0;
    const void* next = nullptr;
    std::uint32_t name = 0;   // String handle
    std::uint32_t asset = 0;  // AssetName value
    float weight = 0.0f;
    std::uint16_t small = 0;
    std::uint8_t tiny = 0;
};

inline void PutNode(std::uint8_t* at, const NodeValues& v)
{
    StoreLE32(at, v.id);
    StoreLE32(at + 4, v.next ? Address(v.next) : 0);
    StoreLE32(at + 8, v.name);
    StoreLE32(at + 12, v.asset);
    std::memcpy(at + 16, &v.weight, 4);
    StoreLE16(at + 20, v.small);
    at[22] = v.tiny;
}

// The block offset of the first instance of a sub-entry of a section.
inline std::uint32_t FirstInstance(const std::vector<std::uint8_t>& block, int section, int sub)
{
    std::uint32_t at = LoadLE32(&block[16]);
    for (int s = 0; s < section; ++s) at += LoadLE32(&block[at + 16]);
    const std::uint32_t record = at + LoadLE32(&block[at + 4]) + 16 * static_cast<std::uint32_t>(sub);
    return record + LoadLE32(&block[record + 12]);
}
