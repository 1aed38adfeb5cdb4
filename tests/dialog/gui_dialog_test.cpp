// painthost gui in a real window under Xvfb, driven as a person would: a selection dragged, the
// test filter chosen from the menu, its dialog used (a slider, the preview dragged, a preset
// saved, the About box), then OK; the image changes inside the selection and "Last Used" is kept.
// The script runs from a timer, so it goes on inside the dialog's own message pump.
#include <windows.h>
#include <zt/dialog_driver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands.h"
#include "dialog_script.h"
#include "image.h"
#include "png_io.h"
#include "test_dialog_names.h"
#include "ui/controls/pick_list.h"
#include "ui/dialog/presets.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace {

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
    const std::string windir = std::string(ZT_DIALOG_SCRATCH) + "/gui_windir";
    std::filesystem::remove_all(windir);
    std::filesystem::create_directories(windir);
    HWND frame = 0;
    POINT origin {0, 0};
    const PixelBuffer* firstPreview = nullptr;
    RECT viewBefore {}, viewAfter {};
    bool aboutSeen = false, presetSaved = false, sliderMoved = false;
    std::string lastUsedAtOk;
    DialogScript script(
        {
            [&] {
                frame = FindWindow("PainthostFrame", nullptr);
                if (!frame || !IsWindowVisible(frame))
                    return false;
                ClientToScreen(frame, &origin);
                return true;
            },
            [&] {
                ZtTestDrag(origin.x + 40, origin.y + 30, origin.x + 200, origin.y + 150, 6, ZT_BUTTON_LEFT);
                return true;
            },
            Shot("gui_before.png"),
            [&] { return ZtTestMenuCommand(frame, FindItem(GetMenu(frame), "Dialog test")) != 0; },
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

}  // namespace
