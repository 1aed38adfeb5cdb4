// painthost gui in-process under Xvfb: a selection dragged with the mouse, then a filter chosen
// from the menu changes the image inside the selection only, and the result is shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "image.h"
#include "png_io.h"
#include "zt/dialog_driver.h"

namespace {

struct Script {
    int step = 0;
    HWND frame = 0;
    POINT origin {0, 0};
    std::string before, after, menu;
    bool menuOpen = false;
    int popupsBefore = 0;
};

// The command id of the first item whose text starts with `prefix`, submenus included.
UINT FindItem(HMENU menu, const std::string& prefix)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (UINT id = FindItem(sub, prefix))
                return id;
            continue;
        }
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (std::string(text).rfind(prefix, 0) == 0)
            return GetMenuItemID(menu, i);
    }
    return 0;
}

void Play(void* context)
{
    auto* s = static_cast<Script*>(context);
    switch (s->step++) {
    case 0:
        s->frame = FindWindow("PainthostFrame", nullptr);
        if (!s->frame) {
            s->step = 99;
            return;
        }
        ClientToScreen(s->frame, &s->origin);
        // A click on "Filter" in the menu bar opens its menu.
        s->popupsBefore = ZtTestPopupMenuCount();
        ZtTestClick(s->origin.x + 100, s->origin.y - 9, ZT_BUTTON_LEFT);
        break;
    case 1:
        // Inside the menu's own loop: the menu is drawn on the screen.
        s->menuOpen = ZtTestOpenPopupWindow() != 0 && IsWindowVisible(ZtTestOpenPopupWindow());
        ZtTestSnapshot(s->menu.c_str());
        ZtTestKey(VK_ESCAPE);
        break;
    case 2:
        ZtTestDrag(s->origin.x + 40, s->origin.y + 30, s->origin.x + 200, s->origin.y + 150, 6,
                   ZT_BUTTON_LEFT);
        break;
    case 3:
        ZtTestSnapshot(s->before.c_str());
        // "Inner bevel" from the Filter menu's "Zeltramor" submenu.
        ZtTestMenuCommand(s->frame, FindItem(GetMenu(s->frame), "Inner bevel"));
        break;
    case 4:
        ZtTestSnapshot(s->after.c_str());
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default:
        if (s->frame && IsWindow(s->frame))
            PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    }
}

// Outer bevel from the "Zeltramor" submenu on a dragged selection: the host runs it twice, the
// second time over the whole image, through the commands the filter posts to the host. Another
// filter runs first in the same session (Inner bevel over the whole image): the host's re-run
// command must follow the filter being applied.
struct OuterScript {
    int step = 0;
    HWND frame = 0;
    POINT origin {0, 0};
    std::string before, after;
    bool chosen = false;
};

void PlayOuter(void* context)
{
    auto* s = static_cast<OuterScript*>(context);
    switch (s->step++) {
    case 0:
        s->frame = FindWindow("PainthostFrame", nullptr);
        if (!s->frame) {
            s->step = 99;
            return;
        }
        ClientToScreen(s->frame, &s->origin);
        s->chosen = ZtTestMenuCommand(s->frame, FindItem(GetMenu(s->frame), "Inner bevel"));
        break;
    case 1:
        ZtTestDrag(s->origin.x + 100, s->origin.y + 60, s->origin.x + 220, s->origin.y + 160, 4,
                   ZT_BUTTON_LEFT);
        break;
    case 2:
        ZtTestSnapshot(s->before.c_str());
        s->chosen = s->chosen && ZtTestMenuCommand(s->frame, FindItem(GetMenu(s->frame), "Outer bevel"));
        break;
    case 3:
        ZtTestSnapshot(s->after.c_str());
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default:
        if (s->frame && IsWindow(s->frame))
            PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    }
}

const uint8_t* At(const Image& im, int x, int y)
{
    return im.Row(y) + static_cast<std::ptrdiff_t>(x) * im.planes;
}
bool Same(const Image& a, const Image& b, int x, int y)
{
    const uint8_t *p = At(a, x, y), *q = At(b, x, y);
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

}  // namespace

TEST(GuiSession, AFilterRunsOnTheDraggedSelectionAndIsShown)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    Script s;
    s.before = std::string(ZT_GUI_OUT_DIR) + "/session_before.png";
    s.after = std::string(ZT_GUI_OUT_DIR) + "/session_after.png";
    s.menu = std::string(ZT_GUI_OUT_DIR) + "/session_menu.png";
    ZtTestSetIdleHook(Play, &s);
    int status = CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 5) << "the script did not run to its end";
    EXPECT_TRUE(s.menuOpen);
    EXPECT_EQ(ZtTestPopupMenuCount(), s.popupsBefore + 1);
    Image before, after;
    std::string error;
    ASSERT_TRUE(ReadPng(s.before, before, error)) << error;
    ASSERT_TRUE(ReadPng(s.after, after, error)) << error;
    int ox = s.origin.x, oy = s.origin.y;
    // The selection (40, 30)-(200, 150): changed inside (away from the marquee), same outside.
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            bool inside = x >= 42 && x < 198 && y >= 32 && y < 148;
            bool outside = x < 38 || x >= 202 || y < 28 || y >= 152;
            bool same = Same(before, after, ox + x, oy + y);
            if (inside && !same)
                ++changedInside;
            if (outside && !same)
                ++changedOutside;
        }
    EXPECT_GT(changedInside, 500);
    EXPECT_EQ(changedOutside, 0);
}

TEST(GuiSession, OuterBevelGetsItsSecondPassOutsideTheSelection)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    OuterScript s;
    s.before = std::string(ZT_GUI_OUT_DIR) + "/session_outer_before.png";
    s.after = std::string(ZT_GUI_OUT_DIR) + "/session_outer_after.png";
    ZtTestSetIdleHook(PlayOuter, &s);
    int status = CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR});
    ZtTestSetIdleHook(nullptr, nullptr);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 4) << "the script did not run to its end";
    ASSERT_TRUE(s.chosen) << "no enabled \"Inner bevel\" or \"Outer bevel\" item in the menus";
    Image before, after;
    std::string error;
    ASSERT_TRUE(ReadPng(s.before, before, error)) << error;
    ASSERT_TRUE(ReadPng(s.after, after, error)) << error;
    // The selection (100, 60)-(220, 160) of the 320 by 240 image. The default bevel is 20
    // pixels wide with a smoothness of 3: it lies in a ring around the selection (the marquee's
    // own pixels left out), and nothing changes 26 pixels or more away from it.
    auto distance = [](int x, int y) {
        int dx = x < 100 ? 100 - x : x >= 220 ? x - 219 : 0;
        int dy = y < 60 ? 60 - y : y >= 160 ? y - 159 : 0;
        return std::max(dx, dy);
    };
    int changedInRing = 0, ring = 0, far = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            int d = distance(x, y);
            bool same = Same(before, after, s.origin.x + x, s.origin.y + y);
            if (d >= 3 && d <= 18) {
                ++ring;
                if (!same)
                    ++changedInRing;
            }
            if (d >= 26) {
                ++far;
                ASSERT_TRUE(same) << "far outside the selection at " << x << "," << y;
            }
        }
    EXPECT_GT(far, 10000);
    EXPECT_GT(changedInRing, ring / 2) << changedInRing << " of " << ring << " ring pixels changed";
}
