// The bank stream pool: the memory its streams share.
#include "cmn/sound/SoundEngine.h"

#include "cmn/sound/EngineHooks.h"

namespace {

constexpr std::int32_t kPoolEntrySize = 96;

void* g_poolMemory = nullptr;
std::int32_t g_poolStreams = 0;
std::int32_t g_poolStreamSize = 0;

} // namespace

int SND_InitStreamPool(void* memory, std::int32_t size, std::int32_t count)
{
    if (!SND_IsRunning()) return kSndErrorNotRunning;
    // Any earlier pool is dropped first, even when the new arguments are then rejected.
    SND_FreeStreamPool();
    // The product is formed in 64 bits so a large count cannot overflow.
    if (!memory || count <= 0 || size < static_cast<std::int64_t>(kPoolEntrySize) * count) return kSndErrorArgument;
    SND_Lock();
    g_poolMemory = memory;
    g_poolStreams = count;
    // Each stream gets an equal share of what is left after count 96-byte entries, rounded down to
    // a multiple of 4. For example, size 1000 and count 3 give (1000-288)/3 = 237, then 236.
    g_poolStreamSize = (size - kPoolEntrySize * count) / count / 4 * 4;
    SND_Unlock();
    // Installed so that SND_Shutdown frees the pool.
    SoundEngineHooks::SetFreeStreamPool(SND_FreeStreamPool);
    return g_poolStreamSize;
}

int SND_FreeStreamPool()
{
    if (!SND_IsRunning()) return kSndErrorNotRunning;
    SND_Lock();
    g_poolMemory = nullptr;
    g_poolStreams = 0;
    g_poolStreamSize = 0;
    SND_Unlock();
    return 0;
}
