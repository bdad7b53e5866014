// An object tree on a clean graphics runtime, and kind-0 data made for the
// test: an external-variable array header with its variables right behind
// it, in library memory. The data outlives the tree, which detaches its
// variables when it goes.
#pragma once

#include "cmn/gfx/core/ExternalVariable.h"
#include "cmn/gfx/core/ObjectTree.h"

#include "GfxRuntimeFixture.h"

#include <memory>

// Owns one block of library memory: the array header, then count variables of 20 bytes each, so 3
// variables take the header's size plus 60 bytes.
class VariableData {
public:
    explicit VariableData(int count)
        : count_(count), bytes_(static_cast<int>(sizeof(ZkglCore::ExternalVariableArray)) + 20 * count),
          header_(static_cast<ZkglCore::ExternalVariableArray*>(ZkglCore::Allocate(bytes_, 16, 0, 0)))
    {
        // The header is filled before any variable is built: zero reserved words, the count, and
        // Behind as the accessor, so the library reaches the variables the same way operator[]
        // does.
        header_->reserved[0] = header_->reserved[1] = 0;
        header_->count = static_cast<std::uint32_t>(count);
        ZkglCore::ExternalVariableArray::SetAccessor(header_, Behind);
        // Each variable is constructed in place in the raw block; the destructor destroys each one
        // before freeing the block.
        for (int i = 0; i < count; ++i) (*this)[i].Construct();
    }
    ~VariableData()
    {
        for (int i = 0; i < count_; ++i) (*this)[i].Destroy();
        // Frees with the same byte count the constructor allocated.
        ZkglCore::Free(header_, bytes_);
    }
    // Not copyable, because a copy would destroy the variables and free the block a second time.
    VariableData(const VariableData&) = delete;
    VariableData& operator=(const VariableData&) = delete;

    ZkglCore::ExternalVariable& operator[](int i) { return *Behind(header_, i); }
    void* Data() const { return header_; }
    // Asks variable i for the object of that type, name and asset name.
    VariableData& Want(int i, ZkglCore::String type, ZkglCore::String name, ZkglCore::AssetName asset = {})
    {
        (*this)[i].SetType(type);
        (*this)[i].SetName(name);
        (*this)[i].SetAssetName(asset);
        // Returns itself so that several Want calls chain on one array.
        return *this;
    }

private:
    static ZkglCore::ExternalVariable* Behind(ZkglCore::ExternalVariableArray* array, int index)
    {
        // array + 1 is the first byte past the header; index then steps in whole variables.
        return reinterpret_cast<ZkglCore::ExternalVariable*>(array + 1) + index;
    }

    int count_;
    int bytes_;
    ZkglCore::ExternalVariableArray* header_;
};

class GfxTreeFixture : public GfxRuntimeFixture {
protected:
    void SetUp() override
    {
        GfxRuntimeFixture::SetUp();
        // ASSERT ends the test at once if the tree cannot be made, so root is only read from a
        // created tree.
        ASSERT_EQ(ZkglCore::ObjectTree::Create(&tree), ZkglCore::kResultOk);
        root = tree->Root();
    }
    void TearDown() override
    {
        // The tree goes first because it detaches its variables as it is destroyed, so their data
        // must still exist then. Only afterwards is data cleared and the runtime torn down.
        EXPECT_EQ(ZkglCore::ObjectTree::Destroy(tree), ZkglCore::kResultOk);
        data.clear();
        GfxRuntimeFixture::TearDown();
    }

    VariableData& Variables(int count)
    {
        // Each data block sits behind its own unique_ptr, so growing the vector does not move it,
        // and the returned reference holds until TearDown.
        data.push_back(std::make_unique<VariableData>(count));
        return *data.back();
    }
    // Data a variable can be bound to: library memory, below 4 GB.
    void* Slot(int i) const { return arena + 0x8000 + 16 * i; }
    ZkglCore::ObjectNode* Child(ZkglCore::ObjectNode* parent, const char* name)
    {
        ZkglCore::ObjectNode* node = nullptr;
        // EXPECT rather than ASSERT: a failure is reported with the name, and the null node is
        // returned.
        EXPECT_EQ(ZkglCore::ObjectNode::CreateChild(parent, name, &node), ZkglCore::kResultOk) << name;
        return node;
    }
    // A plain object of one element.
    ZkglCore::DataObject* Plain(ZkglCore::ObjectNode* node, const char* type, const char* name, void* bytes,
                                int count = 1)
    {
        ZkglCore::DataObject* object = nullptr;
        EXPECT_EQ(ZkglCore::ObjectNode::CreateObject(node, Name(type), Name(name), {}, bytes, 4, count,
                                                     ZkglCore::kObjectPlain, nullptr, &object),
                  ZkglCore::kResultOk)
            << name;
        return object;
    }
    ZkglCore::DataObject* WithVariables(ZkglCore::ObjectNode* node, const char* type, const char* name,
                                        VariableData& variables)
    {
        ZkglCore::DataObject* object = nullptr;
        // The object's data is the variable block itself, with the header at its start.
        EXPECT_EQ(ZkglCore::ObjectNode::CreateObject(node, Name(type), Name(name), {}, variables.Data(), 0, 1,
                                                     ZkglCore::kObjectWithVariables, nullptr, &object),
                  ZkglCore::kResultOk)
            << name;
        return object;
    }

    ZkglCore::ObjectTree* tree = nullptr;
    ZkglCore::ObjectNode* root = nullptr;
    std::vector<std::unique_ptr<VariableData>> data;
};
