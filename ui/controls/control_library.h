// Start-up and teardown of the control library in a module, reference counted: the first
// AcquireControlLibrary loads the shared resource library zmcomn16.dll from the module's own
// directory, creates the control manager and registers the module's control classes; the
// ReleaseControlLibrary that balances the last acquisition undoes all of it. Every acquisition,
// whether it answered 1 or 0, is balanced by exactly one release.
//
// Each module that acquires the library defines moduleControlClasses, its set of registrars in
// creation order. The classes are the module's own (registered with its instance, not global),
// so two plug-ins loaded at once never use each other's window procedures or managers; a dialog
// whose template lies in the resource library is therefore created with the module's instance
// (DialogBoxFromResourceLibrary), so that its controls find the module's classes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <new>
#include <type_traits>

#include "ui/controls/control_class.h"

// The shared resource library's file, looked for beside the module's own file.
inline constexpr char kResourceLibraryName[] = "zmcomn16.dll";
inline constexpr char kCannotLoadCaption[] = "Cannot load DLL";

// The module's own instance, kept at library entry. While it is 0 the library finds the module
// from the address of its own code.
extern HINSTANCE moduleInstance;
// The loaded resource library; 0 while it is not loaded.
extern HINSTANCE resourceInstance;
// How many acquisitions are in force; never below 0.
extern std::int16_t controlLibraryUsers;

// One registrar of a module's set: `make` builds it (null when memory runs out) and stores it
// in the module's pointer to that registrar, if it has one; `forget` empties that pointer.
struct RegistrarEntry {
    MyControlClass* (*make)();
    void (*forget)();
};
template <class Registrar, auto Slot = nullptr> constexpr RegistrarEntry RegistrarOf()
{
    return RegistrarEntry {[] {
                               auto* r = new (std::nothrow) Registrar;
                               if constexpr (!std::is_null_pointer_v<decltype(Slot)>)
                                   *Slot = r;
                               return static_cast<MyControlClass*>(r);
                           },
                           [] {
                               if constexpr (!std::is_null_pointer_v<decltype(Slot)>)
                                   *Slot = nullptr;
                           }};
}

struct ControlClassSet {
    const RegistrarEntry* entries;
    int count;
};
// Defined by each module that acquires the library: its registrars in creation order.
extern const ControlClassSet moduleControlClasses;

// 1 when the library is (or already was) acquired; 0 when the resource library could not be
// loaded (after the "Cannot load DLL" box naming the path tried) or the manager could not be made.
BOOL AcquireControlLibrary();
// Answers 1. The release that brings the count to 0 first destroys control windows of the
// module that are still alive, so that none outlives the manager its window procedure uses.
BOOL ReleaseControlLibrary();

// The module's registrar of a window class (name compared without regard to case) while the
// library is acquired; null otherwise. Controls reach their instance handles through it.
MyControlClass* FindRegistrar(LPCSTR className);

// A modal dialog from a template of the resource library, created with the module's instance
// so that its controls are the module's own. -1 when the library is not loaded or the template
// is missing; otherwise the dialog's EndDialog value.
int DialogBoxFromResourceLibrary(LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// The same, modeless: the dialog's window, or 0.
HWND CreateDialogFromResourceLibrary(LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
