// painthost apply --dialog in a real window under Xvfb, for each bevel filter: a factory preset
// chosen sets every control, then every control is moved as a person moves it and OK applies.
// The record the dialog wrote (--params) is the one the render received: painthost apply with
// that record and no dialog gives the same image.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bevel_dialog.h"
#include "bevel_dialog_cases.h"
#include "bevel_dialog_steps.h"
#include "commands.h"
#include "dialog_script.h"
#include "filter_dialog_run.h"
#include "image.h"
#include "png_io.h"
#include "real_window.h"
#include "ui/controls/slider.h"
#include "zt/display_sdl.h"
#include "zt/test_driver.h"

namespace {

namespace fs = std::filesystem;

// Drops the directory and the last extension from the plugin's path. ApplyArgs passes that
// directory separately as --plugins.
std::string ModuleName(const BevelFilter& f)
{
    return fs::path(f.plugin).stem().string();
}

class BevelApplyWindow : public ::testing::TestWithParam<const BevelFilter*> {
protected:
    const BevelFilter& Filter() const { return *GetParam(); }
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display (run through xvfb-run)";
        dir = std::string(ZT_BEVEL_DIALOG_SCRATCH) + "/apply_window_" + Filter().label;
        // Emptying the directory first keeps a record or image left by an earlier run from
        // standing in for one that this run failed to write.
        fs::remove_all(dir);
        fs::create_directories(dir + "/again");
        SetSetupCaption(Filter().caption);
    }
    // Both runs take their arguments from here, so they differ only in directories and in
    // --dialog, which the caller adds for the first one.
    Args ApplyArgs(const std::string& windir, const std::string& params, const std::string& out) const
    {
        return {"--filter",    ModuleName(Filter()),
                "--plugins",   fs::path(Filter().plugin).parent_path().string(),
                "--windir",    windir,
                "--params",    params,
                "--select",    "60,50,260,190",
                ZT_SAMPLE_PNG, out};
    }
    std::string dir;
};

TEST_P(BevelApplyWindow, APresetAndEveryControlMovedInTheRealWindowReachTheRender)
{
    const FactoryPreset& preset = (*Filter().presets)[1];
    bool sawRealWindow = false;
    // These start as non-empty text because the checks below expect an empty string. If the script
    // never reaches the step that fills one, its check fails.
    std::string presetWrong = "not checked", outOfStep = "not checked";
    BevelParams shown {};
    // The script moves on when a step returns true, so a condition that is not yet met works as a
    // wait. The steps write to locals by reference, and those must outlive the script.
    std::vector<DialogScript::Step> steps {
        [] { return SetupBox() != 0 && ShownPreview() != nullptr; },
        [&] {
            sawRealWindow = ZtSdlDisplayOpen() != 0;
            return true;
        },
        PastDoubleClickTime(),
        ChoosePreset(preset.name),
        PresetShown(preset.name),
        [&] {
            const BevelParams now = ShownSettings(SetupBox());
            // Stays empty only if the fields equal the preset and the controls agree with one
            // another. Otherwise it carries the description that the failure message shows.
            presetWrong = (SameFields(now, preset.record) ? "" : Describe(now)) +
                ControlsOutOfStep(SetupBox(), Filter().carve);
            return true;
        },
        PastDoubleClickTime(),
        TypeInto(kBevelWidthSlider + kSliderEditOffset, "44"),
        ClickControl(kBevelShadowDepthSlider, 0.25),
        ClickControl(kBevelSmoothnessSlider, 0.8),
        ClickControl(kBevelBrightnessSlider, 0.35),
        ClickControl(kBevelSharpnessSlider, 0.75),
        ChooseDropoff(2),
        ClickControl(kBevelLightPicker, 0.3, 0.8),
        TypeInto(kBevelAngleEdit, "25"),
    };
    if (Filter().carve)
        steps.push_back(ClickControl(kBevelDarkenDeepSlider, 0.9));
    // The preview follows the changes about a second after the last one.
    const PixelBuffer* previewBefore = nullptr;
    // The old preview is remembered by address only and never read through this pointer, since it
    // may be gone once a new one takes its place.
    steps.push_back([&] {
        previewBefore = ShownPreview();
        return true;
    });
    steps.push_back([&] { return ShownPreview() != previewBefore; });
    steps.push_back([&] {
        // The settings are read from the controls before OK, while the dialog still exists.
        shown = ShownSettings(SetupBox());
        outOfStep = ControlsOutOfStep(SetupBox(), Filter().carve);
        ZtTestPumpUntilIdle();
        ZtTestSnapshot((dir + "/real_window.png").c_str());
        return true;
    });
    steps.push_back(Click(IDOK));

    Args args = ApplyArgs(dir, dir + "/params.bin", dir + "/out.png");
    args.push_back("--dialog");
    int status = -1;
    bool finished = false;
    {
        // The script must exist before CommandApply, which does not return until the dialog is
        // done, so the steps run during that call. Its outcome is read before the scope ends.
        DialogScript script(steps, 30000);
        status = CommandApply(args);
        finished = script.Finished() && !script.TimedOut();
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(sawRealWindow);
    ASSERT_EQ(status, kExitOK);
    EXPECT_EQ(presetWrong, "");
    EXPECT_EQ(outOfStep, "");

    const std::string written = FileBytes(dir + "/params.bin");
    // The file may be longer than the record but not shorter, or the copy below would read past
    // its end.
    ASSERT_GE(written.size(), sizeof(BevelParams));
    BevelParams record;
    std::memcpy(&record, written.data(), sizeof record);
    EXPECT_TRUE(SameFields(record, shown))
        << Describe(record) << " against the controls' " << Describe(shown);
    EXPECT_FALSE(SameFields(record, preset.record));
    // Only values that were typed or chosen are known exactly. Where a slider click lands depends
    // on its size, so those fields are checked through the comparison with the controls.
    EXPECT_EQ(record.width, 44);
    EXPECT_EQ(record.angle, 25);
    EXPECT_EQ(record.dropoff, 2);

    // The same record without the dialog, in a process of its own.
    fs::copy_file(dir + "/params.bin", dir + "/again/params.bin");
    std::string command = std::string("\"") + ZT_PAINTHOST + "\" apply";
    // Single quotes keep the shell from splitting a path that contains spaces.
    for (const std::string& a : ApplyArgs(dir + "/again", dir + "/again/params.bin", dir + "/again/out.png"))
        command += " '" + a + "'";
    command += " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Image sample = ReadPngImage(ZT_SAMPLE_PNG);
    const Image viaDialog = ReadPngImage(dir + "/out.png");
    const Image viaRecord = ReadPngImage(dir + "/again/out.png");
    // Without this check, two runs that both left the sample untouched would count as a match.
    EXPECT_TRUE(viaDialog.pixels != sample.pixels) << "the bevel drew nothing";
    EXPECT_TRUE(viaDialog.pixels == viaRecord.pixels);
}

INSTANTIATE_TEST_SUITE_P(Filters, BevelApplyWindow,
                         ::testing::Values(&CarveFilter(), &InnerBevelFilter(), &OuterBevelFilter()),
                         [](const ::testing::TestParamInfo<const BevelFilter*>& info) {
                             // The label becomes part of the test name, so it may hold only
                             // letters, digits and underscores and must differ between filters.
                             return std::string(info.param->label);
                         });

}  // namespace
