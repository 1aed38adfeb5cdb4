#include "ui/controls/control_class.h"

#include "ui/controls/control.h"

bool EqualNoCase(LPCSTR a, LPCSTR b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    return *a == *b;
}

BOOL MyControlClass::Register(HINSTANCE instance, HINSTANCE resourceInstance)
{
    ++refCount;
    hInstance = instance;
    hResInstance = resourceInstance ? resourceInstance : instance;
    registeredName = ClassName();
    return RegisterWindowClass();
}

BOOL MyControlClass::Unregister(HINSTANCE instance)
{
    if (--refCount > 0)
        return FALSE;
    refCount = 0;
    return UnregisterClass(ClassName(), instance);
}

MyControlClass::~MyControlClass()
{
    if (refCount > 0 && registeredName)
        UnregisterClass(registeredName, hInstance);
}

BOOL MyControlClass::RegisterControlClass(HCURSOR cursor, HBRUSH background, ControlFactory factory)
{
    WNDCLASS wc {};
    // Not CS_GLOBALCLASS: every module registers classes of its own, so that a second plug-in
    // never borrows the first one's window procedure and manager (and loses them when the first
    // releases the library).
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MYCONTROLWNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 4;  // the control object at offset 0
    wc.hInstance = hInstance;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = ClassName();
    if (!RegisterClass(&wc))
        return FALSE;
    return controlMgr && controlMgr->AddFactory(factory);
}

HINSTANCE ControlResourceInstance(const MyControlClass* registrar, HWND hwnd)
{
    if (registrar && registrar->ResourceInstance())
        return registrar->ResourceInstance();
    return static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
}

MyControlCtl* ControlOf(HWND hwnd)
{
    return reinterpret_cast<MyControlCtl*>(GetWindowLongPtr(hwnd, 0));
}

namespace {
void SetControl(HWND hwnd, MyControlCtl* object)
{
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(object));
}

// Mouse messages reach the object with a private copy of the point.
bool RouteMouse(MyControlCtl* object, UINT message, WPARAM keys, LPARAM lParam)
{
    POINT point = MAKEPOINT(lParam);
    switch (message) {
    case WM_MOUSEMOVE: object->MouseMove(keys, &point); return true;
    case WM_LBUTTONDOWN: object->LButtonDown(keys, &point); return true;
    case WM_LBUTTONUP: object->LButtonUp(keys, &point); return true;
    case WM_LBUTTONDBLCLK: object->LButtonDblClk(keys, &point); return true;
    case WM_RBUTTONDOWN: object->RButtonDown(keys, &point); return true;
    case WM_RBUTTONUP: object->RButtonUp(keys, &point); return true;
    default: return false;
    }
}
}  // namespace

// The object may be deleted by any call that lets the dialog run (a notification that makes the
// dialog destroy the control), so nothing below reads it after handing it a message.
LRESULT CALLBACK MYCONTROLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetControl(hwnd, nullptr);
    MyControlCtl* object = message == WM_CREATE ? nullptr : ControlOf(hwnd);
    if (object) {
        LRESULT result = 0;
        if (object->OnMessage(message, wParam, lParam, &result))
            return result;
        // OnMessage may have notified the dialog, which may have destroyed the control.
        if (message != WM_NCDESTROY)
            object = IsWindow(hwnd) ? ControlOf(hwnd) : nullptr;
    }
    switch (message) {
    case WM_CREATE: {
        MyControlCtl* created = controlMgr ? controlMgr->CreateControl(hwnd) : nullptr;
        SetControl(hwnd, created);
        if (created)
            created->Create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (object)
            object->FocusChange(static_cast<HWND>(wParam));
        break;
    case WM_ENABLE:
        if (object)
            object->Enable(wParam);
        break;
    case WM_PAINT:
        if (object) {
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            object->Paint(&paint);
            EndPaint(hwnd, &paint);
        }
        break;
    case WM_ERASEBKGND:
        if (object)
            return object->EraseBackground(static_cast<HDC>(wParam));
        break;
    case WM_NCDESTROY: {
        LRESULT held = DefWindowProc(hwnd, message, wParam, lParam);
        if (object) {
            SetControl(hwnd, nullptr);
            delete object;
        }
        return held;
    }
    default:
        if (object)
            RouteMouse(object, message, wParam, lParam);
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
