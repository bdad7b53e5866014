// Graphics data blocks of animation records for the tests: records laid out
// in library memory are added to the block builder by type, the ones looked
// up later exported by name, slots imported from symbols; the block is then
// written and linked into the runtime's type registry, where its records are
// used in place, or written unlinked through the builder. The block goes
// when the object does.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zkgltest {

class AnimBlock {
public:
    AnimBlock() : builder_(ZkglCore::GetTypeRegistry()) { section_ = builder_.AddSection(0, 0); }
    ~AnimBlock()
    {
        if (!block_) return;
        if (ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry()) registry->UnlinkDataBlock(block_);
        ZkglCore::Free(block_, size_);
    }
    AnimBlock(const AnimBlock&) = delete;
    AnimBlock& operator=(const AnimBlock&) = delete;

    AnimBlock& Add(const char* type, const void* record)
    {
        const ZkglCore::ScopedString name(type);
        EXPECT_EQ(builder_.AddInstance(section_, name.Get(), record), ZkglCore::kResultOk) << type;
        return *this;
    }
    AnimBlock& Export(const char* type, const char* name, const void* record)
    {
        const ZkglCore::ScopedString typeName(type);
        ZkglCore::AssetName asset(name);
        EXPECT_EQ(builder_.AddEntry(typeName.Get(), asset, record), ZkglCore::kResultOk) << name;
        ZkglCore::AssetName::Release(asset);
        return *this;
    }
    // The slot receives the symbol's value (type, name as a String) when linked.
    AnimBlock& Import(const char* type, const char* name, const void* slot)
    {
        const ZkglCore::ScopedString typeName(type);
        const ZkglCore::ScopedString symbol(name);
        EXPECT_EQ(builder_.AddImport(typeName.Get(), ZkglCore::AssetName::FromValue(symbol.Get().Handle()), slot),
                  ZkglCore::kResultOk)
            << name;
        return *this;
    }
    // Writes and links the block; true when it is linked.
    bool Link()
    {
        size_ = builder_.ComputeSize();
        if (size_ <= 0) return false;
        block_ = ZkglCore::Allocate(size_, 128, 0, 0);
        const int written = builder_.Write(0, block_);
        builder_.Clear();
        EXPECT_EQ(written, ZkglCore::kResultOk);
        return written == ZkglCore::kResultOk && ZkglCore::GetTypeRegistry()->LinkDataBlock(block_) == ZkglCore::kResultOk;
    }
    // An exported record where the linked block holds it, or null.
    template <typename T>
    T* Find(const char* type, const char* name) const
    {
        const ZkglCore::ScopedString typeName(type);
        ZkglCore::AssetName asset(name);
        void* value = nullptr;
        ZkglCore::GetTypeRegistry()->Symbols().Lookup(typeName.Get(), asset, &value);
        ZkglCore::AssetName::Release(asset);
        return static_cast<T*>(value);
    }
    void* Block() const { return block_; }
    // The records added so far, for writing the block unlinked.
    ZkglCore::QfmBuilder& Builder() { return builder_; }

private:
    ZkglCore::QfmBuilder builder_;
    int section_ = 0;
    void* block_ = nullptr;
    int size_ = 0;
};

} // namespace zkgltest
