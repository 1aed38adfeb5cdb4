// The message queue: sending, posting, reading and dispatching; timers; registered messages.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "user/kernel_bridge.h"
#include "user/strings.h"
#include "user/user_state.h"

namespace zt::user {

namespace {

// PostMessage refuses beyond this length, so a program that posts without reading cannot use up
// memory.
constexpr std::size_t kMaxPosted = 100000;

bool InRange(UINT m, UINT first, UINT last)
{
    // Two zeros mean no filter. Otherwise both ends are included.
    if (first == 0 && last == 0)
        return true;
    return m >= first && m <= last;
}

bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    // WM_QUIT belongs to no window, so it passes a window filter; a message range can still hold
    // it back.
    if (hwnd && m.hwnd != hwnd && m.message != WM_QUIT)
        return false;
    return InRange(m.message, first, last);
}

Timer* DueTimer(HWND hwnd, DWORD now)
{
    for (Timer& t : S().timers) {
        if (hwnd && t.hwnd != hwnd)
            continue;
        // Unsigned subtraction stays right when the clock wraps: with last 0xFFFFFFF0 and now 0x10
        // the difference is 32.
        if (static_cast<DWORD>(now - t.last) >= t.elapse)
            return &t;
    }
    return nullptr;
}

}  // namespace

// Looks in order of priority: posted messages, input, painting, timers. The last two are not
// stored anywhere but made up when nothing earlier matches. GetMessage and PeekMessage both come
// through here.
bool PeekInternal(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags)
{
    State& s = S();
    bool remove = (flags & PM_REMOVE) != 0;
    bool eaten = false;
    // The second pass runs only when the first found nothing to return but new events were pulled
    // in, or swallowed input left something posted.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
            if (!Matches(*it, hwnd, first, last))
                continue;
            *msg = *it;
            if (remove)
                s.posted.erase(it);
            s.messageTime = msg->time;
            s.messagePos = static_cast<DWORD>(MAKELPARAM(msg->pt.x, msg->pt.y));
            return true;
        }
        for (std::size_t i = 0; i < s.input.size();) {
            // A copy, because the event is erased from the queue before TakeInput uses it.
            InputEvent e = s.input[i];
            MSG m {};
            int hit = HTNOWHERE;
            if (!CookInput(e, m, hit)) {
                s.input.erase(s.input.begin() + static_cast<long>(i));  // nobody takes it
                continue;
            }
            // Input that fails the filter keeps its place for a later call.
            if (!Matches(m, hwnd, first, last)) {
                ++i;
                continue;
            }
            // Looking without removing leaves the event queued and skips TakeInput, so its side
            // effects wait for the real read.
            if (!remove) {
                *msg = m;
                return true;
            }
            s.input.erase(s.input.begin() + static_cast<long>(i));
            s.messageTime = m.time;
            s.messagePos = static_cast<DWORD>(MAKELPARAM(m.pt.x, m.pt.y));
            // On false the event was used up on the way. The index stays put because the erase
            // already moved the next event into its place.
            if (!TakeInput(e, m, hit)) {
                eaten = true;  // by activation, a move or a caption box, which may post
                continue;
            }
            *msg = m;
            return true;
        }
        // Events are pulled here without waiting; WaitMessage is where time is spent.
        if (pass == 0 && s.hooks.pullEvents && s.hooks.pullEvents(false, 0))
            continue;
        if (pass == 0 && eaten && !s.posted.empty())
            continue;
        break;
    }
    DWORD now = Now();
    if (InRange(WM_PAINT, first, last)) {
        // Nothing is removed for WM_PAINT, so it is reported again until the window is painted or
        // validated. Frame messages are sent directly during this search.
        if (HWND h = FindPaintWindow(hwnd, true)) {
            *msg = MSG {h, WM_PAINT, 0, 0, now, s.cursorPos};
            return true;
        }
    }
    if (InRange(WM_TIMER, first, last)) {
        if (Timer* t = DueTimer(hwnd, now)) {
            *msg = MSG {t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), now, s.cursorPos};
            // The next period counts from now, so missed ticks merge: a 100 ms timer read after
            // 350 ms gives one message, not three.
            if (remove)
                t->last = now;
            s.messageTime = now;
            return true;
        }
    }
    return false;
}

bool AnythingPending()
{
    State& s = S();
    if (!s.posted.empty() || !s.input.empty())
        return true;
    // Asks without sending frame messages, so this check runs no window procedure.
    if (FindPaintWindow(0, false))
        return true;
    return DueTimer(0, Now()) != nullptr;
}

void KillWindowTimers(HWND hwnd)
{
    auto& ts = S().timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
             ts.end());
}

}  // namespace zt::user

using namespace zt::user;

// Calls the window procedure directly on the caller's stack, past the queue. A dead window or one
// without a procedure yields 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowPtr w = Hold(hwnd);  // kept alive for the whole call, even if it is destroyed inside
    if (!w || !w->proc)
        return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    if (s.posted.size() >= kMaxPosted)
        return FALSE;
    // Each top-level window gets its own message through a nested call, which applies the length
    // limit again. The broadcast answers TRUE even if some of those were refused.
    if (hwnd == 0xFFFF) {  // every top-level window
        for (HWND h : Desktop()->children)
            PostMessage(h, message, wParam, lParam);
        return TRUE;
    }
    // Window 0 is allowed and makes a message for no window, which DispatchMessage ignores.
    if (hwnd != 0 && !Find(hwnd))
        return FALSE;
    s.posted.push_back(MSG {hwnd, message, wParam, lParam, Now(), s.cursorPos});
    return TRUE;
}

BOOL PostAppMessage(HTASK, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(0, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    State& s = S();
    // Added without the length check, so a full queue cannot block quitting. The exit code travels
    // in wParam, and messages posted earlier are still read first.
    s.posted.push_back(MSG {0, WM_QUIT, static_cast<WPARAM>(exitCode), 0, Now(), s.cursorPos});
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT flags)
{
    if (!msg)
        return FALSE;
    Desktop();
    return PeekInternal(msg, hwnd, first, last, flags) ? TRUE : FALSE;
}

namespace zt::user {

// Without a display, a timer or an idle hook nothing can ever arrive: waiting would hang.
bool NothingCanArrive()
{
    State& s = S();
    // A timer counts even when it is not yet due, since waiting will bring it.
    return !AnythingPending() && !s.hooks.pullEvents && !s.idleHook && s.timers.empty();
}

}  // namespace zt::user

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg)
        return FALSE;
    Desktop();
    for (;;) {
        // WM_QUIT is delivered in msg but answered with FALSE, which ends the usual message loop.
        if (PeekInternal(msg, hwnd, first, last, PM_REMOVE))
            return msg->message != WM_QUIT;
        if (NothingCanArrive()) {
            // The loop ends as if the program had quit, rather than hanging a headless run.
            static bool told = false;
            // The notice is printed once per process, however many loops end this way.
            if (!told)
                std::fprintf(stderr,
                             "GetMessage: no display, timer or message to wait for; quitting the loop\n");
            told = true;
            *msg = MSG {0, WM_QUIT, 0, 0, Now(), S().cursorPos};
            return FALSE;
        }
        // What ended the wait may not pass this call's filter, so the loop looks again rather than
        // assuming a message.
        WaitMessage();
    }
}

BOOL WaitMessage()
{
    State& s = S();
    for (;;) {
        if (AnythingPending())
            return TRUE;
        if (s.idleHook) {
            // The hook may post or invalidate something, so pending work is checked again before
            // any sleep.
            s.idleHook(s.idleContext);
            if (AnythingPending())
                return TRUE;
        }
        if (NothingCanArrive())
            return FALSE;
        // A wait lasts 50 ms at most and is shortened to the nearest timer: one of 100 ms started
        // 80 ms ago allows 20.
        DWORD timeout = 50;
        DWORD now = Now();
        for (const Timer& t : s.timers) {
            DWORD since = now - t.last;
            // An overdue timer gives 0. Subtracting without this test would wrap to a huge
            // unsigned number.
            DWORD left = since >= t.elapse ? 0 : t.elapse - since;
            timeout = std::min(timeout, left);
        }
        if (s.hooks.pullEvents) {
            if (s.hooks.pullEvents(true, timeout))
                continue;
        } else {
            // Without a display nothing can wake the sleep, so it is kept to one millisecond and
            // the timers are polled.
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout ? 1 : 0));
        }
        (void)Tick();  // lets a virtual clock move on while we wait
    }
}

DWORD GetMessageTime()
{
    return S().messageTime;
}
DWORD GetMessagePos()
{
    return S().messagePos;
}
BOOL InSendMessage()
{
    return FALSE;
}

BOOL GetInputState()
{
    return S().input.empty() ? FALSE : TRUE;
}

DWORD GetQueueStatus(UINT)
{
    State& s = S();
    DWORD r = 0;
    if (!s.posted.empty())
        r |= 0x0008;
    if (!s.input.empty())
        r |= 0x0007;
    // Like AnythingPending, this asks about painting without sending any message.
    if (FindPaintWindow(0, false))
        r |= 0x0020;
    if (DueTimer(0, Now()))
        r |= 0x0010;
    return r;
}

namespace {

// The character a key makes with the shift state, or 0.
int CharOf(UINT vk, bool shift, bool control, bool caps)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Control turns letters into codes 1 to 26, so Ctrl+C gives 3. Shift and Caps Lock do not
        // matter then.
        if (control)
            return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: either one alone gives a capital, both together a
        // small letter.
        bool upper = shift != caps;
        return upper ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    if (control)
        return 0;
    // The string is indexed by the digit, so Shift+2 picks '@'. Like the table below, it follows
    // the US keyboard layout.
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<int>('0' + (vk - VK_NUMPAD0));
    struct Pair {
        UINT vk;
        char plain;
        char shifted;
    };
    static const Pair pairs[] = {
        {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},
        {VK_TAB, '\t', '\t'},      {VK_ESCAPE, 27, 27},      {VK_OEM_1, ';', ':'},
        {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
        {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},
        {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},
        {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},
        {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
    };
    for (const Pair& p : pairs)
        if (p.vk == vk)
            return shift ? p.shifted : p.plain;
    return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    int c = CharOf(msg->wParam, shift, control, caps);
    // Keys that make no character, such as the arrows, end here and the queue stays as it was.
    if (c == 0)
        return FALSE;
    State& s = S();
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character goes to the front so that it is read right after its key, ahead of messages
    // already posted. It keeps the key's lParam, time and position.
    s.posted.push_front(MSG {msg->hwnd, charMsg, static_cast<WPARAM>(c), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer without a procedure has lParam 0 and goes to the window like other messages.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only the procedure of a live timer is called, never a pointer from a forged message.
        for (const Timer& t : S().timers) {
            if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
                // The pointer is copied because the procedure may set or kill timers, which can
                // move or remove this entry. For the same reason the loop is left right after the
                // call.
                TIMERPROC proc = t.proc;
                proc(msg->hwnd, WM_TIMER, msg->wParam, Tick());
                return 0;
            }
        }
        // The timer was killed or changed after the message was made, so the message is dropped.
        return 0;
    }
    if (msg->hwnd == 0)
        return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc)
{
    State& s = S();
    if (hwnd && !Find(hwnd))
        return 0;
    // A timer with neither window nor procedure would have nobody to tell.
    if (!hwnd && !proc)
        return 0;
    // With a period of 0 the timer would be due at every check.
    if (elapse == 0)
        elapse = 1;
    if (hwnd) {
        if (id == 0)
            return 0;
        // Setting an existing timer again replaces its period and procedure and restarts its
        // count, so a window has one timer per id.
        for (Timer& t : s.timers)
            if (t.hwnd == hwnd && t.id == id) {
                t.elapse = elapse;
                t.proc = proc;
                t.last = Now();
                return id;
            }
    } else {
        // Without a window the caller's id is ignored and a free one is chosen, so KillTimer(0,
        // id) finds just one timer. When the counter wraps to 0 it resumes at 0x7F00, as 0 means
        // failure.
        for (int tries = 0; tries < 0x8000; ++tries) {
            id = s.nextTimerId++;
            if (s.nextTimerId == 0)
                s.nextTimerId = 0x7F00;
            bool used = id == 0 || std::any_of(s.timers.begin(), s.timers.end(), [id](const Timer& t) {
                            return t.hwnd == 0 && t.id == id;
                        });
            if (!used)
                break;
        }
    }
    // The limit applies to new timers; restarting an existing one returned earlier.
    if (s.timers.size() >= 4096)
        return 0;
    s.timers.push_back(Timer {hwnd, id, elapse, proc, Now()});
    return id;
}

BOOL KillTimer(HWND hwnd, UINT id)
{
    auto& ts = S().timers;
    // Window and id must both match, since different windows may use the same id.
    for (auto it = ts.begin(); it != ts.end(); ++it)
        if (it->hwnd == hwnd && it->id == id) {
            ts.erase(it);
            return TRUE;
        }
    return FALSE;
}

UINT RegisterWindowMessage(LPCSTR name)
{
    if (!name || !*name || IS_INTRESOURCE(name))
        return 0;
    auto& names = S().registeredMessages;
    // Names are compared in upper case, so spellings that differ only in case share one number.
    std::string key = Upper(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == key)
            return static_cast<UINT>(0xC000 + i);
    // With the list full the last number given out is 0xFFFE. Names already registered are still
    // answered above.
    if (names.size() >= 0x3FFF)
        return 0;
    names.push_back(key);
    return static_cast<UINT>(0xC000 + names.size() - 1);
}
