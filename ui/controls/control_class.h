// Registrars: one object per control window class per module. Register registers the window
// class (once; further calls only count) and hands the control manager the class's factory;
// Unregister undoes it when the count comes back to 0. Every control class has the one window
// procedure MYCONTROLWNDPROC, which builds the window's object through the manager's factories
// at WM_CREATE, keeps it at window long 0, routes messages to it and deletes it at WM_NCDESTROY.
//
// The registrar keeps the name it registered, so its destructor (which unregisters a class still
// registered) never calls the pure ClassName of a half-destroyed object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <new>

#include "ui/controls/control_mgr.h"

class MyControlCtl;

LRESULT CALLBACK MYCONTROLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The control object of a window of a control class; null when it has none.
MyControlCtl* ControlOf(HWND hwnd);

// ASCII letters compared without regard to case, other bytes as they are.
bool EqualNoCase(LPCSTR a, LPCSTR b);

// The factory of control kind Ctl, whose window-class name is Ctl::kClassName.
template <class Ctl> MyControlCtl* ControlFactoryFor(LPCSTR className)
{
    if (!className || !EqualNoCase(className, Ctl::kClassName))
        return nullptr;
    return new (std::nothrow) Ctl;
}

class MyControlClass {
public:
    MyControlClass() = default;
    MyControlClass(const MyControlClass&) = delete;
    MyControlClass& operator=(const MyControlClass&) = delete;

    // Fill the class record, register it and, on success, add the factory. Nonzero on success.
    virtual BOOL RegisterWindowClass() = 0;
    // One more registration; resourceInstance 0 means the module serves its own resources.
    virtual BOOL Register(HINSTANCE instance, HINSTANCE resourceInstance);
    // One registration fewer; the class is unregistered (the system's answer returned) when
    // none is left, else 0.
    virtual BOOL Unregister(HINSTANCE instance);
    virtual LPCSTR ClassName() const = 0;
    // Unregisters the class when registrations are still in force.
    virtual ~MyControlClass();

    // Where the class's cursors, bitmaps, icons and strings come from.
    HINSTANCE ResourceInstance() const { return hResInstance ? hResInstance : hInstance; }

    std::int16_t refCount = 0;
    HINSTANCE hInstance = 0;
    HINSTANCE hResInstance = 0;

protected:
    // The shared class record (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, the module's own, 4 extra
    // bytes, MYCONTROLWNDPROC) with the given cursor and background, then the factory.
    BOOL RegisterControlClass(HCURSOR cursor, HBRUSH background, ControlFactory factory);
    HCURSOR ArrowCursor() const { return LoadCursor(0, IDC_ARROW); }
    HCURSOR ResourceCursor(LPCSTR name) const { return LoadCursor(ResourceInstance(), name); }

private:
    LPCSTR registeredName = nullptr;
};

// Where a control of a window takes its resources: its registrar's resource instance, else (no
// registrar) the instance that created the window.
HINSTANCE ControlResourceInstance(const MyControlClass* registrar, HWND hwnd);
