// Shared fixture of the USER tests: a message log, a recording window class, and a clean
// window system (nothing left alive) after every test.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace usertest {

// Routes window messages into one process-wide log that tests read back. Windows of the two
// standard classes run RecordingProc, which appends the watched messages in arrival order and then
// applies the default handling. Tests create windows through the fixture's helpers, clear the log
// where a new phase begins, and query it by window or kind. The fixture resets the window system
// and the log around each test, so handles and entries must not be carried from one test to
// another.
struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Logged>& Log()
{
    // A local static in an inline function is one object for the whole program, so test files that
    // include this header share the log.
    static std::vector<Logged> log;
    return log;
}

// Messages the tests look at; the rest (hit tests, cursor, sizes) would only add noise.
inline bool Interesting(UINT m)
{
    switch (m) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_TIMER:
    case WM_COMMAND:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SHOWWINDOW: return true;
    default: return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m >= WM_USER;
    }
}

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the default handling, so messages which that handling sends in turn land after
    // the one that caused them.
    if (Interesting(message))
        Log().push_back(Logged {hwnd, message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The messages logged for one window, or for all when hwnd is 0, optionally only some kinds.
inline std::vector<UINT> MessagesOf(HWND hwnd, std::vector<UINT> only = {})
{
    std::vector<UINT> out;
    for (const Logged& l : Log()) {
        if (hwnd && l.hwnd != hwnd)
            continue;
        if (!only.empty() && std::find(only.begin(), only.end(), l.message) == only.end())
            continue;
        out.push_back(l.message);
    }
    return out;
}

constexpr HINSTANCE kModule = 0x0042;
constexpr HINSTANCE kOtherModule = 0x0043;

class UserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZtTestResetWindows();
        Log().clear();
        Register("Recorder", RecordingProc, 0, 0, CS_DBLCLKS);
        Register("Plain", RecordingProc, 0, 0, 0);
    }
    void TearDown() override
    {
        // Windows go first, because a class that still has windows refuses to be unregistered.
        ZtTestResetWindows();
        EXPECT_EQ(ZtTestLiveWindowCount(), 0);
        EXPECT_EQ(ZtTestLiveDCCount(), 0);
        EXPECT_EQ(ZtTestLiveMenuCount(), 0);
        for (const std::string& c : classes_)
            UnregisterClass(c.c_str(), kModule);
        Log().clear();
    }

    ATOM Register(const char* name, WNDPROC proc, int wndExtra, HBRUSH brush, UINT style)
    {
        WNDCLASS wc {};
        wc.style = style;
        wc.lpfnWndProc = proc;
        wc.cbWndExtra = wndExtra;
        wc.hInstance = kModule;
        wc.hbrBackground = brush;
        wc.lpszClassName = name;
        ATOM a = RegisterClass(&wc);
        // Only successful registrations are remembered for TearDown, which unregisters them under
        // kModule; a class registered directly must be removed by its test.
        if (a)
            classes_.push_back(name);
        return a;
    }

    HWND Top(const char* cls = "Recorder", DWORD style = WS_POPUP | WS_VISIBLE, int x = 10, int y = 10,
             int w = 200, int h = 150, HWND owner = 0)
    {
        return CreateWindow(cls, "top", style, x, y, w, h, owner, 0, kModule, nullptr);
    }

    HWND Child(HWND parent, int id, int x, int y, int w, int h, const char* cls = "Recorder",
               DWORD style = WS_CHILD | WS_VISIBLE)
    {
        // For a child window the menu argument carries the control id, which GetDlgCtrlID and
        // GetDlgItem use.
        return CreateWindow(cls, "", style, x, y, w, h, parent, static_cast<HMENU>(id), kModule, nullptr);
    }

    std::vector<std::string> classes_;
};

}  // namespace usertest
