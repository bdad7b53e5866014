// Plek::System: the scene system's graphics context, which brings up the
// device, owns the default perspective camera and brackets every rendered
// frame, and loads the scene configuration texts that set the device's
// parameters. As yet applying a text only records it as the one in force.
#pragma once

#include <cstdint>
#include <string>

namespace ZkglRend {
class Camera;
class Device;
class FrameBuffer;
}

namespace Plek {

// A scene configuration text as loaded: the file's bytes, not terminated.
struct ParamText {
    char*             text;
    std::uint32_t     size;
};

class System {
public:
    // Makes the singleton; it stays null when memory cannot be had.
    static void       Create();
    static void       Destroy();

    // Null file names take "qfmstructs.txt" and "plek.cfg". Registers the
    // graphics library's start-up data, starts its runtime and the device
    // and makes the default perspective and orthographic cameras on the
    // device's back buffer, which becomes the main frame buffer; false when
    // one of them cannot start (Shutdown then undoes what did).
    bool              Startup(const char* typeDeclarationFile, const char* parameterFile);
    void              Shutdown();
    // Reads the whole file through the file layer; null when it cannot be
    // read. FreeParams destroys the text; a text does not depend on the
    // context, so its owner may free it whether or not the context exists.
    static ParamText* LoadParamFile(const char* fileName);
    // Nothing for null.
    static void       FreeParams(ParamText* parameters);
    // Applies the parameters (null: the start-up ones) to the device and
    // sets the default camera's viewport to the main frame buffer; false
    // without a device, which then keeps the parameters it had.
    bool              ApplyParams(const ParamText* parameters);
    // The text of the parameters in force; empty for the start-up ones.
    const std::string& GetAppliedParams() const { return appliedParams_; }

    // 1 when the device is inside a frame afterwards, else -11913.
    int               BeginFrame();
    // The device's end-of-frame result.
    int               EndFrame();

    ZkglRend::Device* GetDevice() const { return device_; }
    ZkglRend::Camera* GetPerspectiveCamera() const { return perspectiveCamera_; }
    ZkglRend::Camera* GetOrthographicCamera() const { return orthographicCamera_; }
    // The frame buffer the screen shows, whose size is the screen's; null
    // until the device has made one.
    ZkglRend::FrameBuffer* GetMainFrameBuffer() const { return mainFrameBuffer_; }
    void              SetMainFrameBuffer(ZkglRend::FrameBuffer* frameBuffer) { mainFrameBuffer_ = frameBuffer; }

private:
    ZkglRend::Device* device_ = nullptr;
    ZkglRend::Camera* perspectiveCamera_ = nullptr;
    ZkglRend::Camera* orthographicCamera_ = nullptr;
    ZkglRend::FrameBuffer* mainFrameBuffer_ = nullptr;
    std::string       appliedParams_;
    bool              libraryStarted_ = false;
    bool              runtimeStarted_ = false;
};

// The singleton, or null before Create.
System* GetSystem();

} // namespace Plek
