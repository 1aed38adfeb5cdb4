// painthost gui in a real window under Xvfb, driven as a person would: a selection dragged, the
// test filter chosen from the menu, its dialog used (a slider, the preview dragged, a preset
// saved, the About box), then OK; the image changes inside the selection and "Last Used" is kept.
// The script runs from a timer, so it goes on inside the dialog's own message pump.
#include <windows.h>
#include <zt/dialog_driver.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands.h"
#include "dialog_script.h"
#include "gui_menu.h"
#include "image.h"
#include "png_io.h"
#include "real_window.h"
#include "test_dialog_names.h"
#include "ui/controls/pick_list.h"
#include "ui/dialog/presets.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace {

std::string Out(const char* name)
{
    return std::string(ZT_DIALOG_OUT) + "/" + name;
}

DialogScript::Step Shot(const char* name)
{
    return [name] {
        ZtTestSnapshot(Out(name).c_str());
        return true;
    };
}

HWND SetupWindow()
{
    SetSetupCaption(kSetupCaption);
    return SetupBox();
}

std::string Setting(const std::string& windir, const char* key)
{
    char value[256] = {};
    GetPrivateProfileString("Dialog test 2.0", key, "", value, sizeof value, "Vornell2.INI");
    (void)windir;
    return value;
}

const PixelBuffer* Shown()
{
    HWND d = SetupWindow();
    if (!d)
        return nullptr;
    auto* ref =
        reinterpret_cast<PreviewImageRef*>(SendDlgItemMessage(d, kSetupPreviewPane, WM_USER + 2, 0, 0));
    return ref ? ref->image : nullptr;
}

TEST(GuiDialog, AFilterDialogIsUsedWithMouseAndKeyboardAndOkApplies)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const std::string windir = FreshFolder(ZT_DIALOG_SCRATCH, "gui_windir");
    HWND frame = 0;
    POINT origin {0, 0};
    const PixelBuffer* firstPreview = nullptr;
    RECT viewBefore {}, viewAfter {};
    bool aboutSeen = false, presetSaved = false, sliderMoved = false;
    std::string lastUsedAtOk;
    DialogScript script(
        {
            HostFrameShown(&frame, &origin),
            [&] {
                ZtTestDrag(origin.x + 40, origin.y + 30, origin.x + 200, origin.y + 150, 6, ZT_BUTTON_LEFT);
                return true;
            },
            Shot("gui_before.png"),
            [&] { return ZtTestMenuCommand(frame, FindMenuItem(GetMenu(frame), "Dialog test")) != 0; },
            // The first rendered preview comes about a second after the dialog opens.
            [&] {
                if (!SetupWindow() || !Shown())
                    return false;
                firstPreview = Shown();
                return true;
            },
            [&] { return Shown() != firstPreview; },
            Shot("gui_dialog_open.png"),
            [&] {
                HWND slider = GetDlgItem(SetupWindow(), 200);
                RECT r;
                GetClientRect(slider, &r);
                ZtTestClickWindow(slider, 9, r.bottom / 2, ZT_BUTTON_LEFT);
                firstPreview = Shown();
                return true;
            },
            [&] { return (sliderMoved = ItemText(SetupWindow(), 300) == "0"); },
            [&] { return Shown() != firstPreview; },
            Shot("gui_dialog_changed.png"),
            [&] {
                HWND pane = GetDlgItem(SetupWindow(), kSetupPreviewPane);
                SendMessage(pane, WM_USER + 4, 0, reinterpret_cast<LPARAM>(&viewBefore));
                RECT r;
                GetClientRect(pane, &r);
                POINT a {r.right / 2, r.bottom / 2}, b {r.right / 2 - 60, r.bottom / 2 - 50};
                ClientToScreen(pane, &a);
                ClientToScreen(pane, &b);
                ZtTestDrag(a.x, a.y, b.x, b.y, 5, ZT_BUTTON_LEFT);
                return true;
            },
            [&] {
                SendDlgItemMessage(SetupWindow(), kSetupPreviewPane, WM_USER + 4, 0,
                                   reinterpret_cast<LPARAM>(&viewAfter));
                return viewAfter.left != viewBefore.left || viewAfter.top != viewBefore.top;
            },
            Shot("gui_preview_panned.png"),
            [&] {
                ClickItem(SetupWindow(), kPresetNewButton);
                return true;
            },
            [&] { return FindBox("Save settings...") != 0; },
            [&] {
                ZtTestKey(VK_END);
                for (int i = 0; i < 20; ++i)
                    ZtTestKey(VK_BACK);
                ZtTestType("Gui preset\n");
                return true;
            },
            [&] { return FindBox("Save settings...") == 0; },
            [&] { return (presetSaved = Setting(windir, "Gui preset") == "0, 3"); },
            [&] {
                ClickItem(SetupWindow(), kSetupLogoButton);
                return true;
            },
            [&] { return (aboutSeen = FindBox("About Zeltramor Dialog test") != 0); },
            Shot("gui_about.png"),
            [&] {
                ZtTestKey(VK_RETURN);
                return true;
            },
            [&] { return FindBox("About Zeltramor Dialog test") == 0; },
            [&] {
                ClickItem(SetupWindow(), IDOK);
                return true;
            },
            [&] { return SetupWindow() == 0; },
            [&] {
                lastUsedAtOk = Setting(windir, "Last Used");
                return true;
            },
            [&] {
                ZtTestPumpUntilIdle();
                return true;
            },
            Shot("gui_after_ok.png"),
            [&] {
                ZtTestQueueMessageBoxAnswer(IDNO);  // "Save changes?": no
                PostMessage(frame, WM_CLOSE, 0, 0);
                return true;
            },
        },
        30000);
    int status = CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_DIALOG_PLUGIN_DIR, "--windir", windir.c_str()});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(script.Finished() && !script.TimedOut()) << "stopped at step " << script.StepsDone();
    EXPECT_TRUE(sliderMoved);
    EXPECT_TRUE(presetSaved);
    EXPECT_TRUE(aboutSeen);
    // The first preset in the file with the same text is named: the factory "Copy".
    EXPECT_EQ(lastUsedAtOk, "~Copy");

    Image before, after;
    std::string error;
    ASSERT_TRUE(ReadPng(Out("gui_before.png"), before, error)) << error;
    ASSERT_TRUE(ReadPng(Out("gui_after_ok.png"), after, error)) << error;
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* p = before.Row(origin.y + y) + (origin.x + x) * before.planes;
            const uint8_t* q = after.Row(origin.y + y) + (origin.x + x) * after.planes;
            bool same = p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
            bool inside = x >= 42 && x < 198 && y >= 32 && y < 148;
            bool outside = x < 38 || x >= 202 || y < 28 || y >= 152;
            changedInside += inside && !same;
            changedOutside += outside && !same;
        }
    // "Gui preset" is a copy with a margin: the image stays as it was.
    EXPECT_EQ(changedInside, 0);
    EXPECT_EQ(changedOutside, 0);

    // A new process takes "Last Used" from the file: a headless run with the dialog copies too,
    // where the factory "Typical" would invert.
    const std::string out = Out("gui_next_process.png");
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY \"") + ZT_PAINTHOST +
        "\" apply --filter ztdlg16 --plugins \"" + ZT_DIALOG_PLUGIN_DIR + "\" --windir \"" + windir +
        "\" --dialog --select 10,10,60,60 \"" + ZT_SAMPLE_PNG + "\" \"" + out + "\" 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Image sample, next;
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, sample, error)) << error;
    ASSERT_TRUE(ReadPng(out, next, error)) << error;
    EXPECT_TRUE(sample.pixels == next.pixels);
}

// A person interrupts a slow preview in the real window: first with the space bar (one beep),
// then with a click on the dialog's background (two beeps), each through the X server's own
// keyboard and mouse while the render runs. The partial preview is dropped, the unfiltered view
// is shown, and the run goes on: the next preview renders and OK applies.
TEST(GuiDialog, ASlowPreviewIsInterruptedByTheSpaceBarAndByAClickOnTheDialog)
{
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no X display or no xdotool (run through xvfb-run)";
    const std::string windir = FreshFolder(ZT_DIALOG_SCRATCH, "gui_interrupt_windir");
    const std::string log = windir + "/effect.log";
    Image sample;
    std::string error;
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, sample, error)) << error;
    // Whether the shown preview holds the source at image point (x, y), or its inverse.
    auto shownAt = [&](int x, int y) -> int {
        const PixelBuffer* b = Shown();
        if (!b || x < b->rect.left || x >= b->rect.right || y < b->rect.top || y >= b->rect.bottom)
            return -1;
        const uint8_t* p = PixelAt(b, x, y);
        const uint8_t* q = sample.Row(y) + x * sample.planes;
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
            return 0;
        return p[0] == 255 - q[0] && p[1] == 255 - q[1] && p[2] == 255 - q[2] ? 1 : -1;
    };
    constexpr int kSource = 0, kInverted = 1;
    // A point of the selection the view shows.
    const int px = 100, py = 80;
    // When the slow render has started (it logs its Render), the X server's input `action`.
    auto whenRenderStarts = [&](const std::string& action) {
        std::FILE* f = std::fopen(log.c_str(), "w");
        if (f)
            std::fclose(f);
        setenv("ZT_TEST_EFFECT_LOG", log.c_str(), 1);
        setenv("ZT_TEST_EFFECT_ROW_MS", "40", 1);
        const std::string watcher = "(win=$(xdotool search --name '^painthost$' | head -n 1); "
                                    "for i in $(seq 1 400); do grep -q Render '" +
            log + "' && break; sleep 0.02; done; xdotool " + action + ") >/dev/null 2>&1 &";
        std::system(watcher.c_str());
    };
    auto slowRendersOff = [] {
        setenv("ZT_TEST_EFFECT_ROW_MS", "0", 1);
        unsetenv("ZT_TEST_EFFECT_LOG");
    };
    auto clickSlider = [](int id, bool right) {
        HWND slider = GetDlgItem(SetupWindow(), id);
        RECT r;
        GetClientRect(slider, &r);
        ZtTestClickWindow(slider, right ? r.right - 9 : 9, r.bottom / 2, ZT_BUTTON_LEFT);
    };
    HWND frame = 0;
    POINT origin {0, 0};
    int beepsAtSpace = -1, beepsAtClick = -1;
    std::string marginText;
    bool sourceAfterSpace = false, spaceTyped = false, sourceAfterClick = false, renderedAfter = false;
    DialogScript script(
        {
            HostFrameShown(&frame, &origin),
            [&] {
                ZtTestDrag(origin.x + 40, origin.y + 30, origin.x + 200, origin.y + 150, 6, ZT_BUTTON_LEFT);
                return true;
            },
            [&] { return ZtTestMenuCommand(frame, FindMenuItem(GetMenu(frame), "Dialog test")) != 0; },
            [&] { return SetupWindow() && shownAt(px, py) == kInverted; },
            // The margin's minimum: a new preview a second later, slow, stopped by the space bar.
            [&] {
                whenRenderStarts("mousemove --window $win 2 2 key space");
                ZtTestResetBeepCount();
                clickSlider(201, false);
                return true;
            },
            [&] {
                SetFocus(GetDlgItem(SetupWindow(), 301));  // the space goes on into the margin's box
                return true;
            },
            [&] { return ZtTestBeepCount() > 0 && shownAt(px, py) == kSource; },
            Shot("gui_interrupted_by_space.png"),
            [&] {
                beepsAtSpace = ZtTestBeepCount();
                sourceAfterSpace = true;
                slowRendersOff();
                return true;
            },
            // The space stayed queued for the dialog and reached the margin's box, whose change
            // renders the next preview.
            [&] {
                marginText = ItemText(SetupWindow(), 301);
                return (spaceTyped = marginText == " 0") &&
                    shownAt(px, py) == kInverted;  // the caret was at the start
            },
            [&] {
                HWND d = SetupWindow();
                POINT p {4, 4};  // the dialog's own background, beside the preview pane
                EXPECT_EQ(ChildWindowFromPoint(d, p), d);
                ClientToScreen(d, &p);
                whenRenderStarts("mousemove --window $win " + std::to_string(p.x) + " " +
                                 std::to_string(p.y) + " click 1");
                ZtTestResetBeepCount();
                clickSlider(201, true);
                return true;
            },
            [&] { return ZtTestBeepCount() > 0 && shownAt(px, py) == kSource; },
            Shot("gui_interrupted_by_click.png"),
            [&] {
                beepsAtClick = ZtTestBeepCount();
                sourceAfterClick = true;
                slowRendersOff();
                // The interrupted settings are still to be shown: a change brings their preview.
                SendMessage(SetupWindow(), RegisterWindowMessage("VNForcePreview"), 0, 0);
                return true;
            },
            [&] { return (renderedAfter = shownAt(px, py) == kInverted); },
            [&] {
                ClickItem(SetupWindow(), IDOK);
                return true;
            },
            [&] { return SetupWindow() == 0; },
            [&] {
                ZtTestPumpUntilIdle();
                ZtTestQueueMessageBoxAnswer(IDNO);  // "Save changes?": no
                PostMessage(frame, WM_CLOSE, 0, 0);
                return true;
            },
        },
        60000, [&] {
            ZtTestQueueMessageBoxAnswer(IDNO);
            PostMessage(frame, WM_CLOSE, 0, 0);
        });
    int status = CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_DIALOG_PLUGIN_DIR, "--windir", windir.c_str()});
    slowRendersOff();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(script.Finished() && !script.TimedOut()) << "stopped at step " << script.StepsDone();
    EXPECT_TRUE(sourceAfterSpace);
    EXPECT_EQ(beepsAtSpace, 1);
    EXPECT_TRUE(spaceTyped) << marginText;
    EXPECT_TRUE(sourceAfterClick);
    EXPECT_EQ(beepsAtClick, 2);
    EXPECT_TRUE(renderedAfter);
    // The margin the click left (its maximum) is what OK stored.
    EXPECT_EQ(Setting(windir, "Last Used"), "1, 20");
}

}  // namespace
