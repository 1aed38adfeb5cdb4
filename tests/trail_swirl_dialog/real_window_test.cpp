// Motion trail's and Swirl's dialogs in a real window: painthost apply --dialog under a display,
// in process, the controls moved as a person would through the platform's driver, then OK. The
// parameter file the dialog wrote, handed to a plain `painthost apply --params` in a process of
// its own, gives the same picture: the record the dialog made is the one the render received.
// Choosing each factory preset sets every control.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "commands.h"
#include "dialog_script.h"
#include "dialog_steps.h"
#include "image.h"
#include "png_io.h"
#include "real_window.h"
#include "swirl_dialog.h"
#include "swirl_params.h"
#include "trail_dialog.h"
#include "trail_params.h"
#include "zt/display.h"
#include "zt/display_sdl.h"
#include "zt/test_driver.h"

namespace {

std::string Scratch(const char* name)
{
    return FreshFolder(ZT_TS_SCRATCH, name);
}

struct Filter {
    const char* module;
    const char* caption;
    const char* select;  // left,top,right,bottom
};
const Filter kTrail {"zmstrk16", kTrailSetupCaption, "60,40,140,120"};
const Filter kSwirl {"zmtwst16", kSwirlSetupCaption, "40,30,280,200"};

Args ApplyArgs(const Filter& f, const std::string& dir, bool dialog)
{
    Args a {"--filter", f.module,   "--plugins",         ZT_PLUGIN_DIR_PATH, "--windir",
            dir,        "--params", dir + "/params.bin", "--select",         f.select};
    if (dialog)
        a.push_back("--dialog");
    a.push_back(ZT_SAMPLE_PNG);
    a.push_back(dir + (dialog ? "/dialog.png" : "/plain.png"));
    return a;
}

// Runs apply --dialog in process while `steps` act in the dialog of the real window (OK last).
struct WindowRun {
    int status = -1;
    bool realWindow = false;
    bool finished = false;
};
WindowRun RunInWindow(const Filter& f, const std::string& dir, std::vector<DialogScript::Step> acts,
                      const std::string& shot)
{
    SetSetupCaption(f.caption);
    WindowRun run;
    PreviewWatch preview;
    std::vector<DialogScript::Step> steps {[&] {
        if (!SetupBox())
            return false;
        run.realWindow = ZtSdlDisplayOpen() != 0;
        return true;
    }};
    for (DialogScript::Step& s : preview.FirstRender())
        steps.push_back(std::move(s));
    for (DialogScript::Step& s : acts)
        steps.push_back(std::move(s));
    steps.push_back(preview.Mark());
    steps.push_back(preview.Changed());  // the last change shown before OK
    steps.push_back([shot] {
        ZtTestPumpUntilIdle();
        RECT r;
        GetWindowRect(SetupBox(), &r);
        ZtSaveScreenAreaPng(shot.c_str(), &r);
        return true;
    });
    steps.push_back(Click(IDOK));
    DialogScript script(std::move(steps), 40000);
    run.status = CommandApply(ApplyArgs(f, dir, true));
    run.finished = script.Finished() && !script.TimedOut();
    return run;
}

// painthost apply --params of the record the dialog wrote, in a process of its own, gives the
// picture the dialog's run made.
void ExpectPlainRunGivesTheSamePicture(const Filter& f, const std::string& dir)
{
    std::string command = std::string("\"") + ZT_PAINTHOST + "\" apply";
    for (const std::string& a : ApplyArgs(f, dir, false))
        command += " '" + a + "'";
    command += " 2>/dev/null";
    ASSERT_EQ(std::system(("env -u DISPLAY " + command).c_str()), 0) << command;
    Image fromDialog, plain, sample;
    std::string error;
    ASSERT_TRUE(ReadPng(dir + "/dialog.png", fromDialog, error)) << error;
    ASSERT_TRUE(ReadPng(dir + "/plain.png", plain, error)) << error;
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, sample, error)) << error;
    EXPECT_TRUE(fromDialog.pixels == plain.pixels);
    EXPECT_FALSE(fromDialog.pixels == sample.pixels);
}

DialogScript::Step ClickSliderAt(int id, int percent)
{
    return [id, percent] {
        HWND slider = GetDlgItem(SetupBox(), id);
        RECT r;
        GetClientRect(slider, &r);
        ZtTestClickWindow(slider,
                          TrackPointAt(slider, ThumbWidth(ZT_PLUGIN_DIR_PATH "/zmcomn16.dll"), percent),
                          r.bottom / 2, ZT_BUTTON_LEFT);
        return true;
    };
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display (run through xvfb-run)";
    }
};

// Every control of each filter moved in the real window reaches the record OK writes, and that
// record renders the picture the dialog's run made.
TEST_F(RealWindow, EachFiltersControlsMakeTheRecordItsRenderReceives)
{
    struct Case {
        const Filter* filter;
        const char* name;  // of the scratch folder and of the dialog's picture
        std::vector<DialogScript::Step> acts;
        std::function<void(const std::string& paramsFile)> expectRecord;
    };
    std::vector<Case> cases;
    cases.push_back({&kTrail,
                     "trail_window",
                     {
                         ClickSliderAt(kTrailLengthSlider, 80),  // 180
                         EditShows(kTrailLengthEdit, "180"),
                         TypeInto(kTrailOpacityEdit, "65"),
                         [] { return SliderValue(kTrailOpacitySlider) == 65; },
                         ClickAt(kTrailDirectionDial, 39, 60),  // below the centre
                         EditShows(kTrailDirectionEdit, "270"),
                         Click(kTrailEdgesOnlyBox),
                         [] { return Ticked(kTrailEdgesOnlyBox) == 0; },
                     },
                     [](const std::string& paramsFile) {
                         const TrailParams p = RecordInFile<TrailParams>(paramsFile);
                         EXPECT_EQ(p.length, 180);
                         EXPECT_EQ(p.opacity, 65);
                         EXPECT_EQ(p.direction, 270);
                         EXPECT_EQ(p.edgesOnly, 0);
                     }});
    cases.push_back({&kSwirl,
                     "swirl_window",
                     {
                         ClickSliderAt(kSwirlSpacingSlider, 75),  // 100
                         EditShows(kSwirlSpacingEdit, "100"),
                         ClickSliderAt(kSwirlSmearSlider, 75),  // 30
                         EditShows(kSwirlSmearEdit, "30"),
                         TypeInto(kSwirlTwistEdit, "20"),
                         [] { return SliderValue(kSwirlTwistSlider) == 20; },
                         TypeInto(kSwirlStreakEdit, "90"),
                         [] { return SliderValue(kSwirlStreakSlider) == 90; },
                         Click(kSwirlWarpBox),
                         [] { return Ticked(kSwirlWarpBox) == 0; },
                         Click(kSwirlSmoothBox),
                         [] { return Ticked(kSwirlSmoothBox) == 0; },
                     },
                     [](const std::string& paramsFile) {
                         const SwirlParams p = RecordInFile<SwirlParams>(paramsFile);
                         EXPECT_EQ(p.whirlpoolSpacing, 100);
                         EXPECT_EQ(p.smearLength, 30);
                         EXPECT_EQ(p.twist, 20);
                         EXPECT_EQ(p.streakDetail, 90);
                         EXPECT_EQ(p.warp, 0);
                         EXPECT_EQ(p.smooth, 0);
                     }});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = Scratch(c.name);
        const WindowRun run =
            RunInWindow(*c.filter, dir, std::move(c.acts), std::string(ZT_TS_OUT) + "/" + c.name + ".png");
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(run.realWindow);
        EXPECT_EQ(run.status, kExitOK);
        if (run.status != kExitOK)
            continue;
        c.expectRecord(dir + "/params.bin");
        ExpectPlainRunGivesTheSamePicture(*c.filter, dir);
    }
}

// Each factory preset chosen from the list in the real window sets every control; the last
// one chosen is what OK writes.
TEST_F(RealWindow, ChoosingEachFactoryPresetSetsEveryControl)
{
    struct Choice {
        const char* name;
        std::vector<int> values;  // sliders (or dial) then check boxes, in item order
    };
    struct Case {
        const Filter* filter;
        std::vector<int> valueItems, tickItems;
        std::vector<Choice> choices;
    } cases[] = {
        {&kTrail,
         {kTrailLengthSlider, kTrailOpacitySlider, kTrailDirectionDial},
         {kTrailEdgesOnlyBox},
         {{"Photographic", {31, 100, 319, 0}},
          {"Moving up", {75, 90, 232, 1}},
          {"Long trail", {160, 100, 245, 1}},
          {"Moving down", {75, 90, 121, 1}},
          {"Typical", {50, 80, 189, 1}}}},
        {&kSwirl,
         {kSwirlSpacingSlider, kSwirlSmearSlider, kSwirlTwistSlider, kSwirlStreakSlider},
         {kSwirlWarpBox, kSwirlSmoothBox},
         {{"Rings", {40, 9, 90, 60, 1, 1}},
          {"Fountains", {40, 9, 0, 60, 1, 0}},
          {"Crystallize", {12, 9, 0, 60, 1, 0}},
          {"Brush Strokes", {80, 15, 45, 30, 1, 0}},
          {"Super Warpo", {40, 25, 45, 0, 1, 1}},
          {"Smudger", {40, 15, 45, 10, 0, 1}},
          {"Iron filings", {50, 5, 22, 100, 1, 1}},
          {"Little bubbles", {16, 10, 90, 100, 0, 1}},
          {"Medium bubbles", {76, 10, 90, 100, 0, 1}},
          {"Large bubbles", {204, 15, 90, 100, 0, 1}},
          {"Hair", {999, 20, 25, 100, 0, 1}},
          {"Little crystals", {10, 15, 25, 62, 1, 1}},
          {"Big crystals", {30, 48, 0, 62, 1, 1}},
          {"Warp on", {45, 12, 54, 0, 1, 1}},
          {"Warp off", {45, 12, 54, 0, 0, 1}},
          {"Munge-o-matic", {10, 6, 25, 62, 1, 0}},
          {"Typical", {30, 15, 70, 40, 1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter->module);
        const std::string dir = Scratch("presets_window");
        std::vector<DialogScript::Step> acts;
        for (const Choice& choice : c.choices) {
            acts.push_back(ChoosePreset(choice.name));
            acts.push_back([&c, &choice] {
                std::size_t i = 0;
                for (int item : c.valueItems) {
                    const int shown = item == kTrailDirectionDial && c.filter == &kTrail ? DialAngle(item)
                                                                                         : SliderValue(item);
                    if (shown != choice.values[i] ||
                        ItemText(SetupBox(), item + 100) != std::to_string(choice.values[i]))
                        return false;
                    ++i;
                }
                for (int item : c.tickItems)
                    if (Ticked(item) != choice.values[i++])
                        return false;
                return true;
            });
            acts.push_back(Pause(600));
        }
        // The script ends with a change the preview shows: back to the last preset's neighbour.
        acts.push_back(ChoosePreset(c.choices.front().name));
        const WindowRun run =
            RunInWindow(*c.filter, dir, acts, std::string(ZT_TS_OUT) + "/presets_window.png");
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(run.realWindow);
        EXPECT_EQ(run.status, kExitOK);
        ExpectPlainRunGivesTheSamePicture(*c.filter, dir);
    }
}

}  // namespace
