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

// Builds one registrar (null when memory runs out).
using RegistrarMaker = MyControlClass* (*)();
template <class Registrar> MyControlClass* MakeRegistrar()
{
    return new (std::nothrow) Registrar;
}

struct ControlClassSet {
    const RegistrarMaker* makers;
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
