// QorRevealReplayMonitor: the instant replay viewer of a match. While the
// game flow requests a replay it shows the viewport system's replay
// viewport, keeps a replay position in per mille of what is recorded, moves
// it with the keys, the pause menu's pad or the mouse on the replay menu's
// control bar, turns it into the replay viewport's time, and hands the replay
// camera its control values; when the request ends it shows the match again.
#pragma once

#include "cmn/app/framework/UpdateObject.h"
#include "cmn/app/shell/ReplayViewerServices.h"

#include <cstdint>

namespace INPUT {
struct ControlState;
}
namespace SYSTEM {
class ViewportSystem;
}

// What the viewer keeps for the whole program: the replay position, the
// fast and slow factors of the controls, the restart latch (set while no
// restart control is held), the object picked on the replay picture, and
// what the replay menu shows of the replay.
struct ReplayViewerValues {
    float             position = 0.0f;       // per mille, 0 to 1000
    float             fastFactor = 3.0f;
    float             slowFactor = 0.5f;
    std::uint8_t      restartLatch = 0;
    void*             pickedObject = nullptr;
    float             pickX = 0.0f;
    float             pickY = 0.0f;
    float             elapsedSeconds = 0.0f;
    float             fraction = 0.0f;
};

extern ReplayViewerValues g_replayViewer;

class QorRevealReplayMonitor : public SYSTEM::UpdateObject {
public:
    // The menu's width in its own coordinates.
    static constexpr float kMenuWidth = 800.0f;
    // Pad sticks nearer the centre than this count as centred.
    static constexpr int kStickDeadZone = 40;

    // An update object of priority 0 of the viewport system. Clears the
    // replay request and the position and sets the factors to 3.0 and 0.5.
    explicit          QorRevealReplayMonitor(SYSTEM::ViewportSystem& system,
                                             const ReplayViewerServices& services = GetDefaultReplayViewerServices());

    void              Update(TimeValue frameTime) override;

    bool              IsPlaying() const { return playing_; }
    bool              IsOrbitDragging() const { return orbitDrag_; }
    bool              IsZoomDragging() const { return zoomDrag_; }

private:
    // The controls held this frame, from the keys, the pad and the menu.
    struct Controls {
        bool          restart = false;
        bool          menuRestart = false;
        bool          fastRewind = false;
        bool          slowRewind = false;
        bool          playPause = false;
        bool          slowForward = false;
        bool          fastForward = false;
        bool          padStopsPlaying = false;
        bool          any = false;
    };

    void              Begin();
    void              End();
    void              ReadPad(const INPUT::ControlState& state, float ticks, Controls& controls);
    void              ReadMouse(float ticks, float width, float x, float y, bool leftDown, Controls& controls);
    void              ReadMenuButtons(float x, float y, bool pressed, Controls& controls);
    void              HoldPointer(float x, float y, float width);
    void              MovePosition(float ticks, const Controls& controls);
    void              SetReplayTime();

    bool              wasActive_ = false;
    bool              playing_ = false;
    bool              playLatch_ = false;
    bool              orbitDrag_ = false;
    bool              zoomDrag_ = false;
    SYSTEM::ViewportSystem& system_;
    float             previousX_ = 0.0f;
    float             previousY_ = 0.0f;
    ReplayViewerServices services_;
    bool              leftWasDown_ = false;
    bool              escapeWasDown_ = false;
    float             idleTicks_ = 0.0f;
};
