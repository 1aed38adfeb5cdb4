/*
 * Brings up and tears down what this module's custom controls need, and opens dialogs from the
 * resource library. The first AcquireControlLibrary loads that library, creates the control
 * manager and then the registrars; the last ReleaseControlLibrary destroys leftover windows, then
 * the registrars, the manager and the library, in that order. Users in between only move
 * controlLibraryUsers. The dialog functions read their templates through resourceInstance, so they
 * find nothing until the library is loaded.
 */
#include "ui/controls/control_library.h"

#include "ui/controls/control_mgr.h"

#include <string>
#include <vector>

HINSTANCE moduleInstance = 0;
HINSTANCE resourceInstance = 0;
std::int16_t controlLibraryUsers = 0;

namespace {

// The registrars in creation order; empty while the library is not acquired.
std::vector<MyControlClass*>& registrars()
{
    static std::vector<MyControlClass*> list;
    return list;
}

HINSTANCE ThisModule()
{
    if (!moduleInstance)
        moduleInstance = ZtModuleFromAddress(reinterpret_cast<const void*>(&AcquireControlLibrary));
    return moduleInstance;
}

// The module's file name with what follows its last backslash replaced by the library's name;
// the bare name when the file name has no backslash. The whole name is read, however long.
std::string ResourceLibraryPath()
{
    std::string name(256, '\0');
    for (;;) {
        int n = GetModuleFileName(ThisModule(), name.data(), static_cast<int>(name.size()));
        // A name that fills the buffer may be cut short, so the buffer doubles, from 256 up to
        // 65536; a failed call (0) leaves an empty name, and the bare library name is returned.
        if (n < static_cast<int>(name.size()) - 1 || name.size() >= 65536) {
            name.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            break;
        }
        name.resize(name.size() * 2);
    }
    std::size_t cut = name.rfind('\\');
    return cut == std::string::npos ? std::string(kResourceLibraryName)
                                    : name.substr(0, cut + 1) + kResourceLibraryName;
}

void RegisterModuleClasses()
{
    for (int i = 0; i < moduleControlClasses.count; ++i) {
        MyControlClass* registrar = moduleControlClasses.entries[i].make();
        if (!registrar)
            continue;
        // Listed before registering, so a registrar whose class is refused is still deleted at
        // teardown.
        registrars().push_back(registrar);
        registrar->Register(ThisModule(), resourceInstance);  // a refused class is not reported
    }
}

bool IsModuleClass(LPCSTR className)
{
    return FindRegistrar(className) != nullptr;
}

// Windows of the module's control classes that still run its control window procedure.
BOOL CALLBACK CollectControl(HWND hwnd, LPARAM list)
{
    // Another module may use the same class names, so the window procedure must be this module's
    // too; a subclassed window is passed over.
    char name[64];
    if (GetClassName(hwnd, name, sizeof name) > 0 && IsModuleClass(name) &&
        GetWindowLongPtr(hwnd, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&MYCONTROLWNDPROC))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK CollectInTopLevel(HWND top, LPARAM list)
{
    CollectControl(top, list);
    EnumChildWindows(top, CollectControl, list);
    return TRUE;
}

void DestroyRemainingControls()
{
    std::vector<HWND> windows;
    EnumWindows(CollectInTopLevel, reinterpret_cast<LPARAM>(&windows));
    // Destroying waits until the enumeration is over, and a window may already have gone with its
    // parent, hence the IsWindow test.
    for (HWND hwnd : windows)
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
}

// The text classes go first, then the others in the reverse of their creation order.
void TearDownRegistrars()
{
    // Creation order A, VornelleMText, B, VornelleText gives VornelleText, VornelleMText, B, A.
    std::vector<MyControlClass*> order;
    for (LPCSTR first : {"VornelleText", "VornelleMText"})
        for (MyControlClass* r : registrars())
            if (EqualNoCase(r->ClassName(), first))
                order.push_back(r);
    for (auto it = registrars().rbegin(); it != registrars().rend(); ++it)
        if (!EqualNoCase((*it)->ClassName(), "VornelleText") &&
            !EqualNoCase((*it)->ClassName(), "VornelleMText"))
            order.push_back(*it);
    // Emptied first, so FindRegistrar no longer hands out registrars that are about to be deleted.
    registrars().clear();
    for (int i = 0; i < moduleControlClasses.count; ++i)
        moduleControlClasses.entries[i].forget();
    for (MyControlClass* r : order) {
        r->Unregister(ThisModule());
        delete r;
    }
}

void FreeResourceLibrary()
{
    if (resourceInstance) {
        FreeLibrary(resourceInstance);
        resourceInstance = 0;
    }
}

}  // namespace

BOOL AcquireControlLibrary()
{
    if (controlLibraryUsers++ > 0)
        return TRUE;
    const std::string path = ResourceLibraryPath();
    HINSTANCE library = LoadLibrary(path.c_str());
    // On failure LoadLibrary answers an error code below 32 instead of a handle.
    if (static_cast<UINT>(library) < 32) {
        MessageBox(0, path.c_str(), kCannotLoadCaption, MB_ICONSTOP | MB_OK);
        resourceInstance = 0;
        return FALSE;
    }
    resourceInstance = library;
    // The manager must exist before the registrars, since RegisterControlClass adds the factory to
    // it and fails without it.
    controlMgr = new (std::nothrow) MyControlMgr(MyControlMgr::kPluginFontHeight);
    if (!controlMgr) {
        FreeResourceLibrary();
        return FALSE;
    }
    RegisterModuleClasses();
    return TRUE;
}

BOOL ReleaseControlLibrary()
{
    // The count stops at 0: from -1, two acquires in a row would both load the library.
    if (controlLibraryUsers > 0)
        --controlLibraryUsers;
    if (controlLibraryUsers > 0)
        return TRUE;
    // Windows go first: a class cannot be unregistered while its windows exist, and finding them
    // needs the registrar list.
    if (controlMgr)
        DestroyRemainingControls();
    TearDownRegistrars();
    delete controlMgr;
    controlMgr = nullptr;
    FreeResourceLibrary();
    return TRUE;
}

MyControlClass* FindRegistrar(LPCSTR className)
{
    if (!className)
        return nullptr;
    for (MyControlClass* r : registrars())
        if (EqualNoCase(r->ClassName(), className))
            return r;
    return nullptr;
}

namespace {

// A dialog template of the resource library, locked while the holder lives.
class LibraryTemplate {
public:
    explicit LibraryTemplate(LPCSTR name)
    {
        // Without the library the members stay zero: Bytes answers null and the destructor has
        // nothing to release.
        if (!resourceInstance)
            return;
        found = FindResource(resourceInstance, name, RT_DIALOG);
        data = found ? LoadResource(resourceInstance, found) : 0;
        bytes = data ? LockResource(data) : nullptr;
    }
    ~LibraryTemplate()
    {
        if (bytes)
            UnlockResource(data);
        if (data)
            FreeResource(data);
    }
    LibraryTemplate(const LibraryTemplate&) = delete;
    LibraryTemplate& operator=(const LibraryTemplate&) = delete;
    const void* Bytes() const { return bytes; }
    DWORD Size() const { return bytes ? SizeofResource(resourceInstance, found) : 0; }

private:
    HRSRC found = 0;
    HGLOBAL data = 0;
    const void* bytes = nullptr;
};

}  // namespace

int DialogBoxFromResourceLibrary(LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    LibraryTemplate t(templateName);
    if (!t.Bytes())
        return -1;
    // The module's own instance is passed because its classes are registered under it and not
    // globally; t keeps the template locked until the dialog has ended.
    return DialogBoxIndirectParam(ThisModule(), t.Bytes(), t.Size(), owner, proc, param);
}

HWND CreateDialogFromResourceLibrary(LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    LibraryTemplate t(templateName);
    if (!t.Bytes())
        return 0;
    // The dialog window has been created by the time this returns, so the template can go with t
    // while the dialog stays open.
    return CreateDialogIndirectParam(ThisModule(), t.Bytes(), t.Size(), owner, proc, param);
}
