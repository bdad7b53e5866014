// Animation banks for the tests: binary object blocks of the graphics
// runtime holding one animation record ("ZkglAnim::Animation_0", frames and
// rate) per name, each exported under its name.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/String.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace animbank {

// The frames and rate of every animation record of a bank.
constexpr std::int32_t kFrames = 30;
constexpr std::int32_t kRate = 60;
// The declaration the registry needs before banks link.
constexpr const char* kAnimationType = "ZkglAnim::Animation_0 { i32 frames; i32 rate; }";

// A bank of one section with a record per name. The builder reads the
// records from library memory, as it would from a loaded block.
inline std::vector<std::uint8_t> Image(ZkglCore::TypeRegistry* registry, const std::vector<const char*>& animations)
{
    const ZkglCore::String type = ZkglCore::String::Intern("ZkglAnim::Animation_0");
    ZkglCore::QfmBuilder builder(registry);
    builder.AddSection(0, 0);
    std::vector<std::int32_t*> records;
    std::vector<ZkglCore::AssetName> names;
    for (const char* animation : animations) {
        auto* record = static_cast<std::int32_t*>(ZkglCore::Allocate(8, 16, 0, 0));
        record[0] = kFrames;
        record[1] = kRate;
        records.push_back(record);
        names.emplace_back(animation);
        EXPECT_EQ(builder.AddInstance(0, type, record), ZkglCore::kResultOk);
        EXPECT_EQ(builder.AddEntry(type, names.back(), record), ZkglCore::kResultOk);
    }
    const int size = builder.ComputeSize();
    std::vector<std::uint8_t> image;
    if (size > 0) {
        void* block = ZkglCore::Allocate(size, 128, 0, 0);
        EXPECT_EQ(builder.Write(0, block), ZkglCore::kResultOk);
        const auto* bytes = static_cast<const std::uint8_t*>(block);
        image.assign(bytes, bytes + size);
        ZkglCore::Free(block, size);
    }
    builder.Clear();
    for (ZkglCore::AssetName& name : names) ZkglCore::AssetName::Release(name);
    ZkglCore::String::Release(type);
    for (std::int32_t* record : records) ZkglCore::Free(record, 8);
    EXPECT_FALSE(image.empty());
    return image;
}

// The two fields of an animation record a handler served.
inline bool HoldsTheRecord(const void* found)
{
    const auto* record = static_cast<const std::int32_t*>(found);
    return record && record[0] == kFrames && record[1] == kRate;
}

} // namespace animbank
