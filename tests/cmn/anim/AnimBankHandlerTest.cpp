// The animation bank handler: banks read and linked into the type
// registry, or given in memory and registered with the runtime; their
// animations found by name, never by the manager's file look-ups.
#include "file/manager/FileManagerFixture.h"

#include "AnimationBankImage.h"

#include "cmn/anim/AnimBankHandler.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeName.h"
#include "support/LowMemoryAllocator.h"

// Named after the class it tests, inside a namespace of its own.
namespace anim_bank_tests {

using animbank::HoldsTheRecord;

// A bank exported under one name.
std::vector<std::uint8_t> Bank(ZkglCore::TypeRegistry* registry, const char* animation)
{
    // The image is built against the registry it is given, so callers pass the runtime's registry
    // after SetUp has parsed the animation type into it.
    return animbank::Image(registry, {animation});
}

// Runs each test over a started runtime, with bank memory routed to a recording allocator whose
// named live counts the tests read; TearDown requires that nothing is left live.
class AnimBankHandler : public FileManagerTest {
protected:
    void ChooseAllocators() override
    {
        // Bank reads made for the AnimBanks role are allocated from lowAllocator_, which is how
        // the tests count blocks named "AnimBankHandler::fileMem".
        FileSystem::Loader::SetAllocator(FileSystem::AllocatorRole::AnimBanks, &lowAllocator_);
    }
    void SetUp() override
    {
        FileManagerTest::SetUp();
        ZkglCore::RegisterStartupData();
        ZkglCore::Runtime::SetDeferFrames(0);
        ZkglCore::Runtime::SetMoveCallback(nullptr);
        // The registry is fetched and the animation type parsed only once Startup has succeeded.
        ASSERT_EQ(ZkglCore::Runtime::Startup(), ZkglCore::kResultOk);
        registry_ = ZkglCore::GetTypeRegistry();
        ASSERT_EQ(registry_->ParseText(animbank::kAnimationType), ZkglCore::kResultOk);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, and the live count is read last so blocks
        // given back by any of these steps are not reported as left.
        EXPECT_EQ(ZkglCore::Runtime::Shutdown(), ZkglCore::kResultOk);
        ZkglCore::ReleaseStartupData();
        FileManagerTest::TearDown();
        EXPECT_EQ(lowAllocator_.Live(), 0);
    }

    ScopedLowMemory memory_;
    RecordingVorAllocator lowAllocator_{true};
    ZkglCore::TypeRegistry* registry_ = nullptr;  // the runtime's
};


TEST_F(AnimBankHandler, AnOpenedBankServesItsAnimationsToKindOneLookUpsOnly)
{
    const std::vector<std::uint8_t> image = Bank(registry_, "skate_fwd");
    // Open below is given only "anims.qfm", so its success shows the name is found at this path
    // through the file manager.
    MakeFile("c/gamedata/anims.qfm", std::string(image.begin(), image.end()));
    ::AnimBankHandler handler;
    // A missing file fails Open and leaves the handler with no bank to answer Exists from.
    EXPECT_FALSE(handler.Open("absent.qfm", 0, nullptr, nullptr, nullptr, 100));
    EXPECT_FALSE(handler.Exists("skate_fwd"));

    ASSERT_TRUE(handler.Open("anims.qfm", 0, nullptr, nullptr, nullptr, 100));
    // A successful Open holds exactly one fileMem block, the bank read from the file.
    EXPECT_EQ(lowAllocator_.LiveNamed("AnimBankHandler::fileMem"), 1);
    ASSERT_TRUE(loader_->AddHandler(&handler));
    EXPECT_TRUE(handler.Exists("skate_fwd"));
    EXPECT_FALSE(handler.Exists("skate_back"));
    // Registered with the loader, the handler answers only look-ups of the anim-bank kind; a file
    // look-up for the same name finds nothing.
    EXPECT_EQ(loader_->FindHandler("skate_fwd", Fsm::kHandlerKindFile), nullptr);
    EXPECT_EQ(loader_->FindHandler("skate_fwd", Fsm::kHandlerKindAnimBank), &handler);

    Outcomes outcomes;
    Outcomes::Slot slot{&outcomes, 0, ""};
    auto* bank = static_cast<unsigned char*>(handler.Bank());
    // Each Load reports once through the completion routine into slot, whether or not the name is
    // found.
    void* found = handler.Load("skate_fwd", 0, nullptr, nullptr, false, Outcomes::Routine, &slot, 100);
    EXPECT_TRUE(HoldsTheRecord(found));
    EXPECT_GT(found, static_cast<void*>(bank));
    EXPECT_LT(found, static_cast<void*>(bank + image.size()));
    EXPECT_EQ(handler.Load("skate_back", 0, nullptr, nullptr, false, Outcomes::Routine, &slot, 100), nullptr);
    // Two loads give two outcomes in call order: the found animation succeeds, the missing one
    // fails.
    ASSERT_EQ(outcomes.Count(), 2u);
    EXPECT_TRUE(outcomes.List()[0].success);
    EXPECT_FALSE(outcomes.List()[1].success);
    EXPECT_EQ(handler.EntrySize("skate_fwd"), 0u);
    EXPECT_EQ(handler.GetAlignment("skate_fwd"), 0u);
    // The bank's own pointer is refused by Release; its memory goes back at Close, as checked
    // below.
    EXPECT_FALSE(handler.Release(bank));

    loader_->RemoveHandler(&handler);
    // Close unlinks the bank from the registry, emptying the symbol table, and frees the fileMem
    // block.
    handler.Close();
    EXPECT_FALSE(handler.Exists("skate_fwd"));
    EXPECT_EQ(registry_->Symbols().Count(), 0);
    EXPECT_EQ(lowAllocator_.LiveNamed("AnimBankHandler::fileMem"), 0);
}

TEST_F(AnimBankHandler, ABankGivenInMemoryIsRegisteredAndRemovedButNotFreed)
{
    const std::vector<std::uint8_t> image = Bank(registry_, "glide");
    const int size = static_cast<int>(image.size());
    // The bank memory is allocated and owned by the test, 16-byte aligned, and is freed by it at
    // the end.
    auto* data = static_cast<std::uint8_t*>(ZkglCore::Allocate(size, 16, 0, 0));
    std::copy(image.begin(), image.end(), data);
    ZkglCore::Runtime* runtime = ZkglCore::GetRuntime();
    {
        ::AnimBankHandler handler;
        // SetBank registers and links the caller's memory without reading a file or allocating a
        // fileMem block.
        ASSERT_EQ(handler.SetBank(data), ZkglCore::kResultOk);
        // Registered: the runtime holds a range at the bank.
        EXPECT_EQ(runtime->RegisterDataObject(data), ZkglCore::kResultRangeOverlaps);
        void* found = handler.Load("glide", 0, nullptr, nullptr, false, nullptr, nullptr, 100);
        EXPECT_TRUE(HoldsTheRecord(found));
        EXPECT_GT(found, static_cast<void*>(data));
        EXPECT_LT(found, static_cast<void*>(data + size));
    }
    // Removed with the handler, and unlinked, but the memory stays the caller's.
    EXPECT_EQ(runtime->RemoveMemoryRange(data, nullptr, nullptr), ZkglCore::kResultRangeUnknown);
    // Destroying the handler also emptied the symbol table; no fileMem block was ever allocated,
    // and the bytes still compare equal to the image.
    EXPECT_EQ(registry_->Symbols().Count(), 0);
    EXPECT_EQ(lowAllocator_.Allocated("AnimBankHandler::fileMem"), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), image);
    ZkglCore::Free(data, size);
}

TEST_F(AnimBankHandler, WithoutTheRuntimeBanksAreRefused)
{
    const std::vector<std::uint8_t> image = Bank(registry_, "glide");
    MakeFile("c/gamedata/anims.qfm", std::string(image.begin(), image.end()));
    const int size = static_cast<int>(image.size());
    auto* data = static_cast<std::uint8_t*>(ZkglCore::Allocate(size, 16, 0, 0));
    std::copy(image.begin(), image.end(), data);
    // The runtime is shut down before either way in is tried, and both must fail.
    ASSERT_EQ(ZkglCore::Runtime::Shutdown(), ZkglCore::kResultOk);

    ::AnimBankHandler handler;
    Outcomes outcomes;
    Outcomes::Slot slot{&outcomes, 0, ""};
    EXPECT_FALSE(handler.Open("anims.qfm", 0, nullptr, Outcomes::Routine, &slot, 100));
    ASSERT_EQ(outcomes.Count(), 1u);
    EXPECT_FALSE(outcomes.List()[0].success);
    // SetBank fails and leaves Bank() null; no block is allocated and the caller's bytes are
    // untouched.
    EXPECT_EQ(handler.SetBank(data), ZkglCore::kResultFailed);
    EXPECT_EQ(handler.Bank(), nullptr);
    EXPECT_FALSE(handler.Exists("glide"));
    EXPECT_EQ(lowAllocator_.Allocated("AnimBankHandler::fileMem"), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), image);
    ZkglCore::Free(data, size);
}

TEST_F(AnimBankHandler, ABankOutlivingTheRuntimeIsStillFreed)
{
    const std::vector<std::uint8_t> image = Bank(registry_, "skate_fwd");
    MakeFile("c/gamedata/anims.qfm", std::string(image.begin(), image.end()));
    ::AnimBankHandler handler;
    ASSERT_TRUE(handler.Open("anims.qfm", 0, nullptr, nullptr, nullptr, 100));
    // The runtime goes away while the bank is still open: its animations are no longer found, yet
    // Close must still give back the fileMem block.
    ASSERT_EQ(ZkglCore::Runtime::Shutdown(), ZkglCore::kResultOk);
    EXPECT_FALSE(handler.Exists("skate_fwd"));
    handler.Close();
    EXPECT_EQ(lowAllocator_.LiveNamed("AnimBankHandler::fileMem"), 0);
}

} // namespace anim_bank_tests
