// MyShadowButtonCtl (window class "VornelleShadButt"): a push button whose picture floats above
// the dialog's texture and casts a textured shadow onto it. Pressing lowers the picture onto its
// shadow in a short animation (offsets 8, 6, 4, 2, 60 ms apart) and dragging off lifts it again
// (2, 5, 8); a click (release inside) jumps back up at once and then sends BN_CLICKED. The mouse
// handling, state bits and messages are MyButtonCtl's. The animation blocks the thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "ui/controls/button.h"
#include "ui/controls/shadow_sprite.h"

class MyShadowButtonCtl : public MyButtonCtl {
public:
    static constexpr char kClassName[] = "VornelleShadButt";
    static constexpr int kNameLength = 30;
    static constexpr std::int16_t kRaisedOffset = 8;
    static constexpr std::int16_t kPressedOffset = 2;
    static constexpr DWORD kFrameMilliseconds = 60;

    ~MyShadowButtonCtl() override = default;
    // Loads the picture its window text names, takes the picture's size plus the shadow and
    // looks up the dialog's texture. 0 without memory or without a name (the window stays and
    // reacts to the mouse, painting nothing).
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void SetState(std::int16_t bits, BOOL on) override;

    // Pressed (or latched) and not dragged off.
    bool PressedLook() const { return (state & (kLatched | kPressed)) && !(state & kOutside); }

    std::unique_ptr<ShadowSprite> shadowSprite;
    std::int16_t offset = kRaisedOffset;
    std::int16_t animating = 0;

private:
    void Animate(std::initializer_list<std::int16_t> offsets);
};

class MyShadowButtonClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyShadowButtonCtl::kClassName; }
};

// The module's registrar while the control library is acquired, else null.
extern MyShadowButtonClass* shadowButtonClass;
