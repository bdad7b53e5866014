// The audio hook: the engine's start and stop, the bank slots, the stream
// pool and the master volume.
#include "cmn/app/framework/AudioHook.h"

#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/core/ForwardingAllocator.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/core/VorMemory.h"
#include "cmn/sound/Quib.h"

#include <climits>
#include <new>

namespace SYSTEM {

namespace {

constexpr std::uint32_t kEngineStartValue = 0x90300;
constexpr int kAudioAllocationFlags = 1024;
constexpr int kBankHighFlags = 1280;
constexpr const char* kMasterVolumePath = "AUDIO/master volume";

const SoundEngineCalls g_soundEngineCalls = {
    .setInterfaceAllocator = Quib::SetAllocator,
    .initInterface = Quib::Init,
    .setPlatformParams = SND_SetPlatformParams,
    .installTimer = SND_InstallTimer,
    .useDefaultLock = SND_UseDefaultLock,
    .init = SND_Init,
    .initStreamPool = SND_InitStreamPool,
    .loadBank = SND_LoadBank,
    .unloadBank = SND_UnloadBank,
    .freeStreamPool = SND_FreeStreamPool,
    .shutdown = SND_Shutdown,
    .shutdownInterface = Quib::Shutdown,
};

AudioHook* g_audioHook = nullptr;

// The bank allocation routine cannot carry the load's mode: the hook sets it
// before each load and takes the block the routine gave after it.
int g_bankAllocationFlags = kAudioAllocationFlags;
void* g_bankBlock = nullptr;

void* AllocateBank(const void*, std::int32_t size, std::int32_t)
{
    g_bankBlock = MemAllocNamed(size, "Audio::Bank", g_bankAllocationFlags);
    return g_bankBlock;
}

// Bytes of the stream pool, 0 when the record's counts make none.
std::int32_t StreamPoolSize(const AudioStartRecord& record)
{
    // Widening the first factor makes the product 64-bit. The defaults of 1 stream of 0x20000
    // bytes give 131072. A zero or negative count, or a product above INT_MAX, gives 0, so no pool
    // is made.
    const long long size = static_cast<long long>(record.streams) * record.streamSize;
    return size > 0 && size <= INT_MAX ? static_cast<std::int32_t>(size) : 0;
}

template <class T>
T* AllocateArray(std::int32_t count, const char* name)
{
    // Rejects a zero or negative count, and any byte count that would not fit the allocator's int
    // size, before anything is allocated.
    if (count <= 0 || static_cast<long long>(count) * sizeof(T) > INT_MAX) return nullptr;
    void* block = MemAllocNamed(static_cast<int>(count * sizeof(T)), name, kAudioAllocationFlags);
    if (!block) return nullptr;
    T* array = static_cast<T*>(block);
    // Each element is value-initialised in place: bank slots start with key 0, null memory and
    // handle 0, and sound slots start null.
    for (std::int32_t i = 0; i < count; ++i) new (array + i) T();
    return array;
}

} // namespace

const SoundEngineCalls& GetSoundEngineCalls()
{
    return g_soundEngineCalls;
}

AudioHook* GetAudioHook()
{
    return g_audioHook;
}

bool CreateAudioHook(const AudioStartRecord& record, const SoundEngineCalls& engine)
{
    // The mix buffer is freed below in both failure cases: when a hook already exists, and when
    // the nothrow new gives null.
    if (!g_audioHook) {
        g_audioHook = new (std::nothrow) AudioHook(record, engine);
        if (g_audioHook) return true;
    }
    MemFree(record.mixBuffer);
    return false;
}

void DestroyAudioHook()
{
    delete g_audioHook;
    g_audioHook = nullptr;
}

AudioHook::AudioHook(const AudioStartRecord& record, const SoundEngineCalls& engine)
    : engine_(engine), mixBuffer_(record.mixBuffer), enabled_(record.enabled != 0)
{
    // Without a memory instance the allocator stays null, and the interface is handed null.
    if (VorMemory* memory = VorMemory::Instance())
        quibAllocator_ = new (std::nothrow) ForwardingAllocator(memory->GetDefaultAllocator(), "Audio::QUIB");
    // A request queued before the registry starts would outlive the hook.
    if (YOM::IsRegistryStarted()) {
        YOM::CreateDataObject(&masterVolume_, YOM::kTypeFloat, kMasterVolumePath);
        const float volume = 1.0f;
        if (masterVolume_) masterVolume_->SetValue(&volume);
    }
    // The interface gets its allocator before its init and drops it only after its shutdown in the
    // destructor.
    engine_.setInterfaceAllocator(quibAllocator_);
    engine_.initInterface();
    // A disabled hook starts only the interface. Its slot counts stay 0 and its buffers null, so
    // the bank loops do nothing.
    if (enabled_) StartEngine(record);
}

void AudioHook::StartEngine(const AudioStartRecord& record)
{
    // The copy is what ResetStreams uses to rebuild the pool at the size the buffer was given
    // here.
    record_ = record;
    engine_.setPlatformParams(0, mixBuffer_, record.mixBufferSize);
    engine_.installTimer();
    engine_.useDefaultLock();
    engine_.init(kEngineStartValue);
    if (const std::int32_t size = StreamPoolSize(record)) {
        streamBuffer_ = MemAllocNamed(size, "Audio::StreamBuffer", kAudioAllocationFlags);
        if (streamBuffer_) {
            MemZero(streamBuffer_, static_cast<std::size_t>(size));
            engine_.initStreamPool(streamBuffer_, size, record.streams);
        }
    }
    bankSlots_ = AllocateArray<BankSlot>(record.bankSlots, "Audio::BankSlots");
    // When an array cannot be had its count is left at 0, so no loop ever indexes a null array.
    bankSlotCount_ = bankSlots_ ? record.bankSlots : 0;
    soundSlots_ = AllocateArray<void*>(record.soundSlots, "Audio::SoundSlots");
    soundSlotCount_ = soundSlots_ ? record.soundSlots : 0;
}

AudioHook::~AudioHook()
{
    if (enabled_) {
        MemFree(soundSlots_);
        // Banks are unloaded while their slot array still exists, and the stream pool is freed
        // before its buffer.
        UnloadAllBanks();
        MemFree(bankSlots_);
        engine_.freeStreamPool();
        MemFree(streamBuffer_);
        engine_.shutdown();
    }
    // The hook took the mix buffer whether or not the engine ran on it.
    MemFree(mixBuffer_);
    engine_.shutdownInterface();
    // The allocator is detached from the interface before it is deleted.
    engine_.setInterfaceAllocator(nullptr);
    delete quibAllocator_;
    if (masterVolume_) YOM::ReleaseDataObject(masterVolume_);
}

bool AudioHook::LoadBank(void* image, std::int32_t key, int mode)
{
    if (!enabled_) return false;
    for (int i = 0; i < bankSlotCount_; ++i) {
        BankSlot& slot = bankSlots_[i];
        if (slot.memory) continue;
        // The mode must be in place before loadBank, since AllocateBank reads it during that call.
        g_bankAllocationFlags = mode == kBankModeLow ? kAudioAllocationFlags : kBankHighFlags;
        g_bankBlock = nullptr;
        // AllocateBank stores its block in g_bankBlock, and this load is the only way the hook
        // learns the bank's memory.
        const int handle = engine_.loadBank(image, nullptr, 0, AllocateBank);
        void* memory = g_bankBlock;
        g_bankBlock = nullptr;
        // A refused load, or one that allocated nothing, ends the search: only the first free slot
        // is ever tried.
        if (handle < 0 || !memory) {
            MemFree(memory);
            return false;
        }
        // A non-null memory pointer is what marks the slot as taken for every other loop.
        slot = {key, memory, handle};
        return true;
    }
    // Reached when every slot is taken or there are no slots.
    return false;
}

void AudioHook::FreeBankSlot(BankSlot& slot)
{
    engine_.unloadBank(slot.handle);
    MemFree(slot.memory);
    slot = BankSlot();
}

void AudioHook::UnloadBank(std::int32_t key)
{
    for (int i = 0; i < bankSlotCount_; ++i) {
        // LoadBank does not check keys, so several slots can share one, and each of them is freed.
        if (bankSlots_[i].memory && bankSlots_[i].key == key) FreeBankSlot(bankSlots_[i]);
    }
}

void AudioHook::UnloadAllBanks()
{
    for (int i = 0; i < bankSlotCount_; ++i) {
        if (bankSlots_[i].memory) FreeBankSlot(bankSlots_[i]);
    }
}

void AudioHook::ResetStreams()
{
    if (!enabled_) return;
    engine_.freeStreamPool();
    // If no buffer was ever made, the pool stays freed.
    if (streamBuffer_) engine_.initStreamPool(streamBuffer_, StreamPoolSize(record_), record_.streams);
}

void AudioHook::SetMasterVolume(float volume)
{
    if (!enabled_) return;
    if (masterVolume_) masterVolume_->SetValue(&volume);
    // Callbacks run in the order they were added, after the data object holds the new value.
    for (int i = 0; i < volumeCallbackCount_; ++i) volumeCallbacks_[i](volume);
}

bool AudioHook::AddVolumeCallback(VolumeCallback callback)
{
    // The same callback can be added more than once, and each copy is called.
    if (!enabled_ || volumeCallbackCount_ == kMaxVolumeCallbacks) return false;
    volumeCallbacks_[volumeCallbackCount_++] = callback;
    return true;
}

void AudioHook::Update()
{
    if (sink_) sink_->Update();
}

} // namespace SYSTEM
