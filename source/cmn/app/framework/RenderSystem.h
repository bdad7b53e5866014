// SYSTEM::RenderSystem: the one render system, which prepares the scene
// system's graphics context and brackets the render passes of every rendered
// frame between BeginFrame and EndFrame.
#pragma once

#include "cmn/app/framework/GameSetUpRecord.h"

#include <cstdint>

namespace Plek {
class System;
}

namespace SYSTEM {

class RenderSystem {
public:
    static constexpr std::uint32_t kDefaultClearColour = 0x80808080u;
    // Clear flag bits as the device defines them.
    static constexpr std::uint32_t kClearFlagsAll = 0xF;
    static constexpr std::uint32_t kClearFlagsEnabled = 0xD;
    static constexpr std::uint32_t kClearFlagStencil = 0x4;

    // Made by the framework's core set-up, destroyed by its Shutdown. When the
    // graphics context cannot start, the render system stays without a device.
    static void       Create(const RenderCreationRecord& record);
    static void       Destroy();

    void              SetClearColour(std::uint32_t colour) { clearColour_ = colour; }
    // Enabled: flags 0xD, less the stencil bit when the device fails its
    // capability check. Disabled: 0xF.
    void              SetClearMode(bool enable);
    void              BeginFrame();
    void              EndFrame();

    bool              HasDevice() const { return hasDevice_; }
    std::uint32_t     GetClearColour() const { return clearColour_; }
    std::uint32_t     GetClearFlags() const { return clearFlags_; }

private:
    explicit          RenderSystem(const RenderCreationRecord& record);
                      ~RenderSystem();

    Plek::System*     context_ = nullptr;
    bool              hasDevice_ = false;
    std::uint32_t     clearColour_ = kDefaultClearColour;
    std::uint32_t     clearFlags_ = kClearFlagsAll;
};

// The render system, or null outside core set-up and shutdown.
RenderSystem* GetRenderSystem();

} // namespace SYSTEM
