// Animation bank handler: banks linked into the type registry and their
// animations found through its symbol table.
#include "cmn/anim/AnimBankHandler.h"

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/TypeRegistry.h"
#include "file/cmn/FileSync.h"
#include "file/cmn/WholeFile.h"
#include "file/manager/Loader.h"

#include "cmn/core/Print.h"

namespace {

// The registry banks link into; null (and said so) before the runtime starts.
ZkglCore::TypeRegistry* RegistryFor(const char* what)
{
    // Open and SetBank check for a registry here first, so a refused bank is reported once per
    // attempt, named by its path or by the given description.
    ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry();
    if (!registry)
        PrintToChannel(kPrintChZkglAnim, "AnimBankHandler: %s refused, the graphics runtime is not started\n", what);
    return registry;
}

} // namespace

// Closing here ends a bank the same way whether it was opened from a file or set from memory.
AnimBankHandler::~AnimBankHandler() { Close(); }

bool AnimBankHandler::Open(const char* path, int, VorAllocator*, Fsm::Completion completion, void* user,
                           std::uint8_t)
{
    // Any earlier bank is closed first, so a failed Open leaves the handler with no bank and the
    // completion routine then receives null as its data.
    Close();
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    char found[FileSystem::kSearchPathBuffer];
    std::uint64_t size = 0;
    ZkglCore::TypeRegistry* registry = RegistryFor(path);
    void* block = nullptr;
    // The conditions run in order, so a block is allocated only after every step before it
    // succeeded; the size limit keeps the file size within the 32-bit byte count passed to
    // FileReadInto.
    if (registry && loader && loader->FindOnSearchPath(path, found) &&
        GetFileInfo(found, kFileModeRead | kFileModeLookup, &size) && size <= UINT32_MAX)
        block = FileSystem::AllocateFor(FileSystem::AllocatorRole::AnimBanks, size, "AnimBankHandler::fileMem");
    const auto bytes = static_cast<std::uint32_t>(size);
    // Without a block, the read and the link are never attempted.
    const bool linked = block && FileReadInto(found, block, bytes) == bytes &&
                        registry->LinkDataBlock(block) == ZkglCore::kResultOk;
    // Only a block that was read in full and linked becomes the bank; owned_ tells Close to unlink
    // it and give it back.
    if (linked) {
        data_ = block;
        owned_ = true;
    } else {
        // A block that was read short or refused by the registry is given back here.
        FileSystem::FreeFor(FileSystem::AllocatorRole::AnimBanks, block);
    }
    if (completion) completion(user, data_, path, linked);
    return linked;
}

int AnimBankHandler::SetBank(void* data)
{
    Close();
    // With no registry, data_ stays null after the Close above.
    if (!RegistryFor("a bank in memory")) return ZkglCore::kResultFailed;
    const int result = ZkglCore::GetRuntime()->RegisterDataObject(data);
    // A bank set from memory is not owned, so Close removes it from the runtime instead of freeing
    // it.
    if (result == ZkglCore::kResultOk) {
        data_ = data;
        owned_ = false;
    }
    return result;
}

void* AnimBankHandler::Find(const char* name) const
{
    ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry();
    // A handler with no bank answers null for every name, even one the registry could resolve.
    if (!data_ || !registry || !name) return nullptr;
    ZkglCore::AssetName asset(name);
    void* value = nullptr;
    // The search covers only the symbols of the registered animation type; any result other than
    // kResultOk counts as not found.
    if (registry->Symbols().Lookup(*ZkglCore::RegisteredName<"ZkglAnim::Animation_0">(), asset, &value) !=
        ZkglCore::kResultOk)
        value = nullptr;
    ZkglCore::AssetName::Release(asset);
    return value;
}

bool AnimBankHandler::Exists(const char* name) { return Find(name) != nullptr; }

void* AnimBankHandler::Load(const char* name, int, VorAllocator*, std::uint32_t* size, bool,
                            Fsm::Completion completion, void* user, std::uint8_t)
{
    void* found = Find(name);
    // Size is always reported as 0 because the animation stays inside the bank block; the
    // completion routine runs even when the name is not found.
    if (size) *size = 0;
    if (completion) completion(user, found, name, found != nullptr);
    return found;
}

void AnimBankHandler::Close()
{
    if (!data_) return;
    // A runtime shut down first has already unlinked and forgotten the bank.
    ZkglCore::Runtime* runtime = ZkglCore::GetRuntime();
    // An owned block is unlinked only while a runtime exists, but it is freed either way.
    if (owned_) {
        if (runtime) runtime->Registry()->UnlinkDataBlock(data_);
        FileSystem::FreeFor(FileSystem::AllocatorRole::AnimBanks, data_);
    } else if (runtime) {
        // No release routine: the memory stays the caller's.
        runtime->RemoveMemoryRange(data_, nullptr, nullptr);
    }
    data_ = nullptr;
    owned_ = false;
}
