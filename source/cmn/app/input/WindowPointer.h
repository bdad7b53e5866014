// INPUT::Pointer and INPUT::WindowPointer: the mouse position and its two
// buttons. A pointer keeps the screen size and a position, which starts at
// the centre of the screen; the window pointer answers straight from the
// window system, in the client coordinates of the active window.
#pragma once

#include <cstdint>

namespace INPUT {

struct PointerPoint {
    std::int32_t      x;
    std::int32_t      y;
};

// Buttons of GetButtons: the low byte 1 while the left one is down, the high
// byte 1 while the right one is.
constexpr std::uint16_t kPointerLeftButton = 0x0001;
constexpr std::uint16_t kPointerRightButton = 0x0100;

class Pointer {
public:
    // At the centre of the scene system's main frame buffer (the origin when
    // there is none); the size stays 0 until RefreshSize.
                      Pointer();
                      Pointer(const Pointer&) = delete;
    Pointer&          operator=(const Pointer&) = delete;

    virtual void      GetPosition(PointerPoint* point) const;
    virtual void      SetPosition(const PointerPoint& point);
    // The size of the scene system's main frame buffer, when it has one.
    virtual void      RefreshSize();
    virtual std::uint16_t GetButtons() const = 0;
    virtual           ~Pointer() = default;

    std::int32_t      GetWidth() const { return width_; }
    std::int32_t      GetHeight() const { return height_; }

protected:
    std::int32_t      width_ = 0;
    std::int32_t      height_ = 0;
    std::int32_t      x_ = 0;
    std::int32_t      y_ = 0;
};

class WindowPointer : public Pointer {
public:
    // The one instance, made at the framework's Start and deleted at its
    // Shutdown.
    static void       Create();
    static void       Destroy();
    static WindowPointer* Instance();

    void              GetPosition(PointerPoint* point) const override;
    void              SetPosition(const PointerPoint& point) override;
    void              RefreshSize() override {}
    std::uint16_t     GetButtons() const override;
};

} // namespace INPUT
