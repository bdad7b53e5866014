// INPUT::InputSystem: the one object through which the game sees its input
// devices. As yet it holds no devices and only counts the elapsed ticks that
// the controller layer turns into update frames.
#pragma once

namespace SYSTEM {
class System;
}

namespace INPUT {

class InputSystem {
public:
    static constexpr int kMaxTicks = 15;

    // Makes the global instance for the given system; Destroy deletes it.
    static void       Create(SYSTEM::System& system);
    static void       Destroy();
    static InputSystem* Instance();

    // Once per elapsed 60 Hz tick, from the main loop; the count holds at 15.
    void              Tick();

    // Ticks not yet drained into update frames, 0 to 15.
    int               GetTickCount() const { return tickCount_; }
    void              LowerTickCount();

private:
    int               tickCount_ = 0;
};

// Installs the input system as the framework's input stack, which the main
// loop creates, ticks and destroys.
void InstallInputServices();

} // namespace INPUT
