// The instant replay viewer: its start and end, the position from the keys,
// the pad and the replay menu, and the replay camera's controls.
#include "cmn/app/shell/QorRevealReplayMonitor.h"

#include "cmn/app/framework/ViewportSystem.h"
#include "cmn/app/input/Controller.h"
#include "cmn/app/input/UpdateFrame.h"
#include "cmn/app/input/WindowPointer.h"
#include "cmn/present/LinearTransition.h"
#include "cmn/present/ReplayCamera.h"

#include <algorithm>
#include <cstdlib>

// The viewer's program-wide values. The position runs on a 0 to 1000 scale; the fast and slow
// factors, the pick and the shown time are also kept here.
ReplayViewerValues g_replayViewer;

namespace {

// Keys, by the characters the keyboard gives them.
constexpr int kKeyRestart = 8;        // backspace
constexpr int kKeyFastRewind = 'a';
constexpr int kKeySlowRewind = 'e';
constexpr int kKeyPlayPause = 10;     // enter
constexpr int kKeySlowForward = 'r';
constexpr int kKeyFastForward = 's';
constexpr int kKeyEscape = 27;
constexpr int kKeyZoomIn = '+';
constexpr int kKeyZoomOut = '-';

// Pad buttons of the pause menu's controller.
constexpr std::uint16_t kPadRestart = 0x10;
constexpr std::uint16_t kPadFastRewind = 0x80;
constexpr std::uint16_t kPadSlowRewind = 0x04;
constexpr std::uint16_t kPadPlayPause = 0x40;
constexpr std::uint16_t kPadSlowForward = 0x08;
constexpr std::uint16_t kPadFastForward = 0x20;
// Pad buttons that end playing when pressed during play. Restart and play/pause are not among
// them.
constexpr std::uint16_t kPadStopsPlaying = kPadSlowRewind | kPadSlowForward | kPadFastForward | kPadFastRewind;

// The menu's input event for escape.
constexpr int kEscapeButtonEvent = 301;

// Replay positions are per mille of the recording: 0 is its start, 1000 its end.
constexpr float kPerMille = 1000.0f;
// A replay starts this many seconds before the end of the recording.
constexpr float kStartSecondsBeforeEnd = 4.0f;
// The replay never shows less than this many ticks of the recording.
constexpr std::int32_t kEarliestReplayTicks = 2;
// Ticks without a control before the replay camera is asked to reset.
constexpr float kIdleTicksBeforeReset = 45.0f;

// The control bar of the replay menu, in menu coordinates.
constexpr float kBarTop = 460.0f;
constexpr float kBarMiddle = 500.0f;
constexpr float kBarBottom = 540.0f;
constexpr float kOrbitHoldX = 242.5f;
constexpr float kZoomHoldX = 312.5f;

struct MenuRange {
    float left;
    float right;
};
constexpr MenuRange kMenuRestart{80, 107};
constexpr MenuRange kMenuFastRewind{380, 407};
constexpr MenuRange kMenuSlowRewind{430, 457};
constexpr MenuRange kMenuPlayPause{470, 510};
constexpr MenuRange kMenuSlowForward{520, 547};
constexpr MenuRange kMenuFastForward{560, 587};
constexpr MenuRange kMenuExit{650, 677};
constexpr MenuRange kMenuSlider{150, 195};
constexpr MenuRange kMenuOrbit{220, 265};
constexpr MenuRange kMenuZoom{290, 335};

constexpr const char* kToggleReplayMenu = "_global.gSM._screenLayer.toggleReplayMenu";
constexpr const char* kExitReplay = "_global.gSM._screenLayer.exitReplay";

// Within counts the edges (menu buttons); Inside excludes them (slider, orbit, zoom).
bool Within(float x, MenuRange range)
{
    return x >= range.left && x <= range.right;
}

bool Inside(float x, MenuRange range)
{
    return x > range.left && x < range.right;
}

float DeadZoned(std::int8_t axis)
{
    // An axis whose magnitude is below kStickDeadZone reads as 0; any other keeps its raw value.
    return std::abs(static_cast<int>(axis)) < QorRevealReplayMonitor::kStickDeadZone ? 0.0f : static_cast<float>(axis);
}

float* CameraValues()
{
    return g_replayCameraControls.values;
}

} // namespace

QorRevealReplayMonitor::QorRevealReplayMonitor(SYSTEM::ViewportSystem& system, const ReplayViewerServices& services)
    : UpdateObject(system, "QorRevealReplayMonitor", 0), system_(system), services_(services)
{
    // Fast steps move three times the play step and slow steps half of it.
    g_replayRequested = 0;
    g_replayViewer.position = 0.0f;
    g_replayViewer.fastFactor = 3.0f;
    g_replayViewer.slowFactor = 0.5f;
}

void QorRevealReplayMonitor::Update(TimeValue frameTime)
{
    // wasActive_ makes End run once when the request is withdrawn, not on every idle frame.
    if (g_replayRequested == 0) {
        if (wasActive_) End();
        return;
    }
    const float ticks = frameTime.ToTicks();
    Controls controls;
    controls.restart = services_.isCharKeyDown(kKeyRestart) != 0;
    controls.fastRewind = services_.isCharKeyDown(kKeyFastRewind) != 0;
    controls.slowRewind = services_.isCharKeyDown(kKeySlowRewind) != 0;
    controls.playPause = services_.isCharKeyDown(kKeyPlayPause) != 0;
    controls.slowForward = services_.isCharKeyDown(kKeySlowForward) != 0;
    controls.fastForward = services_.isCharKeyDown(kKeyFastForward) != 0;
    const std::int32_t viewportWidth = services_.getViewportWidth();
    // A width of 0 or less falls back to kMenuWidth, making the scale 1 and avoiding a division by
    // zero.
    const float width = viewportWidth > 0 ? static_cast<float>(viewportWidth) : kMenuWidth;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    std::uint16_t buttons = 0;
    services_.getPointer(&pointerX, &pointerY, &buttons);
    // Both coordinates use the width's scale, so a window twice the menu width halves x and y
    // alike.
    const float scale = kMenuWidth / width;
    const float x = static_cast<float>(pointerX) * scale;
    const float y = static_cast<float>(pointerY) * scale;

    bool menuOpen = false;
    const INPUT::CController* controller = services_.getPauseController(&menuOpen);
    // With no controller or the pause menu open, the frame stops here: the keys read are
    // discarded, the camera values keep last frame's, Begin does not run and the position does not
    // move.
    if (!controller || menuOpen) return;

    // Cleared each frame before the pad or the mouse fills them, so a released control stops the
    // camera.
    std::fill(CameraValues(), CameraValues() + ReplayCameraControls::kValueCount, 0.0f);
    // A nonzero low byte in the controller's code selects the pad; otherwise the keyboard and
    // mouse drive the viewer.
    if ((controller->GetCode() & 0xFF) != 0) {
        ReadPad(controller->Current(), ticks, controls);
    } else {
        const bool escape = services_.isCharKeyDown(kKeyEscape) != 0;
        // Queued only on escape's down edge, once per press.
        if (escape && !escapeWasDown_) services_.queueButtonEvent(kEscapeButtonEvent, 1, 0);
        escapeWasDown_ = escape;
        ReadMouse(ticks, width, x, y, (buttons & INPUT::kPointerLeftButton) != 0, controls);
    }

    // Begin runs after this frame's inputs were read, and its start position is then moved by
    // those same controls.
    if (!wasActive_) Begin();
    MovePosition(ticks, controls);
    SetReplayTime();
}

void QorRevealReplayMonitor::Begin()
{
    orbitDrag_ = zoomDrag_ = false;
    std::fill(CameraValues(), CameraValues() + ReplayCameraControls::kValueCount, 0.0f);
    services_.haltPresentation();
    system_.StartReplayView();
    SYSTEM::ReplayViewport& replay = system_.GetMainReplayViewport();
    // The rate is 0 because the viewer sets the replay time itself each frame through
    // SetReplayTime. playLatch_ starts set, so an enter already held does not toggle play at once.
    replay.SetPlayRate(0.0f);
    playing_ = false;
    playLatch_ = true;
    const float recorded = replay.GetCurrentTime().ToSeconds();
    // With 20 s recorded: 1000 - 1000 / 20 × 4 = 800, which is 4 s before the end. With 2 s
    // recorded: 1000 - 2000 = -1000, clamped to 0. With nothing recorded, 0.
    const float start = recorded > 0.0f ? kPerMille - kPerMille / recorded * kStartSecondsBeforeEnd : 0.0f;
    g_replayViewer.position = std::clamp(start, 0.0f, kPerMille);
    services_.startReplayTimer();
    services_.setRenderWorldReplayMode(1);
    services_.setLoadingTextMode(4);
    wasActive_ = true;
}

void QorRevealReplayMonitor::End()
{
    services_.resumePresentation();
    system_.StopReplayView();
    services_.updateCamerasOnce();
    services_.stopReplayTimer();
    services_.setRenderWorldReplayMode(0);
    services_.setLoadingTextMode(1);
    wasActive_ = false;
}

void QorRevealReplayMonitor::ReadPad(const INPUT::ControlState& state, float ticks, Controls& controls)
{
    // Up gives +1 and down -1; up wins when both are held.
    const float dpad = (state.pad & INPUT::kPadUp) ? 1.0f : (state.pad & INPUT::kPadDown) ? -1.0f : 0.0f;
    const float leftX = DeadZoned(state.leftX);
    const float leftY = DeadZoned(state.leftY);
    float* values = CameraValues();
    // Each value is scaled by the frame's ticks, so the camera moves at the same rate whatever the
    // frame length.
    values[0] = DeadZoned(state.rightX) * ticks * -0.2f;
    values[1] = DeadZoned(state.rightY) * ticks * 0.1f;
    values[2] = leftX * ticks * -0.03f;
    values[3] = leftY * ticks * -0.03f;
    values[4] = dpad * ticks * 3.0f;
    // A resting left stick (both axes zero after the dead zone) asks for a camera reset on every
    // such frame.
    if (leftX == 0.0f && leftY == 0.0f) g_replayCameraControls.resetRequest = 1;

    const std::uint16_t pad = state.buttons;
    controls.restart |= (pad & kPadRestart) != 0;
    controls.fastRewind |= (pad & kPadFastRewind) != 0;
    controls.slowRewind |= (pad & kPadSlowRewind) != 0;
    controls.playPause |= (pad & kPadPlayPause) != 0;
    controls.slowForward |= (pad & kPadSlowForward) != 0;
    controls.fastForward |= (pad & kPadFastForward) != 0;
    // These two are assigned, not OR-ed, so only the pad sets them. Any pad button held keeps
    // MovePosition active.
    controls.padStopsPlaying = (pad & kPadStopsPlaying) != 0;
    controls.any = pad != 0;
}

void QorRevealReplayMonitor::ReadMouse(float ticks, float width, float x, float y, bool leftDown, Controls& controls)
{
    // A press is the button's down edge. leftWasDown_ is updated every frame.
    const bool pressed = leftDown && !leftWasDown_;
    leftWasDown_ = leftDown;
    const float dx = x - previousX_;
    const float dy = y - previousY_;
    previousX_ = x;
    previousY_ = y;
    // Releasing the button ends any drag.
    if (!leftDown) orbitDrag_ = zoomDrag_ = false;

    float* values = CameraValues();
    const float perPixel = 1.0f / width;
    float zoom = 0.0f;
    if (services_.isCharKeyDown(kKeyZoomIn)) zoom = -5.0f;
    // Zoom-out wins when both keys are held.
    if (services_.isCharKeyDown(kKeyZoomOut)) zoom = 5.0f;
    // An orbit drag only holds the pointer here; it writes no camera value.
    if (orbitDrag_) {
        HoldPointer(kOrbitHoldX, kBarMiddle, width);
    } else if (zoomDrag_) {
        // For dx 10 menu units, width 1280 and 1 tick: 1 × 10 / 1280 × 600 ≈ 4.69.
        values[0] = ticks * dx * perPixel * 600.0f;
        values[1] = ticks * dy * perPixel * 200.0f;
        HoldPointer(kZoomHoldX, kBarMiddle, width);
    } else if (leftDown && y > kBarTop && y < kBarBottom && services_.isReplayMenuVisible()) {
        if (Inside(x, kMenuSlider)) {
            // The upper half of the slider gives a negative zoom and the lower half a positive
            // one, each 3 times the transition's result.
            zoom = y < kBarMiddle ? LinearTransitionFloat(y, kBarTop, kBarMiddle, 3.0f, 1.0f) * -3.0f
                                  : LinearTransitionFloat(y, kBarMiddle, kBarBottom, 1.0f, 3.0f) * 3.0f;
        } else if (Inside(x, kMenuOrbit)) {
            orbitDrag_ = true;
            HoldPointer(kOrbitHoldX, kBarMiddle, width);
        } else if (Inside(x, kMenuZoom)) {
            zoomDrag_ = true;
            HoldPointer(kZoomHoldX, kBarMiddle, width);
        } else {
            ReadMenuButtons(x, y, pressed, controls);
        }
    } else if (pressed) {
        // A click on the replay picture picks what the camera is to follow.
        g_replayViewer.pickedObject = services_.pickObject(x, y);
        g_replayViewer.pickX = x;
        g_replayViewer.pickY = y;
    }
    // values[4] is written only when zoom is nonzero. Zoom -5 at 1 tick and width 1280 gives -5 ×
    // 1 / 1280 × -200 ≈ 0.78.
    if (zoom != 0.0f) values[4] = zoom * ticks * perPixel * -200.0f;

    const bool keyHeld = controls.restart || controls.fastRewind || controls.slowRewind || controls.playPause ||
                         controls.slowForward || controls.fastForward || zoom != 0.0f;
    // Any held key, zoom or button zeroes the idle count; otherwise it grows by the frame's ticks.
    // At 1 tick per frame, the 46th idle frame passes 45 and asks for a reset, and counting starts
    // again.
    idleTicks_ = keyHeld || leftDown ? 0.0f : idleTicks_ + ticks;
    if (idleTicks_ > kIdleTicksBeforeReset) {
        g_replayCameraControls.resetRequest = 1;
        idleTicks_ = 0.0f;
    }
}

void QorRevealReplayMonitor::ReadMenuButtons(float x, float y, bool pressed, Controls& controls)
{
    // A menu restart is kept apart from the key restart because MovePosition also stops playing on
    // it.
    if (Within(x, kMenuRestart)) controls.menuRestart = true;
    controls.fastRewind |= Within(x, kMenuFastRewind);
    controls.slowRewind |= Within(x, kMenuSlowRewind);
    controls.playPause |= Within(x, kMenuPlayPause);
    controls.slowForward |= Within(x, kMenuSlowForward);
    controls.fastForward |= Within(x, kMenuFastForward);
    // Exit reacts only on the press edge: the upper half toggles the menu and the lower half
    // exits. The other buttons act on every frame they are held.
    if (pressed && Within(x, kMenuExit)) services_.callMovieFunction(y < kBarMiddle ? kToggleReplayMenu : kExitReplay);
}

// The pointer goes back to the drag's point every frame; the movement is
// measured from there.
void QorRevealReplayMonitor::HoldPointer(float x, float y, float width)
{
    // The inverse of Update's scale, so the pointer lands on the hold point in window pixels.
    const float toWindow = width / kMenuWidth;
    services_.setPointer(static_cast<std::int32_t>(x * toWindow), static_cast<std::int32_t>(y * toWindow));
    previousX_ = x;
    previousY_ = y;
}

void QorRevealReplayMonitor::MovePosition(float ticks, const Controls& controls)
{
    const bool restart = controls.restart || controls.menuRestart;
    // Re-armed whenever restart is not held, so restartRequest is raised once per hold.
    if (!restart) g_replayViewer.restartLatch = 1;
    // Cleared on release, so each new press of play/pause toggles exactly once.
    if (!controls.playPause) playLatch_ = false;
    const bool active = controls.any || playing_ || restart || controls.fastRewind || controls.slowRewind ||
                        controls.playPause || controls.slowForward || controls.fastForward;
    // With nothing held and no play, the position stays as it is.
    if (!active) return;

    const float recorded = system_.GetMainReplayViewport().GetCurrentTime().ToTicks();
    // With 600 ticks recorded and 1 tick per frame, step is 1000 / 600 ≈ 1.67. Playing then covers
    // the recording in real time, fast moves 5 per frame and slow ≈ 0.83.
    const float step = recorded > 0.0f ? kPerMille / recorded * ticks : 0.0f;
    float& position = g_replayViewer.position;
    if (restart && g_replayViewer.restartLatch) {
        g_replayCameraControls.restartRequest = 1;
        g_replayViewer.restartLatch = 0;
    }
    // Here restart does not move the position. It only raises restartRequest and, from the menu,
    // stops playing.
    if (controls.menuRestart) playing_ = false;
    if (controls.playPause && !playLatch_) {
        playing_ = !playing_;
        playLatch_ = true;
    }
    if (playing_) {
        position += step;
        // The pad button still lets this frame's step go through before play stops.
        if (controls.padStopsPlaying) playing_ = false;
    } else {
        const float fast = g_replayViewer.fastFactor * step;
        const float slow = g_replayViewer.slowFactor * step;
        // While paused, opposite directions held together partly cancel out.
        if (controls.fastForward) position += fast;
        if (controls.fastRewind) position -= fast;
        if (controls.slowRewind) position -= slow;
        if (controls.slowForward) position += slow;
    }
    if (position < 0.0f) position = 0.0f;
    // Reaching the end clamps the position, stops play and clears the latch, so the next
    // play/pause press toggles again.
    if (position >= kPerMille) {
        position = kPerMille;
        playing_ = false;
        playLatch_ = false;
    }
}

void QorRevealReplayMonitor::SetReplayTime()
{
    SYSTEM::ReplayViewport& replay = system_.GetMainReplayViewport();
    const TimeValue current = replay.GetCurrentTime();
    const TimeValue earliest(kEarliestReplayTicks, 0.0f);
    // The target is the current replay time × position / 1000, with a floor of 2 ticks. At 600
    // ticks and position 500 it is 300 ticks; at position 0 it is raised to 2 ticks.
    TimeValue time = current * (g_replayViewer.position / kPerMille);
    if (time.LessThan(earliest)) time = earliest;
    replay.SetReplayTime(time);
    const TimeValue shown = time - earliest;
    // At 600 ticks and time 300: shown 298, span 598, fraction ≈ 0.498. A span of 0 or less gives
    // fraction 0.
    const float span = (current - earliest).ToTicks();
    g_replayViewer.elapsedSeconds = shown.ToSeconds();
    g_replayViewer.fraction = span > 0.0f ? shown.ToTicks() / span : 0.0f;
}
