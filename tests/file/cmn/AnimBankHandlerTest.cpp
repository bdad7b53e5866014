// The animation bank handler: banks read and linked into the type
// registry, or given in memory and registered with the runtime; their
// animations found by name, never by the manager's file look-ups.
#include "FileManagerFixture.h"

#include "cmn/anim/AnimBankHandler.h"
#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/TypeRegistry.h"
#include "support/LowMemoryAllocator.h"
#include "support/QfmBlockWriter.h"

namespace {

// The runtime's part, over a registry of the test's own.
class FakeRuntime : public AnimBankRuntime {
public:
    // Forwards the runtime's work to the test's own registry and counts the calls. It does not own
    // the registry; the fixture deletes it.
    explicit FakeRuntime(ZkglCore::TypeRegistry* registry) : registry_(registry) {}
    ZkglCore::TypeRegistry* GetTypeRegistry() override { return registry_; }
    int RegisterDataObject(void* block) override
    {
        // Counts each registration, so a test can check that SetBank goes through the runtime
        // exactly once.
        ++registered;
        return registry_->LinkDataBlock(block);
    }
    int RemoveMemoryRange(void* block) override
    {
        // Counts each removal. Opening and closing a bank from a file leaves this at 0, while a
        // bank set in memory adds one when its handler is destroyed.
        ++removed;
        return registry_->UnlinkDataBlock(block);
    }
    int registered = 0;
    int removed = 0;

private:
    ZkglCore::TypeRegistry* registry_;
};

// A bank exporting one animation record of 8 bytes under the name.
std::vector<std::uint8_t> Bank(const std::string& animation, std::uint32_t& recordAt)
{
    // Builds a bank with one 8-byte Animation_0 record in section 1 and fills it with frames 30
    // and rate 60, in the field order the fixture parses. It then exports the record under the
    // given name. The record's offset in the image is returned through recordAt.
    QfmBlockWriter w;
    const int type = w.Type("ZkglAnim::Animation_0");
    w.BeginSection(1);
    recordAt = w.Instances(type, 1, 8);
    w.Put32(recordAt, 30);
    w.Put32(recordAt + 4, 60);
    w.EndSection();
    w.Entry(w.Ref("ZkglAnim::Animation_0"), w.Ref(animation), recordAt);
    return w.Finish();
}

} // namespace

// Named after the class it tests, inside a namespace of its own.
namespace anim_bank_tests {

// The fixture shares the class's name, so the tests write ::AnimBankHandler to reach the class
// under test.
class AnimBankHandler : public FileManagerTest {
protected:
    void ChooseAllocators() override
    {
        // Routes the AnimBanks allocator role to the recording allocator, so the tests can count
        // the handler's "AnimBankHandler::fileMem" blocks.
        FileSystem::Loader::SetAllocator(FileSystem::AllocatorRole::AnimBanks, &lowAllocator_);
    }
    void SetUp() override
    {
        FileManagerTest::SetUp();
        // The startup data and the built-in types come before ParseText, so that "i32" resolves in
        // the animation type's text.
        ZkglCore::RegisterStartupData();
        registry_ = new ZkglCore::TypeRegistry;
        registry_->RegisterBuiltinTypes();
        ASSERT_EQ(registry_->ParseText("ZkglAnim::Animation_0 { i32 frames; i32 rate; }"), ZkglCore::kResultOk);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order. The allocator is checked last, after the base teardown,
        // so any block still live at the end fails the test.
        delete registry_;
        ZkglCore::ReleaseStartupData();
        FileManagerTest::TearDown();
        EXPECT_EQ(lowAllocator_.Live(), 0);
    }

    ScopedLowMemory memory_;
    RecordingVorAllocator lowAllocator_{true};
    ZkglCore::TypeRegistry* registry_ = nullptr;
};


TEST_F(AnimBankHandler, AnOpenedBankServesItsAnimationsToKindOneLookUpsOnly)
{
    std::uint32_t recordAt = 0;
    const std::vector<std::uint8_t> image = Bank("skate_fwd", recordAt);
    MakeFile("c/gamedata/anims.qfm", std::string(image.begin(), image.end()));
    FakeRuntime runtime(registry_);
    ::AnimBankHandler handler(runtime);
    // A missing file fails and leaves the handler without a bank, so the look-up after it finds
    // nothing.
    EXPECT_FALSE(handler.Open("absent.qfm", 0, nullptr, nullptr, nullptr, 100));
    EXPECT_FALSE(handler.Exists("skate_fwd"));

    ASSERT_TRUE(handler.Open("anims.qfm", 0, nullptr, nullptr, nullptr, 100));
    // Opening reads the whole bank into one block from the AnimBanks allocator.
    EXPECT_EQ(lowAllocator_.LiveNamed("AnimBankHandler::fileMem"), 1);
    ASSERT_TRUE(loader_->AddHandler(&handler));
    EXPECT_TRUE(handler.Exists("skate_fwd"));
    EXPECT_FALSE(handler.Exists("skate_back"));
    // The loader finds the handler only through the anim-bank kind; file-kind look-ups pass it by.
    EXPECT_EQ(loader_->FindHandler("skate_fwd", Fsm::HANDLER_KIND_FILE), nullptr);
    EXPECT_EQ(loader_->FindHandler("skate_fwd", Fsm::HANDLER_KIND_ANIM_BANK), &handler);

    Outcomes outcomes;
    Outcomes::Slot slot{&outcomes, 0, ""};
    auto* bank = static_cast<unsigned char*>(handler.Bank());
    // Load returns the address of the exported record inside the bank, which is the bank base plus
    // recordAt. It reports each call's success through the routine and slot, found or not.
    EXPECT_EQ(handler.Load("skate_fwd", 0, nullptr, nullptr, false, Outcomes::Routine, &slot, 100), bank + recordAt);
    EXPECT_EQ(handler.Load("skate_back", 0, nullptr, nullptr, false, Outcomes::Routine, &slot, 100), nullptr);
    ASSERT_EQ(outcomes.Count(), 2u);
    EXPECT_TRUE(outcomes.List()[0].success);
    EXPECT_FALSE(outcomes.List()[1].success);
    // The handler reports no entry size and no alignment, and Release refuses the bank pointer, so
    // loads are never freed one by one.
    EXPECT_EQ(handler.EntrySize("skate_fwd"), 0u);
    EXPECT_EQ(handler.GetAlignment("skate_fwd"), 0u);
    EXPECT_FALSE(handler.Release(bank));

    // The handler is taken off the loader before Close, so no look-up reaches it once its bank is
    // gone.
    loader_->RemoveHandler(&handler);
    handler.Close();
    EXPECT_FALSE(handler.Exists("skate_fwd"));
    EXPECT_EQ(registry_->Symbols().Count(), 0);
    EXPECT_EQ(runtime.removed, 0);
}

TEST_F(AnimBankHandler, ABankGivenInMemoryIsRegisteredAndRemovedButNotFreed)
{
    std::uint32_t recordAt = 0;
    const std::vector<std::uint8_t> image = Bank("glide", recordAt);
    const int size = static_cast<int>(image.size());
    // The test owns this block and frees it itself at the end with the same size.
    auto* data = static_cast<std::uint8_t*>(ZkglCore::Allocate(size, 16, 0, 0));
    std::copy(image.begin(), image.end(), data);
    FakeRuntime runtime(registry_);
    {
        ::AnimBankHandler handler(runtime);
        // SetBank registers the block through the runtime rather than reading a file.
        ASSERT_EQ(handler.SetBank(data), ZkglCore::kResultOk);
        EXPECT_EQ(runtime.registered, 1);
        // Load accepts a null routine and slot, and then reports no outcome.
        EXPECT_EQ(handler.Load("glide", 0, nullptr, nullptr, false, nullptr, nullptr, 100), data + recordAt);
    }
    // Destroying the handler removes the block through the runtime once and clears the registry's
    // symbols. It never allocates or frees fileMem, so the caller's block stays valid.
    EXPECT_EQ(runtime.removed, 1);
    EXPECT_EQ(registry_->Symbols().Count(), 0);
    EXPECT_EQ(lowAllocator_.Allocated("AnimBankHandler::fileMem"), 0);
    ZkglCore::Free(data, size);
}

} // namespace anim_bank_tests
