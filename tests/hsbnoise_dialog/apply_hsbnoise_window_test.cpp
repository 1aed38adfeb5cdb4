// painthost apply --dialog with HSB noise's dialog in a real window under Xvfb: each control,
// moved as a person would, changes the record that the run renders with and writes to
// --params; and the image the dialog's run made is the image painthost apply --params makes
// from that record. The noise draws new numbers in every run, so that comparison is made with
// every variation at 0, where only pixels without a hue (the greys) draw one for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "dialog_script.h"
#include "hsbnoise_dialog.h"
#include "hsbnoise_params.h"
#include "hsbnoise_steps.h"
#include "image.h"
#include "png_io.h"
#include "real_window.h"
#include "zt/display_sdl.h"

namespace {

std::string Scratch(const std::string& name)
{
    return FreshFolder(ZT_HSBNOISE_SCRATCH, name);
}

Args ApplyArgs(const std::string& dir)
{
    return {"--filter", "zmgran16",          "--plugins", ZT_HSBNOISE_PLUGIN_DIR, "--windir",      dir,
            "--params", dir + "/params.bin", "--dialog",  ZT_SAMPLE_PNG,          dir + "/out.png"};
}

// The record in a parameter file (zeros where the file is short).
HsbNoiseParams RecordIn(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    HsbNoiseParams p {};
    std::memcpy(&p, bytes.data(), std::min(bytes.size(), sizeof p));
    return p;
}

struct WindowRun {
    int status = -1;
    bool realWindow = false;
    bool finished = false;
};

// Runs apply with the dialog in the real window: waits for it, takes `act`'s steps, clicks OK.
WindowRun RunInWindow(const std::string& dir, std::vector<DialogScript::Step> act)
{
    SetSetupCaption(kHsbNoiseCaption);
    WindowRun run;
    std::vector<DialogScript::Step> steps {[&] {
        if (SetupBox() == 0 || !ControlsShow(5, 10, 20))
            return false;
        run.realWindow = ZtSdlDisplayOpen() != 0;
        return true;
    }};
    steps.insert(steps.end(), act.begin(), act.end());
    steps.push_back(Click(IDOK));
    DialogScript script(std::move(steps), 20000);
    run.status = CommandApply(ApplyArgs(dir));
    run.finished = script.Finished() && !script.TimedOut();
    return run;
}

TEST(ApplyHsbNoiseWindow, EachControlChangesTheRecordTheRunRendersWith)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    struct Case {
        const char* what;
        std::vector<DialogScript::Step> act;
        int16_t h, s, b;
    };
    std::vector<Case> cases = {
        {"hue slider", {SliderToMinimum(kHueSlider)}, 0, 10, 20},
        {"saturation edit", TypeInto(kSaturationEdit, "64"), 5, 64, 20},
        {"brightness slider", {SliderToMinimum(kBrightnessSlider)}, 5, 10, 0},
        {"factory preset", {ChoosePreset("Clown barf")}, 100, 100, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Scratch("apply_control");
        c.act.push_back([&c] { return ControlsShow(c.h, c.s, c.b) && SlidersAt(c.h, c.s, c.b); });
        const WindowRun run = RunInWindow(dir, c.act);
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(run.realWindow);
        ASSERT_EQ(run.status, kExitOK);
        const HsbNoiseParams p = RecordIn(dir + "/params.bin");
        EXPECT_EQ(p.hueVariation, c.h);
        EXPECT_EQ(p.saturationVariation, c.s);
        EXPECT_EQ(p.brightnessVariation, c.b);
    }
}

TEST(ApplyHsbNoiseWindow, TheDialogsRunEqualsApplyWithTheRecordItWrote)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const std::string dir = Scratch("apply_same");
    const WindowRun run = RunInWindow(dir,
                                      {
                                          SliderToMinimum(kHueSlider),
                                          SliderToMinimum(kSaturationSlider),
                                          SliderToMinimum(kBrightnessSlider),
                                          [] { return ControlsShow(0, 0, 0); },
                                      });
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.status, kExitOK);
    const HsbNoiseParams written = RecordIn(dir + "/params.bin");
    EXPECT_EQ(written.hueVariation, 0);
    EXPECT_EQ(written.saturationVariation, 0);
    EXPECT_EQ(written.brightnessVariation, 0);

    const std::string again = dir + "/again.png";
    const std::string command = std::string("\"") + ZT_PAINTHOST + "\" apply --filter zmgran16 --plugins \"" +
        ZT_HSBNOISE_PLUGIN_DIR + "\" --windir \"" + dir + "\" --params \"" + dir + "/params.bin\" \"" +
        ZT_SAMPLE_PNG + "\" \"" + again + "\" 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Image sample, out, expected;
    std::string error;
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, sample, error)) << error;
    ASSERT_TRUE(ReadPng(dir + "/out.png", out, error)) << error;
    ASSERT_TRUE(ReadPng(again, expected, error)) << error;
    ASSERT_EQ(out.pixels.size(), expected.pixels.size());
    int compared = 0, differing = 0;
    for (size_t i = 0; i + 2 < sample.pixels.size(); i += 3) {
        const bool grey =
            sample.pixels[i] == sample.pixels[i + 1] && sample.pixels[i + 1] == sample.pixels[i + 2];
        const bool same = std::memcmp(&out.pixels[i], &expected.pixels[i], 3) == 0;
        if (grey)
            continue;
        ++compared;
        differing += !same;
    }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(differing, 0);
}

}  // namespace
