// GameApplication: the game's own application. It switches the presentation
// between the match and the front ends (scene configuration, display
// rectangle, cursor), keeps the per-resolution scene configuration of the
// match, counts the supported screen resolutions and stops all rendering
// while the window is minimised.
#pragma once

#include "cmn/app/shell/Application.h"

namespace Plek {
struct ParamText;
}
namespace ZkglRend {
struct Capabilities;
}

// Presentation modes: the game modes of the sessions.
enum : int {
    kPresentationNone = -1,
    kPresentationMatch = 0,
    kPresentationFrontEnd = 1,
    kPresentationOnlineFrontEnd = 2,
};

class GameApplication : public Application {
public:
    explicit          GameApplication(bool windowed);
    // Gives back the screen-saver and power settings once more and frees the
    // resolution configuration.
                      ~GameApplication() override;

    // The window's cursor, hidden until the game shows it.
    bool              CreateMainWindow() override;
    // A restore re-applies the scene configuration of the presentation;
    // rendering runs except while the window is minimised.
    void              Activate(int state, int width, int height) override;
    // Leaves the cursor alone while keep cursor on focus loss is set.
    void              OnKillFocus() override;

    // Match: the scene configuration and display rectangle of the user's
    // resolution, cursor hidden. Front ends: the start-up configuration over
    // the whole window, cursor shown in the lower middle of it. Other modes
    // are only recorded.
    void              SetPresentationMode(int mode);
    // Back to no presentation; unless kept, the resolution configuration is
    // freed and the display change undone.
    void              LeavePresentationMode(bool keep);
    // CountSupportedResolutions of the device's record, counted once there
    // is a device.
    int               GetSupportedResolutionCount();

    // The size of the "GFX Mode" resolution index; unknown indices give
    // 640 x 480.
    static void       GetResolution(int index, int* width, int* height);

    int               GetPresentationMode() const { return presentationMode_; }
    int               GetLoadedResolutionIndex() const { return loadedResolution_; }
    const Plek::ParamText* GetResolutionConfig() const { return resolutionConfig_; }
    bool              IsCapabilityCheckPassed() const { return capabilityCheckPassed_; }
    void              SetKeepCursorOnFocusLoss(bool keep) { keepCursorOnFocusLoss_ = keep; }

protected:
    // Set while Activate runs, which a re-entered Activate then skips.
    bool              activationBusy_ = false;

private:
    // Loads "plekw<index>.cfg" (windowed) or "plek<index>.cfg" unless that
    // index is loaded already; a missing file leaves no configuration.
    void              LoadResolutionConfig(int index);
    void              ApplyScene(const Plek::ParamText* parameters) const;
    void              CheckCapabilities();

    int               presentationMode_ = kPresentationNone;
    int               loadedResolution_ = -1;
    int               supportedResolutions_ = 0;  // 0: not counted yet
    Plek::ParamText*  resolutionConfig_ = nullptr;
    bool              capabilityCheckPassed_ = false;
    bool              keepCursorOnFocusLoss_ = false;
};

// The game application while it exists, else null.
GameApplication* GetGameApplication();

// How many of the resolution table's sizes the display-mode list offers in
// 32-bit colour, in one forward pass over the list (which the adapter keeps
// ascending): each size is looked for from the entry where the previous one
// was found.
int CountSupportedResolutions(const ZkglRend::Capabilities& caps);

// Minimises the main window of a full-screen application, before a start-up
// failure box; a window is left as it is.
void MinimizeIfFullScreen();

// The device's reset callback while a presentation is set: a reset asks the
// pause menu to open when debug option 64 is on.
void DeviceResetNotice();
