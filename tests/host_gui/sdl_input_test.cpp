// The SDL2 back end: events of the real window reach the platform's queue, and a loop that
// only polls with PeekMessage sees them; the screen is shown in the window.
#include <windows.h>

#include "zt/display_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Filled by Recorder while messages are dispatched and read by position in the test, so both the
// order of arrival and the choice of recorded messages matter. Nothing clears it.
std::vector<MSG> g_seen;

LRESULT CALLBACK Recorder(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Five events are pushed and five records expected, but not one for one: the key release
    // leaves no record, while the key press gives two, WM_KEYDOWN and WM_CHAR.
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_KEYDOWN || m == WM_CHAR || m == WM_RBUTTONDOWN)
        g_seen.push_back(MSG {h, m, w, l, 0, {0, 0}});
    return DefWindowProc(h, m, w, l);
}

// Positions are in screen coordinates, so callers convert from client coordinates first.
// SDL_PushEvent copies the event into SDL's queue, so the local may go out of scope.
void PushMouse(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e {};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key)
{
    SDL_Event e {};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(SdlDisplay, WindowEventsReachAPollingLoop)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    ASSERT_TRUE(ZtOpenSdlDisplay("sdl input test"));
    WNDCLASS wc {};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = "SdlInputTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    HWND w = CreateWindow("SdlInputTest", "input", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100, 300,
                          200, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    SetFocus(w);
    UpdateWindow(w);
    // Baseline for the later check that the count has grown.
    DWORD framesBefore = ZtSdlPresent();

    POINT c {50, 40};
    ClientToScreen(w, &c);
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y);
    PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y);
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, c.x, c.y);
    PushKey(SDL_KEYDOWN, SDLK_a);
    PushKey(SDL_KEYUP, SDLK_a);

    // A loop that never waits: PeekMessage alone pulls the window's events.
    MSG msg;
    // Ends at the fifth record or after 200 rounds of at least 1 ms, so a lost event fails the
    // size check below instead of hanging the test.
    for (int spins = 0; spins < 200 && g_seen.size() < 5; ++spins) {
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // Turns the key press into the WM_CHAR that Recorder keeps as the fifth record.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        SDL_Delay(1);
    }
    // Fatal on purpose: the lines below index up to g_seen[4].
    ASSERT_GE(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(GET_X_LPARAM(g_seen[0].lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(g_seen[0].lParam), 40);
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(g_seen[2].message, static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(g_seen[3].message, static_cast<UINT>(WM_KEYDOWN));
    // WM_KEYDOWN carries the virtual key code, which is the capital letter even without Shift;
    // WM_CHAR carries the typed character, here lowercase.
    EXPECT_EQ(g_seen[3].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(g_seen[4].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(g_seen[4].wParam, static_cast<WPARAM>('a'));

    // The screen is presented in the window: the window's white client area is on it.
    EXPECT_GT(ZtSdlPresent(), framesBefore);
    // SDL numbers its windows from 1. Without a surface the pixel check is skipped.
    SDL_Surface* s = SDL_GetWindowSurface(SDL_GetWindowFromID(1));
    if (s) {
        SDL_LockSurface(s);
        Uint32 px = 0;
        SDL_PixelFormat* f = s->format;
        // The pitch is in bytes, so a quarter of it is the row length in 32-bit pixels. For other
        // pixel sizes px stays 0 and the colours are not compared.
        if (f->BytesPerPixel == 4)
            px = static_cast<Uint32*>(s->pixels)[c.y * (s->pitch / 4) + c.x];
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(px, f, &r, &g, &b);
        SDL_UnlockSurface(s);
        if (f->BytesPerPixel == 4) {
            EXPECT_EQ(r, 255);
            EXPECT_EQ(g, 255);
            EXPECT_EQ(b, 255);
        }
    }
    DestroyWindow(w);
    ZtCloseSdlDisplay();
    EXPECT_FALSE(ZtSdlDisplayOpen());
}
