// MyTFrameCtl (window class "VornelleTexFrame"): a sunken bevel whose inside shows the dialog's
// texture in one of its variants, so a group of controls can sit on a darker or brighter patch.
// The window text is the variant: 0 dark, 1 normal, 2 bright (a text without digits is 0, other
// numbers are held to 0 to 2). The normal variant paints nothing inside the bevel, so the
// dialog's own background shows through; a dialog that has published no texture gets the bevel
// only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

class MyTFrameCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleTexFrame";
    static constexpr int kTextLength = 38;

    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;

    std::int16_t variant = 0;
};

class MyTFrameClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyTFrameCtl::kClassName; }
};

extern MyTFrameClass* tFrameClass;
