// Plek::System: the scene system's graphics context, which brings up the
// device, owns the default perspective camera and brackets every rendered
// frame. As yet it reads no files and keeps no device parameters.
#pragma once

namespace ZkglRend {
class Camera;
class Device;
}

namespace Plek {

class System {
public:
    // Makes the singleton; it stays null when memory cannot be had.
    static void       Create();
    static void       Destroy();

    // Null file names take "qfmstructs.txt" and "plek.cfg". Fetches the
    // device and makes the default camera; false when the device is missing.
    bool              Startup(const char* typeDeclarationFile, const char* parameterFile);
    void              Shutdown();
    // Applies the parameters (null: the start-up ones) to the device.
    bool              ApplyParams(const char* parameters);

    // 1 when the device is inside a frame afterwards, else -11913.
    int               BeginFrame();
    // The device's end-of-frame result.
    int               EndFrame();

    ZkglRend::Device* GetDevice() const { return device_; }
    ZkglRend::Camera* GetPerspectiveCamera() const { return perspectiveCamera_; }

private:
    ZkglRend::Device* device_ = nullptr;
    ZkglRend::Camera* perspectiveCamera_ = nullptr;
};

// The singleton, or null before Create.
System* GetSystem();

} // namespace Plek
