// The control manager: one per module while the control library is acquired. It holds the
// factories that build control objects for new windows and the pens, brush and font that all
// controls share (made on first use, deleted with the manager, so painting makes no GDI objects
// of its own).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class MyControlCtl;

// Builds the control object for a window of class `className`, or answers null when the name is
// not its own (compared without regard to ASCII case) or memory runs out. The window owns the
// object from then on.
using ControlFactory = MyControlCtl* (*)(LPCSTR className);

class MyControlMgr {
public:
    static constexpr std::int16_t kPluginFontHeight = 10;
    static constexpr std::int16_t kInstallerFontHeight = 12;

    explicit MyControlMgr(std::int16_t fontHeight = kPluginFontHeight) : fontHeight(fontHeight) {}
    ~MyControlMgr();
    MyControlMgr(const MyControlMgr&) = delete;
    MyControlMgr& operator=(const MyControlMgr&) = delete;

    // Into the first empty entry, else appended. FALSE (nothing changed) when memory runs out.
    BOOL AddFactory(ControlFactory factory);
    // The first object a factory builds for the window's class name; null when none does.
    MyControlCtl* CreateControl(HWND hwnd);

    // Each answers 0 when the object cannot be made (the next call tries again).
    HPEN GetLightPen();   // RGB(192, 192, 192), one pixel wide
    HPEN GetDarkPen();    // RGB(128, 128, 128)
    HPEN GetWindowPen();  // the window colour at the first call
    HBRUSH GetWindowBrush();
    HFONT GetControlFont();  // "Helv" of character height fontHeight

    std::int16_t FactoryCount() const { return static_cast<std::int16_t>(factories.size()); }

    const std::int16_t fontHeight;

private:
    std::vector<ControlFactory> factories;
    HPEN lightPen = 0, darkPen = 0, windowPen = 0;
    HBRUSH windowBrush = 0;
    HFONT controlFont = 0;
};

// The module's manager; null while the control library is not acquired. Windows of a control
// class created without a manager get no object and behave as default windows.
extern MyControlMgr* controlMgr;
