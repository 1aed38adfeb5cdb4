// Glass's settings dialog in a real window: painthost apply --dialog under Xvfb, driven through
// the platform's driver as a person would. Every control is moved, OK applies and writes the
// record, and painthost apply --params with that record (no dialog) gives the same image; a
// factory preset chosen in the window sets every control and is the record written.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands.h"
#include "glass_dialog_fixture.h"
#include "glass_preset_text.h"
#include "png_io.h"
#include "real_window.h"
#include "zt/display_sdl.h"
#include "zt/test_driver.h"

namespace {

std::string Scratch(const char* name)
{
    return FreshFolder(ZT_GLASS_DIALOG_SCRATCH, name);
}

// Reads back the settings that OK stored, as the same struct the filter works with.
GlassParams RecordIn(const std::string& path)
{
    return RecordInFile<GlassParams>(path);
}

// Puts the whole record on one line, so that one comparison covers all eleven settings and a
// failure shows them together.
std::string Format(const GlassParams& p)
{
    char text[kGlassPresetTextLength + 1];
    GlassFormatParams(&p, text, sizeof text);
    return text;
}

// The dialog run and the repeat run differ only in --dialog and the output path. Both name the
// same params.bin in dir, so the record written on OK is the one the repeat reads.
Args ApplyArgs(const std::string& dir, bool dialog, const std::string& out)
{
    Args args = {"--filter", "zmvitr16", "--plugins",         ZT_PLUGIN_DIR, "--windir",
                 dir,        "--params", dir + "/params.bin", "--select",    "60,40,260,200"};
    if (dialog)
        args.push_back("--dialog");
    args.push_back(ZT_SAMPLE_PNG);
    args.push_back(out);
    return args;
}

// Runs apply with the dialog in the real window while the script acts in it.
int ApplyInWindow(const Args& args, std::vector<DialogScript::Step> steps, bool* finished, bool* realWindow)
{
    SetSetupCaption(kGlassSetupCaption);
    // Goes ahead of the caller's steps and holds them back, by returning false, until the settings
    // dialog exists. Nothing here clears realWindow, so the caller must start it as false; it then
    // stays false if the dialog never comes up.
    steps.insert(steps.begin(), [realWindow] {
        if (!SetupBox())
            return false;
        *realWindow = ZtSdlDisplayOpen() != 0;
        return true;
    });
    // The script has to exist before CommandApply, which runs the dialog that the steps act on.
    DialogScript script(std::move(steps), 60000);
    const int status = CommandApply(args);
    *finished = script.Finished() && !script.TimedOut();
    return status;
}

// The same settings again, from the record file, without the dialog, in a separate painthost.
Image ApplyRecord(const std::string& dir)
{
    std::string command = std::string(ZT_PAINTHOST) + " apply";
    for (const std::string& a : ApplyArgs(dir, false, dir + "/again.png"))
        command += " '" + a + "'";
    command += " >/dev/null 2>&1";
    // EXPECT rather than ASSERT, because gtest's fatal checks can only be used in a function that
    // returns void.
    EXPECT_EQ(std::system(command.c_str()), 0);
    Image image;
    std::string error;
    EXPECT_TRUE(ReadPng(dir + "/again.png", image, error)) << error;
    return image;
}

TEST(GlassApplyWindow, EveryControlMovedInTheWindowReachesTheRenderedRecord)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const std::string dir = Scratch("apply_controls");
    bool finished = false, realWindow = false;
    // The script fills these in while the toolbox is open; after CommandApply returns, its
    // controls can no longer be asked.
    int direction = -1, angle = -1;
    const int status = ApplyInWindow(
        ApplyArgs(dir, true, dir + "/out.png"),
        {
            FirstPreview(),
            SliderToEnd(SetupBox, kGlassWidthSlider, 0),
            SliderToEnd(SetupBox, kGlassFlawSpacingSlider, 1),
            SliderToEnd(SetupBox, kGlassFlawThicknessSlider, 0),
            SliderToEnd(SetupBox, kGlassOpacitySlider, 1),
            SliderToEnd(SetupBox, kGlassRefractionSlider, 0),
            PickEntry(kGlassDropoffList, 1),
            PickEntry(kGlassColorList, 1),
            ClickCheckBox(),
            [] { return ToolboxShown(); },
            SliderToEnd(Toolbox, kGlassBrightnessSlider, 1),
            SliderToEnd(Toolbox, kGlassSharpnessSlider, 0),
            ClickLight(-10, 12),
            [&] {
                direction = LightDirection();
                angle = LightAngle();
                return true;
            },
            MarkPreview(),
            PreviewRefreshed(),
            SnapshotWindow(SetupBox, std::string(ZT_GLASS_DIALOG_OUT) + "/window_controls_moved.png"),
            ClickInSettingsDialog(IDOK),
        },
        &finished, &realWindow);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(realWindow);
    ASSERT_EQ(status, kExitOK);
    const GlassParams p = RecordIn(dir + "/params.bin");
    // A slider step ending in 0 gives the lowest value and one ending in 1 the highest: width 3,
    // flaw spacing 999, thickness 0, opacity 100, refraction 0, brightness 100, sharpness 0. Entry
    // 1 of each list gives the two ones, dropoff in second place and color in seventh. Direction
    // and angle depend on the exact spot clicked, so the values read from the window are expected.
    EXPECT_EQ(Format(p),
              "3, 1, 999, 0, 100, 0, 1, 100, 0, " + std::to_string(direction) + ", " + std::to_string(angle));
    // The click lay 10 pixels left of the light's centre and 12 below it, so the direction has to
    // fall strictly inside that quadrant.
    EXPECT_GT(direction, 180);
    EXPECT_LT(direction, 270);
    const Image out = ReadPngImage(dir + "/out.png");
    const Image again = ApplyRecord(dir);
    EXPECT_TRUE(out.pixels == again.pixels) << "the dialog's render and the record's differ";
    // Two untouched copies of the sample would also match each other, so the output must differ
    // from the input too.
    EXPECT_FALSE(out.pixels == ReadPngImage(ZT_SAMPLE_PNG).pixels);
}

TEST(GlassApplyWindow, AFactoryPresetChosenInTheWindowSetsEveryControl)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const std::string dir = Scratch("apply_preset");
    bool finished = false, realWindow = false;
    GlassParams shown {};
    const int status = ApplyInWindow(
        ApplyArgs(dir, true, dir + "/out.png"),
        {
            FirstPreview(),
            ChoosePresetNamed("Waves"),
            [] { return SliderValue(SetupBox(), kGlassWidthSlider) == 10; },
            [&] {
                // Read inside the script, while the windows still exist, and only after the step
                // before has seen width 10. The highlight values come from the toolbox although no
                // step ticks its check box, so its window must exist without that click.
                shown.width = static_cast<int16_t>(SliderValue(SetupBox(), kGlassWidthSlider));
                shown.dropoff = static_cast<int16_t>(PickListIndex(SetupBox(), kGlassDropoffList));
                shown.flawSpacing = static_cast<int16_t>(SliderValue(SetupBox(), kGlassFlawSpacingSlider));
                shown.flawThickness =
                    static_cast<int16_t>(SliderValue(SetupBox(), kGlassFlawThicknessSlider));
                shown.opacity = static_cast<int16_t>(SliderValue(SetupBox(), kGlassOpacitySlider));
                shown.refraction = static_cast<int16_t>(SliderValue(SetupBox(), kGlassRefractionSlider));
                shown.color = static_cast<int16_t>(PickListIndex(SetupBox(), kGlassColorList));
                shown.highlightBrightness =
                    static_cast<int16_t>(SliderValue(Toolbox(), kGlassBrightnessSlider));
                shown.highlightSharpness =
                    static_cast<int16_t>(SliderValue(Toolbox(), kGlassSharpnessSlider));
                shown.direction = static_cast<int16_t>(LightDirection());
                shown.angle = static_cast<int16_t>(LightAngle());
                return true;
            },
            ClickInSettingsDialog(IDOK),
        },
        &finished, &realWindow);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(realWindow);
    ASSERT_EQ(status, kExitOK);
    // The controls and the written record are checked apart: the first shows that the preset
    // reached the window, the second that OK passed on the same eleven values.
    EXPECT_EQ(Format(shown), "10, 3, 40, 100, 30, 30, 0, 80, 90, 135, 45");
    EXPECT_EQ(Format(RecordIn(dir + "/params.bin")), "10, 3, 40, 100, 30, 30, 0, 80, 90, 135, 45");
    EXPECT_TRUE(ReadPngImage(dir + "/out.png").pixels == ApplyRecord(dir).pixels);
}

}  // namespace
