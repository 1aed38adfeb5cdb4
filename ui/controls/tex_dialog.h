// The textured dialog background: a control of class "VornelleTexDlg", the first item of a
// dialog's template, which draws nothing itself. At creation it loads the texture its window text
// names, subclasses its dialog with TEX_SUBCLASSPROC (the client area tiled with the normal
// texture, the frame with the bright texture on the top and left and the dark one on the bottom
// and right, so that it looks lit from the upper left) and publishes the texture on the dialog
// (properties "VNTexDlg" and "DIBTexPtr"). Destroying the control gives everything back.
#pragma once

#include <windows.h>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"
#include "ui/controls/dialog_texture.h"

inline constexpr char kTexDlgProperty[] = "VNTexDlg";

// One per textured dialog, owned by its texture control.
struct TexDlg {
    TexDlg(HWND dialog, HINSTANCE hInstance, HINSTANCE resInstance, LPCSTR textureName);
    ~TexDlg();
    TexDlg(const TexDlg&) = delete;
    TexDlg& operator=(const TexDlg&) = delete;

    void PaintClient();
    void PaintFrame();

    HWND dialog;
    HINSTANCE hInstance;
    HINSTANCE resInstance;
    WNDPROC previousProc = nullptr;
    DIBTex texture;
    HRGN topRegion = 0, bottomRegion = 0, leftRegion = 0, rightRegion = 0;
    std::int16_t bevelWidth = 0;

private:
    void MakeFrameRegions(int width, int height);
};

class MyTexDlgCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleTexDlg";

    ~MyTexDlgCtl() override;
    // Reads the texture's name (at most 62 characters) and textures the parent dialog. 0 for an
    // empty name, when memory runs out (the dialog keeps its default look) or when the dialog
    // already has a texture control (the first one stays in charge).
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override {}

    TexDlg* texDlg = nullptr;
};

class MyTexDlgClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyTexDlgCtl::kClassName; }
};

// The module's registrar while the control library is acquired, else null.
extern MyTexDlgClass* texDlgClass;

// The window procedure of a textured dialog.
LRESULT CALLBACK TEX_SUBCLASSPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
