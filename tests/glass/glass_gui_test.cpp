// Glass chosen from the Filter menu of painthost gui, in-process under Xvfb: a selection
// dragged with the mouse, then "Glass 2.0/16..." from the "Zeltramor" submenu opens its settings
// dialog, whose OK changes the image inside the selection only, and the result is shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "commands.h"
#include "dialog_script.h"
#include "filter_dialog_run.h"
#include "gui_menu.h"
#include "image.h"
#include "png_io.h"
#include "zt/dialog_driver.h"
#include "zt/test_driver.h"

namespace {

// The command id of the first item whose text starts with `prefix`, submenus included.
struct Script {
    int step = 0;
    HWND frame = 0;
    POINT origin {0, 0};
    std::string before, after;
    bool chosen = false;
    int windowsBefore = 0;
};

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
        s->windowsBefore = ZtTestLiveWindowCount();
        ClientToScreen(s->frame, &s->origin);
        ZtTestDrag(s->origin.x + 60, s->origin.y + 40, s->origin.x + 240, s->origin.y + 180, 6,
                   ZT_BUTTON_LEFT);
        break;
    case 1:
        ZtTestSnapshot(s->before.c_str());
        s->chosen = ZtTestMenuCommand(s->frame, FindMenuItem(GetMenu(s->frame), "Glass"));
        break;
    case 2:
        ZtTestSnapshot(s->after.c_str());
        ZtTestQueueMessageBoxAnswer(IDNO);  // "Save changes?": no
        PostMessage(s->frame, WM_CLOSE, 0, 0);
        break;
    default:
        if (s->frame && IsWindow(s->frame)) {
            ZtTestQueueMessageBoxAnswer(IDNO);
            PostMessage(s->frame, WM_CLOSE, 0, 0);
        }
        break;
    }
}

bool Same(const Image& a, const Image& b, int x, int y)
{
    const uint8_t* p = a.Row(y) + static_cast<std::ptrdiff_t>(x) * a.planes;
    const uint8_t* q = b.Row(y) + static_cast<std::ptrdiff_t>(x) * b.planes;
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

TEST(GlassGui, ChosenFromTheFilterMenuChangesTheDraggedSelectionOnly)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    Script s;
    s.before = std::string(ZT_GUI_OUT_DIR) + "/glass_before.png";
    s.after = std::string(ZT_GUI_OUT_DIR) + "/glass_after.png";
    ZtTestSetIdleHook(Play, &s);
    // The settings dialog pumps its own messages: a script acts in it from a timer.
    SetSetupCaption("Glass");
    bool okClicked = false;
    int status = 0;
    {
        DialogScript dialog({[] { return SetupBox() != 0 && ShownPreview() != nullptr; },
                             [&] {
                                 ClickItem(SetupBox(), IDOK);
                                 okClicked = true;
                                 return true;
                             }},
                            60000);
        status = CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_PLUGIN_DIR, "--windir", ZT_GUI_OUT_DIR});
    }
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_TRUE(okClicked);
    ASSERT_EQ(status, 0);
    ASSERT_GE(s.step, 3) << "the script did not run to its end";
    ASSERT_TRUE(s.chosen) << "no enabled \"Glass\" item in the menus";
    Image before, after;
    std::string error;
    ASSERT_TRUE(ReadPng(s.before, before, error)) << error;
    ASSERT_TRUE(ReadPng(s.after, after, error)) << error;
    // The selection (60, 40)-(240, 180) of the image: changed inside (away from the marquee),
    // the same outside.
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 62 && x < 238 && y >= 42 && y < 178;
            const bool outside = x < 58 || x >= 242 || y < 38 || y >= 182;
            const bool same = Same(before, after, s.origin.x + x, s.origin.y + y);
            changedInside += inside && !same;
            changedOutside += outside && !same;
        }
    EXPECT_GT(changedInside, 170 * 130 * 9 / 10);
    EXPECT_EQ(changedOutside, 0);
    // Everything the run made is gone again (the host's windows stay until it closes).
    EXPECT_EQ(ZtTestLiveDCCount(), 0);
    EXPECT_EQ(ZtTestLiveTimerCount(), 0);
}

}  // namespace
