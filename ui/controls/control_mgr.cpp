/*
 * Turns a new window's class name into its control object by asking the registered factories in
 * turn, and lends out the pens, brush and font that controls draw with. Each drawing object is
 * made by the first call of its getter, cached in a member and deleted by the destructor, so a
 * caller must not delete what it gets.
 */
#include "ui/controls/control_mgr.h"

#include "ui/controls/control.h"

#include <new>

MyControlMgr* controlMgr = nullptr;

MyControlMgr::~MyControlMgr()
{
    for (HGDIOBJ* object : {&lightPen, &darkPen, &windowPen, &windowBrush, &controlFont})
        MyControlCtl::DeleteObjectAndClear(object);
}

BOOL MyControlMgr::AddFactory(ControlFactory factory)
{
    for (ControlFactory& entry : factories) {
        if (!entry) {
            entry = factory;
            return TRUE;
        }
    }
    try {
        factories.push_back(factory);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

MyControlCtl* MyControlMgr::CreateControl(HWND hwnd)
{
    char className[64];
    // The buffer holds 63 characters and the terminator, so a longer class name reaches the
    // factories cut short.
    if (GetClassName(hwnd, className, sizeof className) <= 0)
        return nullptr;
    // The earliest factory that answers an object wins, so order matters if two accept the same
    // name.
    for (ControlFactory factory : factories) {
        if (!factory)
            continue;
        if (MyControlCtl* object = factory(className))
            return object;
    }
    return nullptr;
}

namespace {
HPEN SolidPen(HPEN* kept, COLORREF colour)
{
    // Width 0 gives a one-pixel line in any mapping mode.
    if (!*kept)
        *kept = CreatePen(PS_SOLID, 0, colour);
    return *kept;
}
}  // namespace

HPEN MyControlMgr::GetLightPen()
{
    return SolidPen(&lightPen, RGB(192, 192, 192));
}

HPEN MyControlMgr::GetDarkPen()
{
    return SolidPen(&darkPen, RGB(128, 128, 128));
}

HPEN MyControlMgr::GetWindowPen()
{
    return SolidPen(&windowPen, GetSysColor(COLOR_WINDOW));
}

HBRUSH MyControlMgr::GetWindowBrush()
{
    if (!windowBrush)
        windowBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    return windowBrush;
}

namespace {
// A moveable global block, freed when the holder goes.
struct GlobalBlock {
    HGLOBAL handle;
    explicit GlobalBlock(DWORD bytes) : handle(GlobalAlloc(GHND, bytes)) {}
    ~GlobalBlock()
    {
        if (handle)
            GlobalFree(handle);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
};
}  // namespace

HFONT MyControlMgr::GetControlFont()
{
    if (controlFont)
        return controlFont;
    // The block starts zeroed, so the LOGFONT fields left unset below ask for the default width
    // and weight.
    GlobalBlock block(sizeof(LOGFONT));
    auto* font = block.handle ? static_cast<LOGFONT*>(GlobalLock(block.handle)) : nullptr;
    if (!font)
        return 0;
    font->lfHeight = -fontHeight;  // a character height, not a cell height
    lstrcpy(font->lfFaceName, "Helv");
    controlFont = CreateFontIndirect(font);
    GlobalUnlock(block.handle);
    return controlFont;
}
