// Window classes.
#include <cstring>

#include "user/strings.h"
#include "user/user_state.h"

namespace zt::user {

namespace {

// Next atom to hand out. Values run from 0xC000 to 0xFFFF, which keeps them clear of the system
// class's fixed 32769 (0x8001).
ATOM nextAtom = 0xC000;

// Registration's duplicate test. A class of the same name clashes if it has the same instance;
// with anyGlobal set, a CS_GLOBALCLASS entry of any instance clashes as well.
WindowClass* FindExact(const std::string& name, HINSTANCE instance, bool anyGlobal)
{
    for (auto& c : S().classes) {
        if (!SameName(c->name, name))
            continue;
        if (c->instance == instance)
            return c.get();
        if (anyGlobal && (c->style & CS_GLOBALCLASS))
            return c.get();
    }
    return nullptr;
}

LRESULT DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Runs one pass per precedence level, so the order of registration cannot let a global class hide
// a module's own. The pointer refers to an object owned by the list: it survives growth of the
// list, but not UnregisterClass.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance)
{
    std::string n = NameOf(name);
    if (n.empty())
        return nullptr;
    // The module's own classes first, then the global ones of any module, then the system's.
    for (auto& c : S().classes)
        if (c->instance == instance && !c->system && SameName(c->name, n))
            return c.get();
    for (auto& c : S().classes)
        if ((c->style & CS_GLOBALCLASS) && !c->system && SameName(c->name, n))
            return c.get();
    for (auto& c : S().classes)
        if (c->system && SameName(c->name, n))
            return c.get();
    return nullptr;
}

void EnsureSystemClasses()
{
    // Guards against adding the entry twice, since every RegisterClass call that passes the
    // argument checks comes through here.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto c = std::make_unique<WindowClass>();
    c->name = "#32769";
    c->atom = 32769;
    c->proc = DesktopProc;
    // Follows the Windows convention of a system colour index plus one in place of a brush handle,
    // so that colour 0 differs from no brush.
    c->background = static_cast<HBRUSH>(COLOR_BACKGROUND + 1);
    c->system = true;
    S().classes.push_back(std::move(c));
}

}  // namespace zt::user

using namespace zt::user;

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr)
        return 0;
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra > 4096)
        return 0;
    EnsureSystemClasses();
    std::string name = NameOf(wc->lpszClassName);
    if (name.empty())
        return 0;
    // A non-global class may share its name with another module's global one; FindClass then
    // prefers the module's own.
    bool global = (wc->style & CS_GLOBALCLASS) != 0;
    if (FindExact(name, wc->hInstance, global))
        return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->atom = nextAtom++;
    // ATOM is 16 bits wide, so the increment after 0xFFFF gives 0, which callers would read as
    // failure.
    if (nextAtom == 0)
        nextAtom = 0xC000;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName)
        c->menuName = NameOf(wc->lpszMenuName);
    // The zeroed spare bytes let a pointer-sized value start in the last four declared bytes;
    // ExtraAt relies on them.
    c->extra.assign(static_cast<std::size_t>(c->clsExtra) + sizeof(void*), 0);
    // Read before the move, which leaves c null.
    ATOM atom = c->atom;
    S().classes.push_back(std::move(c));
    return atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance)
{
    std::string name = NameOf(className);
    auto& cs = S().classes;
    for (auto it = cs.begin(); it != cs.end(); ++it) {
        WindowClass* c = it->get();
        if (c->system || c->instance != instance || !SameName(c->name, name))
            continue;
        // Windows hold a plain pointer to their class, so erasing it while some remain would leave
        // them dangling.
        if (c->windows > 0)
            return FALSE;
        cs.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc)
{
    WindowClass* c = FindClass(className, instance);
    if (!c || !wc)
        return FALSE;
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = nullptr;
    // This is the caller's own pointer, not a copy, so it is valid only as long as the caller's
    // string.
    wc->lpszClassName = className;
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = Find(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    return CopyOut(w->cls->name, buffer, size);
}

namespace {

// Checks an index into the extra bytes and yields the address there; on false, where is left
// unset. The address may be unaligned for T, so callers go through memcpy instead of dereferencing
// it.
template <typename T> bool ExtraAt(std::vector<BYTE>& extra, int declared, int index, T*& where)
{
    // An eight-byte value counts as only four against the declared size. With 4 bytes declared, a
    // pointer at index 0 passes here (0 + 4 <= 4), and below it fits the 12 bytes allocated on a
    // 64-bit build (0 + 8 <= 12).
    if (index < 0 || index + static_cast<int>(sizeof(T) > 4 ? 4 : sizeof(T)) > declared)
        return false;
    if (static_cast<std::size_t>(index) + sizeof(T) > extra.size())
        return false;
    where = reinterpret_cast<T*>(extra.data() + index);
    return true;
}

}  // namespace

WORD GetClassWord(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    WindowClass* c = w->cls;
    switch (index) {
    case GCW_HBRBACKGROUND: return c->background;
    case GCW_HCURSOR: return c->cursor;
    case GCW_HICON: return c->icon;
    case GCW_HMODULE: return c->instance;
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->wndExtra);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->clsExtra);
    case GCW_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    default: break;
    }
    // An unknown negative index also lands here; ExtraAt refuses it and the result stays 0.
    WORD v = 0;
    WORD* p;
    if (ExtraAt(c->extra, c->clsExtra, index, p))
        std::memcpy(&v, p, sizeof v);
    return v;
}

// Changes the class itself, so every window sharing it sees the new value. Instance, atom and the
// extra sizes have no case: their negative indices fail in ExtraAt and 0 is returned.
WORD SetClassWord(HWND hwnd, int index, WORD value)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    WindowClass* c = w->cls;
    // Must be read before the switch overwrites the field.
    WORD old = GetClassWord(hwnd, index);
    switch (index) {
    case GCW_HBRBACKGROUND: c->background = value; return old;
    case GCW_HCURSOR: c->cursor = value; return old;
    case GCW_HICON: c->icon = value; return old;
    case GCW_STYLE: c->style = value; return old;
    default: break;
    }
    WORD* p;
    if (!ExtraAt(c->extra, c->clsExtra, index, p))
        return 0;
    std::memcpy(p, &value, sizeof value);
    return old;
}

LONG GetClassLong(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (index == GCL_WNDPROC || index == GCL_MENUNAME)
        return 0;  // pointers: GetClassLongPtr
    // The named fields are 16 bits wide, so the word is widened with zeros and never comes out
    // negative.
    if (index < 0)
        return GetClassWord(hwnd, index);
    LONG v = 0;
    LONG* p;
    if (ExtraAt(w->cls->extra, w->cls->clsExtra, index, p))
        std::memcpy(&v, p, sizeof v);
    return v;
}

LONG SetClassLong(HWND hwnd, int index, LONG value)
{
    Window* w = Find(hwnd);
    // Named fields cannot be set through this call; only the extra bytes can. A return of 0 may
    // mean failure or a previous value of 0.
    if (!w || index < 0)
        return 0;
    LONG old = GetClassLong(hwnd, index);
    LONG* p;
    if (!ExtraAt(w->cls->extra, w->cls->clsExtra, index, p))
        return 0;
    std::memcpy(p, &value, sizeof value);
    return old;
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    // Handled before the negative indices, because GetClassWord has no case for the procedure and
    // would give 0.
    if (index == GCL_WNDPROC)
        return reinterpret_cast<LONG_PTR>(w->cls->proc);
    if (index < 0)
        return GetClassWord(hwnd, index);
    LONG_PTR v = 0;
    LONG_PTR* p;
    if (ExtraAt(w->cls->extra, w->cls->clsExtra, index, p))
        std::memcpy(&v, p, sizeof v);
    return v;
}

LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetClassLongPtr(hwnd, index);
    if (index == GCL_WNDPROC) {
        // Keeps the rule set by RegisterClass that a class procedure is never null.
        if (value == 0)
            return 0;
        w->cls->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    LONG_PTR* p;
    // Any other negative index is turned away here, leaving the class unchanged.
    if (!ExtraAt(w->cls->extra, w->cls->clsExtra, index, p))
        return 0;
    std::memcpy(p, &value, sizeof value);
    return old;
}
