// The textured dialog in a real window (SDL2 on a virtual X server): the window shows the same
// pixels as the headless screen's golden, and a press made with the window's own mouse events
// lowers the OK button and its release sends the command.
#include "fixture_module.h"

#include "zt/display_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

namespace {

using texfix::FixturePath;
using texfix::Module;

void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event e {};
    if (type == SDL_MOUSEMOTION) {
        e.type = type;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Polls as a modeless dialog's owner does until `done` or `spins` polls of 5 ms have passed.
template <class Done> void PumpUntil(HWND dialog, Done done, int spins = 400)
{
    for (; spins > 0 && !done(); --spins) {
        texfix::Pump(dialog);
        ZtSdlPresent();
        SDL_Delay(5);
    }
}

TEST(TexturedWindow, ShowsTheDialogAndItsButtonAnswersTheWindowsMouse)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    ASSERT_TRUE(ZtOpenSdlDisplay("textured dialog"));
    {
        Module plugin(FixturePath("good/texfix.8bf"));
        ASSERT_EQ(plugin.Acquire(), 1);
        HWND dialog = plugin.OpenDialog("TexTest");
        ASSERT_NE(dialog, 0);
        PumpUntil(
            dialog, [] { return false; }, 60);
        EXPECT_EQ(texfix::DifferenceFromGolden(dialog, "textured_dialog"), 0)
            << "the headless screen's picture";

        HWND ok = GetDlgItem(dialog, IDOK);
        RECT r;
        GetWindowRect(ok, &r);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        plugin.ClearLogs();
        PushMouse(SDL_MOUSEMOTION, x, y);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        PumpUntil(dialog, [&] { return plugin.PaintedOffsets().size() >= 4; });
        PumpUntil(
            dialog, [] { return false; }, 60);
        EXPECT_EQ(plugin.PaintedOffsets(), (std::vector<int> {8, 6, 4, 2}));
        EXPECT_EQ(texfix::DifferenceFromGolden(dialog, "textured_dialog_pressed"), 0);
        std::vector<DWORD> ticks = plugin.PaintTicks();
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_GE(ticks[i] - ticks[i - 1], 60u) << "real milliseconds between frames";

        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        PumpUntil(dialog, [&] { return !plugin.Commands().empty(); });
        ASSERT_EQ(plugin.Commands().size(), 1u);
        EXPECT_EQ(plugin.Commands()[0].id, IDOK);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_EQ(plugin.Release(), 1);
    }
    ZtCloseSdlDisplay();
}

}  // namespace
