// The audio hook.
#include "cmn/app/framework/AudioHook.h"

#include "cmn/core/VorMemory.h"

#include <new>

namespace SYSTEM {

namespace {

AudioHook* g_audioHook = nullptr;

} // namespace

bool AudioHook::Create(const AudioStartRecord& record)
{
    if (!g_audioHook) {
        g_audioHook = new (std::nothrow) AudioHook(record);
        if (g_audioHook) return true;
    }
    MemFree(record.mixBuffer);
    return false;
}

void AudioHook::Destroy()
{
    if (!g_audioHook) return;
    MemFree(g_audioHook->record_.mixBuffer);
    delete g_audioHook;
    g_audioHook = nullptr;
}

void AudioHook::Update()
{
    if (sink_) sink_->Update();
}

AudioHook* GetAudioHook()
{
    return g_audioHook;
}

} // namespace SYSTEM
