// QorRenderUpdateObject: the match's listener that, as each render member is
// brought up to date, switches the scene's layers between the play on the
// ice and the off-play arena shots, keeps the back-buffer layer on for the
// first frames, and lets the render glue and the render world update for
// the member's view.
#pragma once

#include "cmn/app/framework/UpdateObject.h"

#include <cstdint>

class QorSystem;
namespace YOM {
class RegisteredDataObject;
}

class QorRenderUpdateObject : public SYSTEM::ListenerObject {
public:
    static constexpr int kPriority = 4;
    static constexpr std::int32_t kBackBufferFrames = 60;

    // Creates the layers' registered values and sets the back-buffer
    // countdown to 60.
    QorRenderUpdateObject(SYSTEM::System& parent, QorSystem& game);
    ~QorRenderUpdateObject() override;

    void              Notify(SYSTEM::RenderMember& member) override;

private:
    enum Layer : int {
        kPlayerLayerOffPlay,
        kStadiumOffPlay,
        kJumbotronOffPlay,
        kBillboards,
        kOnPlayActors,
        kPostProcess,
        kBackBufferLayer,
        kIceReflections,
        kLayerCount,
    };

    // Writes the value only when it differs.
    void              Set(Layer layer, bool value);

    QorSystem&        game_;
    YOM::RegisteredDataObject* layers_[kLayerCount] = {};
};

// The program-wide count of frames that still draw the back-buffer layer.
void SetBackBufferCountdown(std::int32_t frames);
