// The SDL2 back end: presents the screen framebuffer in a window and feeds the window's mouse
// and keyboard events to USER's input queue whenever the queue looks for input.
#include "display/sdl_keys.h"

#include <windows.h>

#include "gdi/screen_dc.h"
#include "user/cursor_data.h"
#include "user/kernel_bridge.h"
#include "user/user_state.h"
#include "zt/display_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zt::display {
namespace {

SDL_Window* g_window = nullptr;
DWORD g_generation = 0xFFFFFFFF;
DWORD g_frames = 0;
// The cursor as last shown: the platform draws it over the screen, the system's own is hidden.
HCURSOR g_shownCursor = 0;
POINT g_shownCursorAt {-1, -1};
int g_shownCursorCount = 0;
bool g_mouseInside = true;
std::vector<std::uint32_t> g_composed;

void Present(bool force)
{
    if (!g_window)
        return;
    DWORD gen = ZtScreenGeneration();
    const zt::user::State& st = zt::user::S();
    bool cursorMoved = st.cursor != g_shownCursor || st.cursorPos.x != g_shownCursorAt.x ||
        st.cursorPos.y != g_shownCursorAt.y || st.cursorShow != g_shownCursorCount;
    if (!force && gen == g_generation && !cursorMoved)
        return;
    g_generation = gen;
    g_shownCursor = st.cursor;
    g_shownCursorAt = st.cursorPos;
    g_shownCursorCount = st.cursorShow;
    RECT damage;
    ZtTakeScreenDamage(&damage);
    SDL_Surface* surface = SDL_GetWindowSurface(g_window);
    if (!surface)
        return;
    const zt::gdi::Framebuffer& fb = zt::gdi::Screen();
    g_composed = fb.pixels;
    if (g_mouseInside)
        zt::user::ComposeCursor(g_composed.data(), fb.width, fb.height, fb.width);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(g_composed.data(), fb.width, fb.height, 32,
                                                          fb.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!src)
        return;
    SDL_BlitSurface(src, nullptr, surface, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(g_window);
    ++g_frames;
}

// The window that a close of the display window is meant for: the first visible top-level
// window without an owner.
HWND MainWindow()
{
    zt::user::Window* desk = zt::user::Desktop();
    if (!desk)
        return 0;
    for (HWND h : desk->children) {
        zt::user::Window* w = zt::user::Find(h);
        if (w && !w->owner && (w->style & WS_VISIBLE))
            return h;
    }
    return 0;
}

bool Translate(const SDL_Event& e)
{
    zt::user::InputEvent in;
    in.time = zt::user::Tick();
    switch (e.type) {
    case SDL_MOUSEMOTION:
        in.kind = WM_MOUSEMOVE;
        in.x = e.motion.x;
        in.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT)
            in.kind = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            in.kind = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            in.kind = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        else
            return false;
        in.x = e.button.x;
        in.y = e.button.y;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        unsigned vk = VirtualKeyFromSdl(e.key.keysym.sym);
        if (!vk)
            return false;
        in.kind = e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
        in.vk = vk;
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE) {
            g_mouseInside = e.window.event == SDL_WINDOWEVENT_ENTER;
            Present(true);
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Present(true);
        return false;
    case SDL_QUIT: {
        // Without a main window on the screen (a dialog owned by a hidden window), the close is
        // meant for the window the person works in.
        HWND target = MainWindow();
        if (!target)
            target = GetActiveWindow();
        if (target)
            PostMessage(target, WM_CLOSE, 0, 0);
        return true;
    }
    default: return false;
    }
    zt::user::QueueInput(in);
    return true;
}

bool PullEvents(bool wait, DWORD timeoutMs)
{
    Present(false);
    bool queued = false;
    SDL_Event e;
    if (wait) {
        if (SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs ? timeoutMs : 1)))
            queued = Translate(e) || queued;
    }
    while (SDL_PollEvent(&e))
        queued = Translate(e) || queued;
    Present(false);
    return queued;
}

void ScreenChanged()
{
    Present(false);
}

}  // namespace
}  // namespace zt::display

using namespace zt::display;

BOOL ZtOpenSdlDisplay(LPCSTR title)
{
    if (g_window)
        return TRUE;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        // With a display named, say why it could not be used: the program goes on without it.
        if (const char* named = std::getenv("DISPLAY"); named && *named)
            std::fprintf(stderr, "display %s cannot be opened: %s\n", named, SDL_GetError());
        return FALSE;
    }
    // Drivers that draw into memory only would run the program where nobody can see it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "evdev") == 0) {
        SDL_Quit();
        return FALSE;
    }
    g_window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                ZtScreenWidth(), ZtScreenHeight(), SDL_WINDOW_SHOWN);
    if (!g_window) {
        std::fprintf(stderr, "display window cannot be made: %s\n", SDL_GetError());
        SDL_Quit();
        return FALSE;
    }
    SDL_ShowCursor(SDL_DISABLE);
    zt::user::Hooks& hooks = zt::user::GetHooks();
    hooks.pullEvents = PullEvents;
    hooks.screenChanged = ScreenChanged;
    Present(true);
    return TRUE;
}

void ZtCloseSdlDisplay()
{
    if (!g_window)
        return;
    zt::user::Hooks& hooks = zt::user::GetHooks();
    hooks.pullEvents = nullptr;
    hooks.screenChanged = nullptr;
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_Quit();
}

BOOL ZtSdlDisplayOpen()
{
    return g_window ? TRUE : FALSE;
}

DWORD ZtSdlPresent()
{
    Present(true);
    return g_frames;
}
