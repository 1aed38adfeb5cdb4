// The test driver: synthetic input, the virtual clock, pumping and live-object counts.
#include <cctype>
#include <cstring>

#include "user/menu_data.h"
#include "user/user_state.h"

#include "zt/display.h"
#include "zt/kernel_ext.h"

namespace zt::user {
int LiveDCCount();
void DestroyAllMenus();
}  // namespace zt::user

using namespace zt::user;

namespace {

// Values other than right and middle fall back to the left button. ZtTestMouseUp adds 1 to the
// result, which works because each button's up message directly follows its down message.
UINT DownMessage(int button)
{
    switch (button) {
    case ZT_BUTTON_RIGHT: return WM_RBUTTONDOWN;
    case ZT_BUTTON_MIDDLE: return WM_MBUTTONDOWN;
    default: return WM_LBUTTONDOWN;
    }
}

void Mouse(UINT kind, int x, int y)
{
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    QueueInput(e);
}

void Key(UINT kind, UINT vk)
{
    InputEvent e;
    e.kind = kind;
    // Kept to one byte because the key state tables have 256 entries.
    e.vk = vk & 0xFF;
    e.x = S().cursorPos.x;
    e.y = S().cursorPos.y;
    QueueInput(e);
}

// The key and shift state that type a character; false for characters no key types.
bool KeyFor(char c, UINT& vk, bool& shift)
{
    // Sets shift on every path, but vk is written just when the answer is true.
    shift = false;
    // The ctype functions need a non-negative value, and char may be signed.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isupper(u)) {
        // For letters and digits the virtual key code equals the upper-case ASCII code.
        vk = u;
        shift = true;
        return true;
    }
    if (std::islower(u)) {
        vk = static_cast<UINT>(std::toupper(u));
        return true;
    }
    if (std::isdigit(u)) {
        vk = u;
        return true;
    }
    static const char shiftedDigits[] = ")!@#$%^&*(";
    // The position in the string is the digit: '#' is at 3, so it gives key '3' with Shift. The
    // test of c is needed because strchr also finds the terminating NUL.
    if (const char* p = std::strchr(shiftedDigits, c); p && c) {
        vk = static_cast<UINT>('0' + (p - shiftedDigits));
        shift = true;
        return true;
    }
    struct Pair {
        char plain;
        char shifted;
        UINT vk;
    };
    // Punctuation pairs follow the US keyboard layout. A shifted value of 0 means the entry has no
    // shifted character.
    static const Pair pairs[] = {
        {' ', 0, VK_SPACE},        {'\n', 0, VK_RETURN},     {'\r', 0, VK_RETURN},
        {'\t', 0, VK_TAB},         {'\b', 0, VK_BACK},       {';', ':', VK_OEM_1},
        {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
        {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},     {'`', '~', VK_OEM_3},
        {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},    {']', '}', VK_OEM_6},
        {'\'', '"', VK_OEM_7},
    };
    for (const Pair& p : pairs) {
        if (c == p.plain) {
            vk = p.vk;
            return true;
        }
        // Testing p.shifted first keeps a NUL character from matching the entries that have 0
        // there.
        if (p.shifted && c == p.shifted) {
            vk = p.vk;
            shift = true;
            return true;
        }
    }
    return false;
}

}  // namespace

void ZtTestMouseMove(int x, int y)
{
    Mouse(WM_MOUSEMOVE, x, y);
}

void ZtTestMouseDown(int button)
{
    // The press lands wherever cursorPos is at this moment, so the callers that move first depend
    // on the queued move having updated it.
    Mouse(DownMessage(button), S().cursorPos.x, S().cursorPos.y);
}

void ZtTestMouseUp(int button)
{
    Mouse(DownMessage(button) + 1, S().cursorPos.x, S().cursorPos.y);
}

void ZtTestClick(int x, int y, int button)
{
    ZtTestMouseMove(x, y);
    ZtTestMouseDown(button);
    ZtTestMouseUp(button);
}

void ZtTestDoubleClick(int x, int y, int button)
{
    // Nothing advances the clock between the two clicks.
    ZtTestClick(x, y, button);
    ZtTestClick(x, y, button);
}

void ZtTestDrag(int x0, int y0, int x1, int y1, int steps, int button)
{
    // Guards the division by steps below.
    if (steps < 1)
        steps = 1;
    ZtTestMouseMove(x0, y0);
    ZtTestMouseDown(button);
    // Interpolates from the start point, so rounding does not build up and the last move lands
    // exactly on the end: 0 to 10 in 4 steps gives 2, 5, 7, 10.
    for (int i = 1; i <= steps; ++i)
        ZtTestMouseMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    ZtTestMouseUp(button);
}

void ZtTestClickWindow(HWND hwnd, int x, int y, int button)
{
    POINT p {x, y};
    // x and y are client coordinates, while the queued input uses screen positions.
    ClientToScreen(hwnd, &p);
    ZtTestClick(p.x, p.y, button);
}

void ZtTestKeyDown(UINT virtualKey)
{
    Key(WM_KEYDOWN, virtualKey);
}
void ZtTestKeyUp(UINT virtualKey)
{
    Key(WM_KEYUP, virtualKey);
}

void ZtTestKey(UINT virtualKey)
{
    ZtTestKeyDown(virtualKey);
    ZtTestKeyUp(virtualKey);
}

void ZtTestType(LPCSTR text)
{
    if (!text)
        return;
    for (const char* p = text; *p; ++p) {
        UINT vk;
        bool shift;
        // Characters that no key types are skipped and the rest of the text goes on.
        if (!KeyFor(*p, vk, shift))
            continue;
        // Uses the state as of the last queued event, so a Shift pressed by the test counts before
        // anything is pumped. Such a Shift is left down; otherwise Shift is pressed and released
        // around the one character.
        bool shiftHeld = (S().asyncKeyState[VK_SHIFT] & 0x80) != 0;
        if (shift && !shiftHeld)
            ZtTestKeyDown(VK_SHIFT);
        ZtTestKey(vk);
        if (shift && !shiftHeld)
            ZtTestKeyUp(VK_SHIFT);
    }
}

BOOL ZtTestMenuCommand(HWND hwnd, UINT id)
{
    HMENU bar = GetMenu(hwnd);
    MenuItem* item = FindMenuItem(bar, id, MF_BYCOMMAND);
    if (!item || (item->flags & (MF_GRAYED | MF_DISABLED)))
        return FALSE;
    // Gives the window its usual chance to enable or grey items. The handler may also destroy the
    // window, hence the lookup that follows.
    SendMessage(hwnd, WM_INITMENU, bar, 0);
    if (!Find(hwnd))
        return FALSE;
    // The window may have changed the item while it prepared the menu.
    item = FindMenuItem(GetMenu(hwnd), id, MF_BYCOMMAND);
    if (!item || (item->flags & (MF_GRAYED | MF_DISABLED)))
        return FALSE;
    // Posted, not sent: the command is handled when the queue is next pumped.
    return PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void ZtTestAdvanceClock(DWORD ms)
{
    ZtAdvanceClock(ms);
}

long ZtTestPumpUntilIdle()
{
    long count = 0;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // The limit stops a program that keeps posting messages from hanging the test; -1 reports
        // it.
        if (++count > 1000000)
            return -1;
        if (msg.message == WM_QUIT) {
            // Left for the program's own loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // The quit message is in the count even though it goes back to the queue.
            return count;
        }
        Hooks& h = GetHooks();
        // A message consumed here still counts but is neither translated nor dispatched.
        if (h.preDispatch && h.preDispatch(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return count;
}

BOOL ZtTestSnapshot(LPCSTR pngPath)
{
    return pngPath ? ZtSaveScreenPng(pngPath) : FALSE;
}

void ZtTestSetIdleHook(ZtIdleHook hook, void* context)
{
    S().idleHook = hook;
    S().idleContext = context;
}

int ZtTestLiveWindowCount()
{
    int n = 0;
    // Child windows count too; the desktop does not, because it stays for the life of the state.
    for (auto& [h, w] : S().windows)
        if (w->alive && !IsDesktop(h))
            ++n;
    return n;
}

int ZtTestLiveMenuCount()
{
    return LiveMenuCount();
}
int ZtTestLiveDCCount()
{
    return zt::user::LiveDCCount();
}
int ZtTestLiveTimerCount()
{
    return static_cast<int>(S().timers.size());
}
int ZtTestBeepCount()
{
    return S().beeps;
}
void ZtTestResetBeepCount()
{
    S().beeps = 0;
}

void ZtTestResetWindows()
{
    State& s = S();
    // A copy, because DestroyWindow edits the desktop's child list. Handles that died along with
    // an owner are refused by DestroyWindow.
    std::vector<HWND> tops = Desktop()->children;
    for (HWND h : tops)
        DestroyWindow(h);
    DestroyAllMenus();
    // Cleared after the windows are gone, since their destroy handlers may still post messages or
    // set timers.
    s.posted.clear();
    s.input.clear();
    s.timers.clear();
    s.capture = s.focus = s.active = s.moving = s.ncButton = 0;
    s.sizingEdge = 0;
    s.ncButtonDown = s.altAlone = false;
    std::memset(s.keyState, 0, sizeof s.keyState);
    std::memset(s.asyncKeyState, 0, sizeof s.asyncKeyState);
    s.lastClickWindow = 0;
    s.lastClickWasDouble = false;
    s.cursor = 0;
    s.beeps = 0;
    s.idleHook = nullptr;
    s.idleContext = nullptr;
    // The whole desktop is marked for repainting. Window classes, registered messages, the cursor
    // position and the hooks carry over to the next test.
    if (Window* d = Desktop()) {
        d->update = Region(d->rect);
        d->erasePending = true;
    }
}
