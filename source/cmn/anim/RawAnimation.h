// Dravo::RawAnimation ("RawAnimation", kind 19): one clip, its frame count,
// frame rate and root trajectory, bound by its dictionary name to the
// animation object the graphics runtime holds once the animation banks are
// loaded. The binding is a look-up through the bank handler, not ownership.
#pragma once

#include "cmn/anim/Record.h"

namespace Fsm {
class FileHandler;
}

namespace Dravo {

class Trajectory;

class RawAnimation final : public Record {
public:
    RawAnimation(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);
    // Destroys the trajectory and releases the binding.
    ~RawAnimation() override;

    const char* GetClassName() const override { return "RawAnimation"; }
    // The frame count, the rate and the trajectory block, then the binding
    // by name. False when the body cannot be read whole.
    bool Read(DataStream& stream, Database& database) override;

    float GetFrameCount() const { return frameCount_; }
    float GetFramesPerSecond() const { return framesPerSecond_; }
    // Null when the block was missing or bad: the clip has no root motion.
    const Trajectory* GetTrajectory() const { return trajectory_; }
    // The graphics runtime's animation object, null while unbound.
    void* GetAnimation() const { return animation_; }

    // Releases the binding and binds again by the record's dictionary name.
    void Bind(const Database& database);
    void Unbind();

private:
    float frameCount_ = 0.0f;
    float framesPerSecond_ = 60.0f;
    Trajectory* trajectory_ = nullptr;
    void* animation_ = nullptr;
};

// The bank handler that raw animations are bound through (its Load with the
// name and priority 100); the game's animation system installs it. Without
// one every raw animation stays unbound.
void SetBankHandler(Fsm::FileHandler* handler);
Fsm::FileHandler* GetBankHandler();
// The loaded animation of that name, or null.
void* BindRawAnimation(const char* name);
// Gives the binding back to the handler; null does nothing.
void ReleaseRawAnimation(void* animation);
// Releases and clears the binding of every raw animation of the database.
void UnbindRawAnimations(Database* database);

} // namespace Dravo
