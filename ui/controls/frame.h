// MyFrameCtl (window class "VornelleFrame"): a sunken, bevelled light grey panel under a group of
// controls. Its window text is not used; the templates make it disabled, so it never takes the
// mouse. It paints its whole client area.
#pragma once

#include <windows.h>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

class MyFrameCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleFrame";

    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
};

class MyFrameClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyFrameCtl::kClassName; }
};

extern MyFrameClass* frameClass;
