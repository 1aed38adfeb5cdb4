// HSB noise's dialog in painthost gui, in a real window under Xvfb, driven as a person would:
// a factory preset chosen sets every control, each slider clicked to its minimum changes what
// the dialog shows, OK renders with the record the dialog made. The noise is new in every run,
// so the record is shown through what does not depend on it: with every variation at 0 only
// the pixels without a hue draw one (the greys); every other pixel must equal painthost apply
// --params with the record the dialog wrote.
#include <windows.h>
#include <zt/dialog_driver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands.h"
#include "dialog_script.h"
#include "gui_menu.h"
#include "hsbnoise_dialog.h"
#include "hsbnoise_params.h"
#include "hsbnoise_steps.h"
#include "image.h"
#include "png_io.h"
#include "real_window.h"
#include "ui/dialog/presets.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace {

std::string Out(const char* name)
{
    return std::string(ZT_HSBNOISE_OUT) + "/" + name;
}

// Where the image shows on the screen: the first offset from the frame's client area at which
// the whole image appears as it is.
bool FindImage(const Image& screen, const Image& image, POINT from, POINT* at)
{
    for (int dy = 0; dy < 120; ++dy)
        for (int dx = 0; dx < 60; ++dx) {
            const int x0 = from.x + dx, y0 = from.y + dy;
            if (x0 + image.width > screen.width || y0 + image.height > screen.height)
                continue;
            bool same = true;
            for (int y = 0; y < image.height && same; ++y)
                same = std::memcmp(screen.Row(y0 + y) + x0 * 3, image.Row(y),
                                   static_cast<size_t>(image.width) * 3) == 0;
            if (same) {
                *at = {static_cast<int16_t>(x0), static_cast<int16_t>(y0)};
                return true;
            }
        }
    return false;
}

bool Grey(const uint8_t* p)
{
    return p[0] == p[1] && p[1] == p[2];
}

TEST(GuiHsbNoise, TheDialogSetsTheRecordTheRenderGets)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    SetSetupCaption(kHsbNoiseCaption);
    const std::string windir = FreshFolder(ZT_HSBNOISE_SCRATCH, "gui_windir");
    HWND frame = 0;
    POINT origin {0, 0};
    bool presetSet = false, hueMoved = false, saturationMoved = false, brightnessMoved = false;
    std::string lastUsed;
    DialogScript script(
        {
            HostFrameShown(&frame, &origin),
            SnapshotTo(Out("gui_hsbnoise_before.png")),
            [&] { return ZtTestMenuCommand(frame, FindMenuItem(GetMenu(frame), "HSB Noise")) != 0; },
            [] { return SetupBox() != 0 && ControlsShow(5, 10, 20); },
            SnapshotTo(Out("gui_hsbnoise_open.png")),
            ChoosePreset("Really noisy"),
            [&] { return (presetSet = ControlsShow(30, 90, 60)); },
            SnapshotTo(Out("gui_hsbnoise_preset.png")),
            SliderToMinimum(kHueSlider),
            [&] { return (hueMoved = ControlsShow(0, 90, 60)); },
            SliderToMinimum(kSaturationSlider),
            [&] { return (saturationMoved = ControlsShow(0, 0, 60)); },
            SliderToMinimum(kBrightnessSlider),
            [&] { return (brightnessMoved = ControlsShow(0, 0, 0)); },
            SnapshotTo(Out("gui_hsbnoise_minimum.png")),
            Click(IDOK),
            // The host's window takes input again once the run has ended.
            [&] { return SetupBox() == 0 && IsWindowEnabled(frame); },
            [&] {
                char value[64] = {};
                GetPrivateProfileString(kHsbNoiseSection, "Last Used", "", value, sizeof value,
                                        "Vornell2.INI");
                lastUsed = value;
                ZtTestPumpUntilIdle();
                return true;
            },
            SnapshotTo(Out("gui_hsbnoise_after_ok.png")),
            [&] {
                ZtTestQueueMessageBoxAnswer(IDNO);  // "Save changes?": no
                PostMessage(frame, WM_CLOSE, 0, 0);
                return true;
            },
        },
        30000);
    const int status =
        CommandGui({ZT_SAMPLE_PNG, "--plugins", ZT_HSBNOISE_PLUGIN_DIR, "--windir", windir.c_str()});
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(script.Finished() && !script.TimedOut()) << "stopped at step " << script.StepsDone();
    EXPECT_TRUE(presetSet);
    EXPECT_TRUE(hueMoved);
    EXPECT_TRUE(saturationMoved);
    EXPECT_TRUE(brightnessMoved);
    EXPECT_EQ(lastUsed, "0, 0, 0");

    // The record the dialog made, handed to a run without the dialog.
    const HsbNoiseParams record {0, 0, 0, 0};
    const std::string recordFile = Out("gui_hsbnoise_record.bin");
    std::ofstream(recordFile, std::ios::binary).write(reinterpret_cast<const char*>(&record), sizeof record);
    const std::string applied = Out("gui_hsbnoise_applied.png");
    const std::string command = std::string("\"") + ZT_PAINTHOST + "\" apply --filter zmgran16 --plugins \"" +
        ZT_HSBNOISE_PLUGIN_DIR + "\" --windir \"" + windir + "\" --params \"" + recordFile + "\" \"" +
        ZT_SAMPLE_PNG + "\" \"" + applied + "\" 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Image sample, before, screen, expected;
    std::string error;
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, sample, error)) << error;
    ASSERT_TRUE(ReadPng(Out("gui_hsbnoise_before.png"), before, error)) << error;
    ASSERT_TRUE(FindImage(before, sample, origin, &origin)) << "the image is not on the screen";
    ASSERT_TRUE(ReadPng(Out("gui_hsbnoise_after_ok.png"), screen, error)) << error;
    ASSERT_TRUE(ReadPng(applied, expected, error)) << error;
    int compared = 0, differing = 0, changed = 0;
    for (int y = 0; y < sample.height; ++y)
        for (int x = 0; x < sample.width; ++x) {
            const uint8_t* source = sample.Row(y) + x * sample.planes;
            if (Grey(source))
                continue;
            const uint8_t* shown = screen.Row(origin.y + y) + (origin.x + x) * screen.planes;
            const uint8_t* want = expected.Row(y) + x * expected.planes;
            ++compared;
            differing += std::memcmp(shown, want, 3) != 0;
            changed += std::memcmp(want, source, 3) != 0;
        }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(differing, 0);
    // Without variation the colours come back through the conversion, a level lower here and there.
    EXPECT_GT(changed, 0);
}

}  // namespace
