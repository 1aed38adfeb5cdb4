// MyPreviewCtl (window class "VornellePreview"): the framed pane that shows the live preview. It
// holds no pixels: it draws its sunken frame and calls the dialog's paint callback, clipped to
// the inside of the frame, with the image origin at (3, 3). It owns the view, a rectangle in
// image coordinates centred on `centre` and kept inside `bounds`; the user pans it by dragging
// (CN_CHANGE at every move, CN_RELEASE when the drag ends) or centres it by double-clicking
// (CN_RELEASE). Notifications are WM_COMMAND (id, MAKELONG(1, code)).
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

enum PreviewMessage : UINT {
    kPreviewSetPaintProc = WM_USER,      // lParam the PreviewPaintProc
    kPreviewSetPaintData = WM_USER + 1,  // wParam redraw flag, lParam the callback's data
    kPreviewGetPaintData = WM_USER + 2,  // answers the data
    kPreviewSetBounds = WM_USER + 3,     // lParam a RECT* (the centre is not re-clamped)
    kPreviewGetView = WM_USER + 4,       // lParam a RECT* that receives the view
    kPreviewSetCentre = WM_USER + 5,     // lParam a POINT*
    kPreviewGetCentre = WM_USER + 6,     // answers a const POINT* to the centre
};

// Draws the preview with its top-left corner at (x, y) of dc; the answer is ignored.
using PreviewPaintProc = BOOL (*)(HWND pane, HDC dc, int x, int y, LPVOID data);

class MyPreviewCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornellePreview";
    static constexpr int kImageOrigin = 3;  // pane pixel (3 + i, 3 + j) shows view point (i, j)

    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    void LButtonDown(WPARAM keys, POINT* point) override;
    void LButtonUp(WPARAM keys, POINT* point) override;
    void LButtonDblClk(WPARAM keys, POINT* point) override;
    void MouseMove(WPARAM keys, POINT* point) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Centres the view on p, or on the nearest allowed point. Answers 1.
    BOOL SetCentre(POINT p);

    PreviewPaintProc paintProc = nullptr;
    LPVOID paintData = nullptr;
    RECT view {};
    RECT bounds {};
    POINT centre {};
    std::int16_t dragging = 0;
    POINT dragStartCentre {};
    POINT dragStart {};
    POINT dragNow {};

private:
    void FollowDrag(const POINT* point);
};

class MyPreviewClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyPreviewCtl::kClassName; }
};

extern MyPreviewClass* previewClass;
