// The base of every control object: one object per control window, built by its class's factory
// at WM_CREATE and deleted at WM_NCDESTROY (control_class.h). MYCONTROLWNDPROC calls the virtual
// operations below; each has a default, and the control kinds override what they need.
//
// Contract of the operations:
// - Points arrive in client coordinates, as a private copy the operation may change.
// - OnMessage sees every message but WM_CREATE first; answering nonzero means "handled" and the
//   value stored in *result is the message's result, nothing else of the routing runs.
// - A control that notifies its parent with SendMessage must not touch itself afterwards: the
//   dialog may destroy the control (and so this object) while it handles the notification.
#pragma once

#include <windows.h>

#include <cstdint>

// Notification codes of the custom controls, in the high word of WM_COMMAND's lParam.
enum ControlNotification : WORD {
    CN_CHANGE = 0x300,   // the value changed (the same number as EDIT's EN_CHANGE)
    CN_RELEASE = 0x301,  // a drag ended
};

class MyControlCtl {
public:
    MyControlCtl() = default;
    MyControlCtl(const MyControlCtl&) = delete;
    MyControlCtl& operator=(const MyControlCtl&) = delete;

    // Slot order of the original interface; derived kinds add operations after these.
    virtual BOOL HitTest(const POINT* point);
    virtual void Redraw();
    virtual DWORD TextExtent(HDC dc, LPCSTR text, int count);
    virtual void DrawBevel(HDC dc, RECT rect, HBRUSH fill);
    virtual ~MyControlCtl() = default;
    virtual BOOL Create(HWND window, const CREATESTRUCT* create);
    virtual void Paint(const PAINTSTRUCT* paint) {}
    virtual LRESULT EraseBackground(HDC dc) { return 0; }
    virtual void Enable(BOOL flag) { enabled = flag ? 1 : 0; }
    virtual void FocusChange(HWND other) { focusOther = other; }
    virtual void LButtonDown(WPARAM keys, POINT* point) {}
    virtual void LButtonUp(WPARAM keys, POINT* point) {}
    virtual void LButtonDblClk(WPARAM keys, POINT* point) {}
    virtual void RButtonDown(WPARAM keys, POINT* point) {}
    virtual void RButtonUp(WPARAM keys, POINT* point) {}
    virtual void MouseMove(WPARAM keys, POINT* point) {}
    virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) { return FALSE; }

    // One field of a comma-separated template text: copies up to the first `delimiter` (or the
    // end) into `token`, at most size - 2 characters, the rest of an over-long field skipped;
    // the token is always terminated when size >= 1. Answers the character after the
    // delimiter, or the terminating zero when there was none.
    static LPCSTR NextToken(LPCSTR source, char delimiter, LPSTR token, int size);
    // WM_COMMAND to the parent: wParam the control's id, lParam MAKELONG(low, code). Sent, so
    // the caller must not touch the object after it (see above).
    void NotifyParent(WORD code, WORD low);
    // The text four times in `halo`, one pixel left, right, up and down, then in `colour`;
    // the DC's text colour is restored, its background mode and font are the caller's.
    static void DrawOutlinedText(HDC dc, int x, int y, LPCSTR text, COLORREF halo, COLORREF colour);
    static void DestroyIconAndClear(HICON* icon);
    static void DeleteObjectAndClear(HGDIOBJ* object);

    HWND hwnd = 0;
    std::int16_t enabled = 0;
    HWND focusOther = 0;
};
