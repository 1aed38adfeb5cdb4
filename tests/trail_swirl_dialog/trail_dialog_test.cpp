// Motion trail's settings dialog, run as the host runs the filter with its dialog, on the
// headless screen, used as a person would.
#include <chrono>
#include <cstring>
#include <thread>

#include "dialog_steps.h"
#include "filter_dialog_run.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "rectangle_selection.h"
#include "trail_dialog.h"
#include "trail_params.h"
#include "ui/dialog/presets.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/dialog_driver.h"
#include "zt/test_driver.h"

namespace {

// The hostile-settings test writes this section name out again in its own text, so the two must
// change together.
constexpr char kSection[] = "Motion trail 2.0";

// The setup dialog as the module's resource must hold it, compared with the resource itself and
// with the windows once the dialog is open. A slider or dial and its edit box have ids exactly 100
// apart: 200 with 300, 201 with 301, 202 with 302. The sliders' texts carry their ranges, 1-999
// and 1-100, which the clamping test relies on.
const SetupTemplate kTrailTemplate {
    "Motion Trail",
    44,
    85,
    311,
    153,
    {
        {kUnnamedItem, "VornelleTexDlg", "VNSwirl", 302, 166, 40, 20, kChildStyle},
        {kUnnamedItem, "VornelleFrame", "", 112, 7, 142, 109, kDisabledStyle},
        {1000, "VornellePickList", ",1,item,item2", 4, 3, 104, 20, kChildStyle},
        {4000, "VornellePreview", "Preview", 4, 23, 104, 93, kChildStyle},
        {200, "VornelleTSlider", "SpriteThumb,0,Length (pixels),1-999", 115, 11, 113, 20, kChildStyle},
        {300, "EDIT", "", 229, 14, 20, 12, kEditStyle},
        {201, "VornelleTSlider", "SpriteThumb,0,Opacity (%),1-100", 115, 31, 113, 20, kChildStyle},
        {301, "EDIT", "", 229, 35, 20, 12, kEditStyle},
        {202, "VornelleCircle", "Direction (\xb0)", 119, 50, 52, 45, kChildStyle},
        {302, "EDIT", "", 170, 63, 20, 12, kEditStyle},
        {400, "VornelleCheckBox", "Edges only", 114, 92, 65, 20, kChildStyle},
        {1, "VornelleShadButt", "OKButton", 262, 6, 35, 26, kTabStopStyle},
        {2, "VornelleShadButt", "CancelButton", 259, 38, 42, 24, kChildStyle},
        {101, "VornelleShadButt", "NewButton", 65, 123, 22, 28, kChildStyle},
        {102, "VornelleShadButt", "DeleteButton", 85, 120, 24, 31, kChildStyle},
        {999, "VornelleShadButt", "zeltra", 257, 104, 46, 50, kChildStyle},
    },
};

// One factory preset in both of its forms. `text` is what follows the name in the string table and
// in the settings file; `record` is the same setting as the filter gets it. The record has one
// more member in front, 0 here, which the text leaves out: "50, 80, 189, 1" stands for {0, 50, 80,
// 189, 1}.
struct Preset {
    const char* name;
    const char* text;
    TrailParams record;
};
// The order counts: the string table is read in it from kFirstFactoryPreset on, and tests pick
// presets by index, with Typical, the setting the dialog opens with, at 0.
const Preset kPresets[] = {
    {"Typical", "50, 80, 189, 1", {0, 50, 80, 189, 1}},
    {"Moving up", "75, 90, 232, 1", {0, 75, 90, 232, 1}},
    {"Moving down", "75, 90, 121, 1", {0, 75, 90, 121, 1}},
    {"Photographic", "31, 100, 319, 0", {0, 31, 100, 319, 0}},
    {"Long trail", "160, 100, 245, 1", {0, 160, 100, 245, 1}},
};

// Compares the four settings a user can change. The record's first member is left out, so a
// difference there fails no test.
bool SameFields(const TrailParams& a, const TrailParams& b)
{
    return a.length == b.length && a.opacity == b.opacity && a.direction == b.direction &&
        a.edgesOnly == b.edgesOnly;
}

// Writes the fields in the order and form of a preset's text, so a failure message can be held
// against kPresets directly.
std::string Describe(const TrailParams& p)
{
    return std::to_string(p.length) + ", " + std::to_string(p.opacity) + ", " + std::to_string(p.direction) +
        ", " + std::to_string(p.edgesOnly);
}

// The controls show `p`: values and edit boxes.
bool ControlsShow(const TrailParams& p)
{
    HWND d = SetupBox();
    // Each value is asked of the control and also read as text from its edit box, so a slider that
    // moves without its box, or the reverse, does not pass. The text must match to the character:
    // a box reading "-90" over a dial at 270 does not count as showing 270.
    return SliderValue(kTrailLengthSlider) == p.length && SliderValue(kTrailOpacitySlider) == p.opacity &&
        DialAngle(kTrailDirectionDial) == p.direction && Ticked(kTrailEdgesOnlyBox) == p.edgesOnly &&
        ItemText(d, kTrailLengthEdit) == std::to_string(p.length) &&
        ItemText(d, kTrailOpacityEdit) == std::to_string(p.opacity) &&
        ItemText(d, kTrailDirectionEdit) == std::to_string(p.direction);
}

// A box over the scene whose left edge cuts the red disc, so that the trail runs red.
Selection Box()
{
    return RectangleSelection(60, 30, 110, 90);
}

// Runs the filter while a script works its dialog. A test gathers steps, starting with Opened, and
// hands them to Run, which keeps the picture it starts from in `before`, renders into `image` and
// lets the host update `params`. Params then reads the record back, and RenderedWith makes a
// reference picture from a record without the dialog.
class TrailDialog : public FilterDialogRun {
protected:
    TrailDialog() : FilterDialogRun({ZT_TRAIL_PLUGIN, kSection, kTrailSetupCaption, ZT_TS_SCRATCH}) {}
    void SetUp() override
    {
        FilterDialogRun::SetUp();
        image = SceneImage();
    }

    TrailParams Params() const { return RecordAs<TrailParams>(); }

    // As FilterDialogRun::Run, but through the host's whole run: the trail draws outside the
    // selection, so its first pass asks the host to lift the selection and run it again.
    RunOutcome Run(std::vector<DialogScript::Step> steps, bool dialog = true)
    {
        RunOptions options;
        options.dialog = dialog;
        // The run overwrites `image`, so the starting picture is kept for RenderedWith, which has
        // to filter the same pixels.
        before = image;
        RunOutcome outcome;
        {
            // The block ends the script before the checks below, which is why its result is copied
            // to scriptFinished while it still exists.
            DialogScript script(std::move(steps));
            const Image source = image;
            std::string error;
            EXPECT_TRUE(SelectHostKind("", error)) << error;
            SetHostFilterMenuName("Motion trail 2.0/16...");
            Selection selection = Box();
            outcome = RunFilterAsHost(entry, source, image, selection, options, &params);
            // The host's run may return before the script has taken its last step, so messages are
            // pumped for up to 1000 rounds with a sleep of at least 1 ms in each. A script that is
            // stuck then fails the check below instead of hanging the test.
            for (int i = 0; i < 1000 && !script.Finished(); ++i) {
                MSG msg;
                while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                    DispatchMessage(&msg);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // A script that ran out of time counts as failed even if it reports itself finished.
            scriptFinished = script.Finished() && !script.TimedOut();
        }
        // These checks hold for every run, with OK, with Cancel or without the dialog: nothing
        // leaked, no further run pending and no setup window left open.
        EXPECT_TRUE(scriptFinished);
        EXPECT_EQ(outcome.leakedBuffers, 0);
        EXPECT_EQ(outcome.leakedGlobalBlocks, 0);
        EXPECT_FALSE(outcome.waitsToRunAgain);
        EXPECT_EQ(SetupBox(), 0);
        return outcome;
    }

    // The image a run without the dialog makes from `record`, over the test's source.
    Image RenderedWith(const TrailParams& record)
    {
        // The test's own parameter block is set aside and put back at the end, as `image` is, so a
        // caller can still look at what its dialog run produced.
        MemHandle kept = params;
        params = NewHostParameterBlock(&record, sizeof record);
        const Image source = image;
        // Run sets `before` from `image`, so starting from `before` leaves it unchanged and the
        // function can be called again.
        image = before;
        Run({}, false);
        Image out = image;
        image = source;
        // Run passes the address of `params` to the host, so the handle it holds now is the one to
        // free, rather than a copy taken earlier.
        FreeHostParameterBlock(params);
        params = kept;
        return out;
    }

    // Each script begins with these steps and appends its own, so that the controls are worked
    // after the first preview.
    std::vector<DialogScript::Step> Opened() { return preview.FirstRender(); }

    // Kept in the fixture because the steps it hands out run later, inside Run.
    PreviewWatch preview;
};

TEST_F(TrailDialog, TheTemplateHoldsEveryControlWithItsExactStrings)
{
    ExpectTemplate(ModuleSetupTemplate(module), kTrailTemplate);
}

TEST_F(TrailDialog, OpensWithEveryControlInPlaceShowingTypicalAsItsGoldenPicture)
{
    std::vector<DialogScript::Step> steps = Opened();
    steps.push_back(Expect([] { return ControlsShow(kPresets[0].record); }, "Typical shown"));
    steps.push_back(Expect([] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Typical"; },
                           "Typical chosen"));
    // The dialog exists only while Run is under way, so its layout and picture are checked from
    // within a step. The step returns true whatever the checks find, so a mismatch is reported and
    // the script still goes on to Cancel.
    steps.push_back([] {
        ExpectItemsPlaced(SetupBox(), kTrailTemplate);
        EXPECT_EQ(DifferenceFromGolden(SetupBox(), "trail_dialog"), 0);
        return true;
    });
    steps.push_back(Click(IDCANCEL));
    Run(steps);
}

TEST_F(TrailDialog, TheFactoryPresetsReachTheSettingsFileAndOkRemembersTypical)
{
    std::vector<DialogScript::Step> steps = Opened();
    steps.push_back(Click(IDOK));
    Run(steps);
    for (const Preset& p : kPresets)
        EXPECT_EQ(SettingsValue(p.name), p.text) << p.name;
    // A setting that is a preset as it stands is remembered by name after a tilde; the
    // hostile-settings test shows the other form, the bare numbers.
    EXPECT_EQ(SettingsValue("Last Used"), "~Typical");
    EXPECT_TRUE(SameFields(Params(), kPresets[0].record)) << Describe(Params());
    // The string table holds exactly these five.
    for (std::size_t i = 0; i <= std::size(kPresets); ++i) {
        char text[256] = {};
        const int n = LoadString(module, kFirstFactoryPreset + static_cast<UINT>(i), text, sizeof text);
        if (i == std::size(kPresets))
            EXPECT_EQ(n, 0);
        else
            EXPECT_EQ(std::string(text), std::string(kPresets[i].name) + "=" + kPresets[i].text);
    }
}

TEST_F(TrailDialog, EachControlChangesTheRecordTheRenderReceives)
{
    // `act` holds the steps between opening and OK. `want` is the whole record, so a case also
    // proves that the fields it did not touch stayed at Typical's values.
    struct Case {
        const char* what;
        std::vector<DialogScript::Step> act;
        TrailParams want;
    };
    const int dialX = 39, dialY = 40;  // the dial's centre in its client area
    const std::vector<Case> cases = {
        {"length slider to its left end",
         {SliderToMinimum(kTrailLengthSlider), EditShows(kTrailLengthEdit, "1")},
         {0, 1, 80, 189, 1}},
        {"opacity slider to its left end",
         {SliderToMinimum(kTrailOpacitySlider), EditShows(kTrailOpacityEdit, "1")},
         {0, 50, 1, 189, 1}},
        {"length typed",
         {TypeInto(kTrailLengthEdit, "500"), [] { return SliderValue(kTrailLengthSlider) == 500; }},
         {0, 500, 80, 189, 1}},
        {"opacity typed",
         {TypeInto(kTrailOpacityEdit, "35"), [] { return SliderValue(kTrailOpacitySlider) == 35; }},
         {0, 50, 35, 189, 1}},
        {"dial clicked above its centre",
         {ClickAt(kTrailDirectionDial, dialX, dialY - 20), EditShows(kTrailDirectionEdit, "90")},
         {0, 50, 80, 90, 1}},
        {"dial dragged from its left to below its centre",
         {[=] {
              // The drag needs screen coordinates, so the dial's window corner is added to the
              // offsets. It starts 20 pixels left of the centre, at 180 degrees, and ends 20 below
              // it, at 270, since angles run anticlockwise while y grows downwards.
              RECT r;
              GetWindowRect(GetDlgItem(SetupBox(), kTrailDirectionDial), &r);
              ZtTestDrag(r.left + dialX - 20, r.top + dialY, r.left + dialX, r.top + dialY + 20, 4,
                         ZT_BUTTON_LEFT);
              return true;
          },
          EditShows(kTrailDirectionEdit, "270")},
         {0, 50, 80, 270, 1}},
        {"-90 typed into the dial's box",
         {TypeInto(kTrailDirectionEdit, "-90"), [] { return DialAngle(kTrailDirectionDial) == 270; },
          Expect([] { return ItemText(SetupBox(), kTrailDirectionEdit) == "-90"; }, "the box keeps -90")},
         {0, 50, 80, 270, 1}},
        {"Edges only cleared",
         {Click(kTrailEdgesOnlyBox), [] { return Ticked(kTrailEdgesOnlyBox) == 0; }},
         {0, 50, 80, 189, 0}},
    };
    // Each case must render something else than this picture; otherwise a control that changes the
    // record but not the drawing would go unnoticed.
    const Image typical = RenderedWith(kPresets[0].record);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run before left its render in `image`, and filtering that again would not compare
        // with the references.
        image = before;
        std::vector<DialogScript::Step> steps = Opened();
        steps.insert(steps.end(), c.act.begin(), c.act.end());
        steps.push_back(Click(IDOK));
        Run(steps);
        EXPECT_TRUE(SameFields(Params(), c.want)) << Describe(Params());
        // What the dialog's run rendered is the plain render of that record, and not Typical's.
        const Image fromDialog = image;
        EXPECT_TRUE(fromDialog.pixels == RenderedWith(Params()).pixels);
        EXPECT_FALSE(fromDialog.pixels == typical.pixels);
        // The next opening starts from Typical again.
        WriteSettingsText("");
    }
}

TEST_F(TrailDialog, ChoosingAFactoryPresetSetsEveryControl)
{
    std::vector<DialogScript::Step> steps = Opened();
    // No preset follows itself, so each choice has to move the controls. Photographic is the only
    // one with the check box clear, so the box goes from ticked to clear, back to ticked, and is
    // clear again at the end.
    for (const Preset* p :
         {&kPresets[3], &kPresets[1], &kPresets[4], &kPresets[2], &kPresets[0], &kPresets[3]}) {
        steps.push_back(ChoosePreset(p->name));
        // Returns false until the controls have followed the choice, so the script waits here
        // rather than failing at once. `p` points into kPresets, which outlives the steps.
        steps.push_back([p] { return ControlsShow(p->record); });
        steps.push_back(Pause(600));
    }
    steps.push_back(Click(IDOK));
    Run(steps);
    EXPECT_TRUE(SameFields(Params(), kPresets[3].record)) << Describe(Params());
    EXPECT_EQ(SettingsValue("Last Used"), "~Photographic");
}

// The scale is not even: 80 percent of the travel gives 180, where an even one from 1 to 999 would
// give about 799. This leaves most of the track to the short lengths.
TEST_F(TrailDialog, FourFifthsOfTheLengthSlidersTravelCoverOneTo180)
{
    // The thumb's width enters into where a percentage lies on the track, so without a real width
    // the clicks below would mean nothing.
    const int thumb = ThumbWidth(ZT_TRAIL_PLUGIN);
    ASSERT_GT(thumb, 0);
    std::vector<DialogScript::Step> steps = Opened();
    for (auto [percent, value] : {std::pair {80, 180}, std::pair {100, 999}, std::pair {0, 1}}) {
        // Captured by value, because the step runs in Run, after the loop's variables are gone.
        steps.push_back([thumb, percent] {
            HWND slider = GetDlgItem(SetupBox(), kTrailLengthSlider);
            RECT r;
            GetClientRect(slider, &r);
            ZtTestClickWindow(slider, TrackPointAt(slider, thumb, percent), r.bottom / 2, ZT_BUTTON_LEFT);
            return true;
        });
        steps.push_back(EditShows(kTrailLengthEdit, std::to_string(value)));
    }
    steps.push_back(Click(IDCANCEL));
    Run(steps);
}

TEST_F(TrailDialog, TheDialAndTheCheckBoxRefreshThePreview)
{
    std::vector<DialogScript::Step> steps = Opened();
    steps.push_back(preview.Mark());
    steps.push_back(ClickAt(kTrailDirectionDial, 19, 40));  // left of the centre: 180
    steps.push_back(EditShows(kTrailDirectionEdit, "180"));
    steps.push_back(preview.Changed());
    // A second mark, so that the check box has to bring about a change of its own; the dial's
    // refresh would otherwise satisfy the wait.
    steps.push_back(preview.Mark());
    steps.push_back(Click(kTrailEdgesOnlyBox));
    steps.push_back(preview.Changed());
    steps.push_back(Click(IDOK));
    Run(steps);
    EXPECT_TRUE(SameFields(Params(), {0, 50, 80, 180, 0})) << Describe(Params());
}

TEST_F(TrailDialog, TheLogoOpensTheAboutBoxNamingTheFilter)
{
    std::vector<DialogScript::Step> steps = Opened();
    // The about box must be gone before Cancel is clicked, as that click is meant for the setup
    // dialog below it. The name is read from the active window, which is the about box once the
    // wait for its caption has passed.
    for (DialogScript::Step s :
         {Click(kSetupLogoButton), WaitFor("About Zeltramor Motion trail"),
          Expect([] { return ItemText(GetActiveWindow(), 20002) == "Motion trail"; }, "the name"), Type("\n"),
          WaitGone("About Zeltramor Motion trail"), Click(IDCANCEL)})
        steps.push_back(s);
    Run(steps);
}

TEST_F(TrailDialog, AHostileSettingsFileOpensWithClampedControls)
{
    // 5000 digits fit no integer type, so reading the number has to end at a limit rather than
    // overflow.
    const std::string huge(5000, '7');
    WriteSettingsText("[Motion trail 2.0]\r\nTypical=" + huge + ", -" + huge + ", " + huge +
                      ", 9\r\nOdd=,,,x,,\r\nLong=" + std::string(3000, ',') + "\r\n" + std::string(200, 'N') +
                      "=1, 2, 3, 0\r\nLast Used=~Typical\r\n");
    std::vector<DialogScript::Step> steps = Opened();
    // Each field stops at the nearer end of its range: the length at 999, the negative opacity at
    // 1, the direction at 359 without being wrapped, and 9 for the check box becomes 1.
    steps.push_back(Expect([] { return ControlsShow({0, 999, 1, 359, 1}); }, "Typical clamped"));
    steps.push_back(ChoosePreset("Odd"));
    steps.push_back([] { return ControlsShow({0, 1, 100, 270, 1}); });
    steps.push_back(Pause(600));
    steps.push_back(ChoosePreset("Long"));
    steps.push_back([] { return ControlsShow({0, 20, 100, 270, 1}); });
    steps.push_back(Click(IDOK));
    Run(steps);
    EXPECT_TRUE(SameFields(Params(), {0, 20, 100, 270, 1})) << Describe(Params());
    // The numbers are stored here and not "~Long", although a preset was the last thing chosen.
    EXPECT_EQ(SettingsValue("Last Used"), "20, 100, 270, 1");
}

}  // namespace
