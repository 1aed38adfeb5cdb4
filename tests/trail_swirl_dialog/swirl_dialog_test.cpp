// Swirl's settings dialog, run as the host runs the filter with its dialog, on the headless
// screen, used as a person would; and the textured frame, whose class only Swirl registers.
#include <cstring>
#include <map>

#include "dialog_steps.h"
#include "filter_dialog_run.h"
#include "rectangle_selection.h"
#include "swirl_dialog.h"
#include "swirl_params.h"
#include "ui/dialog/presets.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/display.h"
#include "zt/test_driver.h"

namespace {

// The settings file section the tests read back. The text written in
// AHostileSettingsFileOpensWithClampedControls spells the same name out as "[Swirl]", so the two
// have to change together.
constexpr char kSection[] = "Swirl";

// The expected dialog, held against both the module's resource and the placed controls. Each
// slider's edit box has the slider's id plus 100 (200 and 300, up to 203 and 303). The range that
// ends a slider's text, such as 5-999, is also the range its values are clamped to. In "\xb0)" the
// bracket ends the hex escape; a hex digit in its place would be swallowed into it.
const SetupTemplate kSwirlTemplate {
    "Swirl",
    29,
    55,
    307,
    158,
    {
        {kUnnamedItem, "VornelleTexDlg", "VNSwirl", 359, 176, 40, 20, kChildStyle},
        {kUnnamedItem, "VornelleFrame", "", 115, 8, 137, 120, kDisabledStyle},
        {4000, "VornellePreview", "Preview", 5, 28, 105, 93, kChildStyle},
        {1000, "VornellePickList", ",1,item,item2", 6, 7, 104, 20, kChildStyle},
        {200, "VornelleTSlider", "SpriteThumb,0,Whirlpool spacing (pixels),5-999", 117, 13, 105, 20,
         kChildStyle},
        {300, "EDIT", "", 228, 16, 20, 12, kEditStyle},
        {201, "VornelleTSlider", "SpriteThumb,0,Smear length (pixels),3-100", 117, 33, 105, 20, kChildStyle},
        {301, "EDIT", "", 228, 36, 20, 12, kEditStyle},
        {202, "VornelleTSlider", "SpriteThumb,0,Twist (\xb0),0-90", 117, 53, 105, 20, kChildStyle},
        {302, "EDIT", "", 228, 56, 20, 12, kEditStyle},
        {203, "VornelleTSlider", "SpriteThumb,0,Streak detail,0-100", 117, 74, 105, 20, kChildStyle},
        {303, "EDIT", "", 228, 77, 20, 12, kEditStyle},
        {400, "VornelleCheckBox", "Warp", 119, 92, 40, 20, kChildStyle},
        {401, "VornelleCheckBox", "Smooth", 119, 108, 40, 20, kChildStyle},
        {1, "VornelleShadButt", "OKButton", 257, 8, 35, 26, kTabStopStyle},
        {2, "VornelleShadButt", "CancelButton", 255, 36, 42, 24, kChildStyle},
        {101, "VornelleShadButt", "NewButton", 65, 128, 22, 28, kChildStyle},
        {102, "VornelleShadButt", "DeleteButton", 85, 125, 24, 31, kChildStyle},
        {999, "VornelleShadButt", "Zeltra", 257, 108, 39, 43, kChildStyle},
    },
};

// One factory preset in two forms: the text stored under its name, and the record that text should
// parse to. The text lists the record's fields in order, leaving out the leading one, which is 0
// here and not compared.
struct Preset {
    const char* name;
    const char* text;
    SwirlParams record;
};
// The order matters. The string table test walks these rows in step with the resource ids, row 0
// is what the dialog opens with when no settings exist, and row 16 is the last one chosen in
// ChoosingAFactoryPresetSetsEveryControl.
const Preset kPresets[] = {
    {"Typical", "30, 15, 70, 40, 1, 1", {0, 30, 15, 70, 40, 1, 1}},
    {"Rings", "40, 9, 90, 60, 1, 1", {0, 40, 9, 90, 60, 1, 1}},
    {"Fountains", "40, 9, 0, 60, 1, 0", {0, 40, 9, 0, 60, 1, 0}},
    {"Crystallize", "12, 9, 0, 60, 1, 0", {0, 12, 9, 0, 60, 1, 0}},
    {"Brush Strokes", "80, 15, 45, 30, 1, 0", {0, 80, 15, 45, 30, 1, 0}},
    {"Super Warpo", "40, 25, 45, 0, 1, 1", {0, 40, 25, 45, 0, 1, 1}},
    {"Smudger", "40, 15, 45, 10, 0, 1", {0, 40, 15, 45, 10, 0, 1}},
    {"Iron filings", "50, 5, 22, 100, 1, 1", {0, 50, 5, 22, 100, 1, 1}},
    {"Little bubbles", "16, 10, 90, 100, 0, 1", {0, 16, 10, 90, 100, 0, 1}},
    {"Medium bubbles", "76, 10, 90, 100, 0, 1", {0, 76, 10, 90, 100, 0, 1}},
    {"Large bubbles", "204, 15, 90, 100, 0, 1", {0, 204, 15, 90, 100, 0, 1}},
    {"Hair", "999, 20, 25, 100, 0, 1", {0, 999, 20, 25, 100, 0, 1}},
    {"Little crystals", "10, 15, 25, 62, 1, 1", {0, 10, 15, 25, 62, 1, 1}},
    {"Big crystals", "30, 48, 0, 62, 1, 1", {0, 30, 48, 0, 62, 1, 1}},
    {"Warp on", "45, 12, 54, 0, 1, 1", {0, 45, 12, 54, 0, 1, 1}},
    {"Warp off", "45, 12, 54, 0, 0, 1", {0, 45, 12, 54, 0, 0, 1}},
    {"Munge-o-matic", "10, 6, 25, 62, 1, 0", {0, 10, 6, 25, 62, 1, 0}},
};
// The string table's entries 1008 to 1010 end at their first NUL: no preset.
constexpr int kFirstSkipped = 1008, kLastSkipped = 1010, kLastString = 1019;

// Compares everything after the first four bytes, so the record's leading field may differ. The
// comparison is bytewise: a new field is covered without a change here, but padding between fields
// would be compared too.
bool SameFields(const SwirlParams& a, const SwirlParams& b)
{
    return std::memcmp(reinterpret_cast<const char*>(&a) + 4, reinterpret_cast<const char*>(&b) + 4,
                       sizeof a - 4) == 0;
}

// Prints the fields in the order and spacing of Preset::text, such as "30, 15, 70, 40, 1, 1", so a
// failure message can be held directly against the table above.
std::string Describe(const SwirlParams& p)
{
    return std::to_string(p.whirlpoolSpacing) + ", " + std::to_string(p.smearLength) + ", " +
        std::to_string(p.twist) + ", " + std::to_string(p.streakDetail) + ", " + std::to_string(p.warp) +
        ", " + std::to_string(p.smooth);
}

// Answers true or false instead of failing the test, so it can serve as a script step of its own
// or inside Expect. A slider and its edit box must both agree with the record, which catches one
// being updated without the other.
bool ControlsShow(const SwirlParams& p)
{
    HWND d = SetupBox();
    // The order follows the control ids: the loop reaches each slider and edit box by adding i to
    // the id of the spacing one, so those ids must stay consecutive and in this order.
    const int values[] = {p.whirlpoolSpacing, p.smearLength, p.twist, p.streakDetail};
    for (int i = 0; i < 4; ++i)
        if (SliderValue(kSwirlSpacingSlider + i) != values[i] ||
            ItemText(d, kSwirlSpacingEdit + i) != std::to_string(values[i]))
            return false;
    return Ticked(kSwirlWarpBox) == p.warp && Ticked(kSwirlSmoothBox) == p.smooth;
}

// The dialog's run and RenderedWith both use this selection. Their pictures could not be compared
// pixel for pixel if the two differed.
Selection Box()
{
    return RectangleSelection(20, 20, 140, 100);
}

// Runs the plugin with its dialog through the base fixture and adds what the Swirl tests share: a
// source scene, a fixed selection, a leak check and a render without the dialog to compare with.
class SwirlDialog : public FilterDialogRun {
protected:
    SwirlDialog() : FilterDialogRun({ZT_SWIRL_PLUGIN, kSection, kSwirlSetupCaption, ZT_TS_SCRATCH}) {}
    void SetUp() override
    {
        // The base goes first, so that the scene assigned next is the image the test starts from.
        FilterDialogRun::SetUp();
        image = SceneImage();
    }

    SwirlParams Params() const { return RecordAs<SwirlParams>(); }

    // Hides the base's Run, so each test here gets the same selection and the check for leaked
    // global blocks. That check does not stop the test; the outcome is still returned for further
    // checks.
    RunOutcome Run(std::vector<DialogScript::Step> steps)
    {
        RunOutcome outcome = FilterDialogRun::Run(std::move(steps), Box());
        EXPECT_EQ(outcome.leakedGlobalBlocks, 0);
        return outcome;
    }

    // The image a run without the dialog makes from `record`, over the test's source.
    Image RenderedWith(const SwirlParams& record)
    {
        MemHandle block = NewHostParameterBlock(&record, sizeof record);
        // Works on a copy, so the source stays unchanged for the next render or the next case.
        Image out = before;
        RunOptions plain;
        // The block is passed by address, and the handle is released from the same variable once
        // the filter has returned.
        RunOutcome outcome = RunFilter(entry, out, Box(), plain, &block);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.leakedBuffers, 0);
        FreeHostParameterBlock(block);
        return out;
    }

    PreviewWatch preview;
};

TEST_F(SwirlDialog, TheTemplateHoldsEveryControlWithItsExactStrings)
{
    ExpectTemplate(ModuleSetupTemplate(module), kSwirlTemplate);
}

TEST_F(SwirlDialog, OpensWithEveryControlInPlaceShowingTypicalAsItsGoldenPicture)
{
    // Waiting for the first render puts the finished preview on the screen before the picture is
    // compared with the golden one.
    std::vector<DialogScript::Step> steps = preview.FirstRender();
    steps.push_back(Expect([] { return ControlsShow(kPresets[0].record); }, "Typical shown"));
    steps.push_back(Expect([] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Typical"; },
                           "Typical chosen"));
    // Returns true whatever the checks find, so a mismatch is reported once and the script still
    // goes on to Cancel and closes the dialog.
    steps.push_back([] {
        ExpectItemsPlaced(SetupBox(), kSwirlTemplate);
        EXPECT_EQ(DifferenceFromGolden(SetupBox(), "swirl_dialog"), 0);
        return true;
    });
    steps.push_back(Click(IDCANCEL));
    Run(steps);
}

TEST_F(SwirlDialog, SeventeenFactoryPresetsReachTheSettingsFileAndNothingOfTheCutStrings)
{
    // OK is pressed with no control touched, so the record and the settings file show what merely
    // opening and accepting the dialog produces.
    std::vector<DialogScript::Step> steps = preview.FirstRender();
    steps.push_back(Click(IDOK));
    Run(steps);
    for (const Preset& p : kPresets)
        EXPECT_EQ(SettingsValue(p.name), p.text) << p.name;
    // The value is a tilde followed by the name of the preset in use.
    EXPECT_EQ(SettingsValue("Last Used"), "~Typical");
    EXPECT_TRUE(SameFields(Params(), kPresets[0].record)) << Describe(Params());
    // Every key of the section is a factory preset or "Last Used".
    char keys[4096] = {};
    // With a null key name the call returns the names of all keys in the section, each ended by a
    // NUL, with one more NUL after the last. The loop below steps from name to name until it meets
    // that empty one.
    const int n = GetPrivateProfileString(kSection, nullptr, "", keys, sizeof keys, "Vornell2.INI");
    int count = 0;
    for (const char* k = keys; k < keys + n && *k; k += std::strlen(k) + 1)
        ++count;
    // Seventeen presets and "Last Used" make 18 keys. A key made from one of the cut strings would
    // raise the count.
    EXPECT_EQ(count, static_cast<int>(std::size(kPresets)) + 1);
    // The string table: the presets in order, the three cut strings between them, nothing after.
    const Preset* next = kPresets;
    // Runs one id past the last string, to 1020, where LoadString must return 0. The cut strings
    // read as multiples of 45: 1008 gives "0", 1009 gives "45" and 1010 gives "90".
    for (int id = kFirstFactoryPreset; id <= kLastString + 1; ++id) {
        char text[256] = {};
        const int length = LoadString(module, static_cast<UINT>(id), text, sizeof text);
        if (id > kLastString)
            EXPECT_EQ(length, 0);
        else if (id >= kFirstSkipped && id <= kLastSkipped)
            EXPECT_EQ(std::string(text), std::to_string((id - kFirstSkipped) * 45)) << id;
        else {
            // The row pointer advances only on ids that hold a preset, so the three skipped ids do
            // not put the table out of step.
            EXPECT_EQ(std::string(text), std::string(next->name) + "=" + next->text) << id;
            ++next;
        }
    }
}

// Each case opens the dialog on Typical, changes one control and presses OK. The record must
// differ from Typical in that one field, and the picture must be the one that record renders.
TEST_F(SwirlDialog, EachControlChangesTheRecordTheRenderReceives)
{
    // The steps in act end with a check that the paired control has followed, or that the box is
    // cleared, so OK is not pressed before the change has arrived.
    struct Case {
        const char* what;
        std::vector<DialogScript::Step> act;
        SwirlParams want;
    };
    const std::vector<Case> cases = {
        {"spacing slider to its left end",
         {SliderToMinimum(kSwirlSpacingSlider), EditShows(kSwirlSpacingEdit, "5")},
         {0, 5, 15, 70, 40, 1, 1}},
        {"smear slider to its left end",
         {SliderToMinimum(kSwirlSmearSlider), EditShows(kSwirlSmearEdit, "3")},
         {0, 30, 3, 70, 40, 1, 1}},
        {"twist slider to its left end",
         {SliderToMinimum(kSwirlTwistSlider), EditShows(kSwirlTwistEdit, "0")},
         {0, 30, 15, 0, 40, 1, 1}},
        {"streak slider to its left end",
         {SliderToMinimum(kSwirlStreakSlider), EditShows(kSwirlStreakEdit, "0")},
         {0, 30, 15, 70, 0, 1, 1}},
        {"spacing typed",
         {TypeInto(kSwirlSpacingEdit, "250"), [] { return SliderValue(kSwirlSpacingSlider) == 250; }},
         {0, 250, 15, 70, 40, 1, 1}},
        {"smear typed",
         {TypeInto(kSwirlSmearEdit, "50"), [] { return SliderValue(kSwirlSmearSlider) == 50; }},
         {0, 30, 50, 70, 40, 1, 1}},
        {"twist typed",
         {TypeInto(kSwirlTwistEdit, "45"), [] { return SliderValue(kSwirlTwistSlider) == 45; }},
         {0, 30, 15, 45, 40, 1, 1}},
        {"streak typed",
         {TypeInto(kSwirlStreakEdit, "80"), [] { return SliderValue(kSwirlStreakSlider) == 80; }},
         {0, 30, 15, 70, 80, 1, 1}},
        {"Warp cleared",
         {Click(kSwirlWarpBox), [] { return Ticked(kSwirlWarpBox) == 0; }},
         {0, 30, 15, 70, 40, 0, 1}},
        {"Smooth cleared",
         {Click(kSwirlSmoothBox), [] { return Ticked(kSwirlSmoothBox) == 0; }},
         {0, 30, 15, 70, 40, 1, 0}},
    };
    const Image typical = RenderedWith(kPresets[0].record);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its rendered picture in image, so the source is put back before
        // the filter runs again.
        image = before;
        std::vector<DialogScript::Step> steps = preview.FirstRender();
        steps.insert(steps.end(), c.act.begin(), c.act.end());
        steps.push_back(Click(IDOK));
        RunOutcome outcome = Run(steps);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_TRUE(SameFields(Params(), c.want)) << Describe(Params());
        const Image fromDialog = image;
        // The two checks need each other. Equality shows that the render received the record that
        // was saved; the difference from Typical shows that the control really affected the
        // picture.
        EXPECT_TRUE(fromDialog.pixels == RenderedWith(Params()).pixels);
        EXPECT_FALSE(fromDialog.pixels == typical.pixels);
        // Empties the settings, or the next case would open with this case's values as "Last Used"
        // instead of Typical.
        WriteSettingsText("");
    }
}

TEST_F(SwirlDialog, ChoosingAFactoryPresetSetsEveryControl)
{
    // Two openings, so that each script stays well inside its time limit.
    for (std::size_t first : {std::size_t {1}, std::size_t {9}}) {
        std::vector<DialogScript::Step> steps = preview.FirstRender();
        // The first opening covers rows 1 to 8 and the second rows 9 to 16. Row 0 is left out
        // because the dialog already opens on it.
        for (std::size_t i = first; i < std::min(first + 8, std::size(kPresets)); ++i) {
            // The step keeps a pointer into the static table, which is still valid when the script
            // runs after this loop has ended.
            const Preset* p = &kPresets[i];
            steps.push_back(ChoosePreset(p->name));
            steps.push_back([p] { return ControlsShow(p->record); });
            steps.push_back(Pause(600));
        }
        steps.push_back(Click(IDOK));
        EXPECT_EQ(Run(steps).result, 0);
    }
    EXPECT_TRUE(SameFields(Params(), kPresets[16].record)) << Describe(Params());
    EXPECT_EQ(SettingsValue("Last Used"), "~Munge-o-matic");
}

// The travel is not linear. A linear spacing slider from 5 to 999 would show about 750 at 75
// percent, where this one shows 100; smear from 3 to 100 would show about 76, where this one shows
// 30.
TEST_F(SwirlDialog, ThreeQuartersOfTheSpacingAndSmearSlidersTravelCoverTheSmallValues)
{
    const int thumb = ThumbWidth(ZT_SWIRL_PLUGIN);
    // The thumb's width goes into working out where to click, so without a real width the points
    // below would mean nothing.
    ASSERT_GT(thumb, 0);
    std::vector<DialogScript::Step> steps = preview.FirstRender();
    struct Point {
        int slider, edit, percent;
        const char* shows;
    };
    for (Point p : {Point {kSwirlSpacingSlider, kSwirlSpacingEdit, 75, "100"},
                    Point {kSwirlSpacingSlider, kSwirlSpacingEdit, 100, "999"},
                    Point {kSwirlSmearSlider, kSwirlSmearEdit, 75, "30"},
                    Point {kSwirlSmearSlider, kSwirlSmearEdit, 0, "3"}}) {
        // Captures the point by value, because the loop variable is gone by the time the script
        // runs the step.
        steps.push_back([thumb, p] {
            HWND slider = GetDlgItem(SetupBox(), p.slider);
            RECT r;
            GetClientRect(slider, &r);
            ZtTestClickWindow(slider, TrackPointAt(slider, thumb, p.percent), r.bottom / 2, ZT_BUTTON_LEFT);
            return true;
        });
        steps.push_back(EditShows(p.edit, p.shows));
    }
    steps.push_back(Click(IDCANCEL));
    Run(steps);
}

TEST_F(SwirlDialog, EitherCheckBoxRefreshesThePreview)
{
    std::vector<DialogScript::Step> steps = preview.FirstRender();
    for (int box : {kSwirlWarpBox, kSwirlSmoothBox}) {
        // The mark has to come before the click, as Changed looks for a preview that differs from
        // the marked one. The boxes are cleared one after the other, so the record ends with both
        // at 0.
        steps.push_back(preview.Mark());
        steps.push_back(Click(box));
        steps.push_back(preview.Changed());
    }
    steps.push_back(Click(IDOK));
    Run(steps);
    EXPECT_TRUE(SameFields(Params(), {0, 30, 15, 70, 40, 0, 0})) << Describe(Params());
}

TEST_F(SwirlDialog, TheLogoOpensTheAboutBoxNamingTheFilter)
{
    std::vector<DialogScript::Step> steps = preview.FirstRender();
    // The About box is the active window while it is open, which is how its name item is found. It
    // has to be gone before Cancel is clicked in the setup dialog beneath it.
    for (DialogScript::Step s :
         {Click(kSetupLogoButton), WaitFor("About Zeltramor Swirl"),
          Expect([] { return ItemText(GetActiveWindow(), 20002) == "Swirl"; }, "the name"), Type("\n"),
          WaitGone("About Zeltramor Swirl"), Click(IDCANCEL)})
        steps.push_back(s);
    Run(steps);
}

TEST_F(SwirlDialog, AHostileSettingsFileOpensWithClampedControls)
{
    // Far more digits than an integer can hold, so the parse has to cope with overflow as well as
    // with values out of range.
    const std::string huge(5000, '9');
    WriteSettingsText("[Swirl]\r\nTypical=" + huge + ", " + huge + ", -" + huge + ", " + huge +
                      ", 7, -7\r\nEmpty=\r\nLast Used=" + std::string(4000, ',') + "\r\n");
    std::vector<DialogScript::Step> steps = preview.FirstRender();
    // "Last Used" holds a text of no fields: the parse defaults.
    steps.push_back(Expect([] { return ControlsShow({0, 20, 9, 70, 60, 1, 0}); }, "Last Used's defaults"));
    steps.push_back(ChoosePreset("Typical"));
    // The stored preset, held to each control's range: the huge spacing becomes 999, smear 100,
    // the negative twist 0 and streak detail 100. For the check boxes, 7 becomes 1 and -7 becomes
    // 0.
    steps.push_back([] { return ControlsShow({0, 999, 100, 0, 100, 1, 0}); });
    steps.push_back(Click(IDOK));
    EXPECT_EQ(Run(steps).result, 0);
    // OK writes the clamped values, so the numbers in the file do not reach the record as they
    // stood.
    EXPECT_TRUE(SameFields(Params(), {0, 999, 100, 0, 100, 1, 0})) << Describe(Params());
}

// The textured frame's variant from its window text: 0 dark, 1 the dialog's own background
// showing through, 2 bright; other numbers are held to those.
TEST_F(SwirlDialog, TheTexturedFrameShowsTheVariantItsTextNames)
{
    // Position and size of the test frame in the dialog's client pixels. The background is sampled
    // at the same place, so the two can be compared pixel by pixel.
    constexpr int kX = 8, kY = 205, kW = 60, kH = 36;
    struct Inside {
        std::vector<std::uint32_t> pixels;
        long long brightness = 0;
    };
    // Reads the screen two pixels in from each side, which keeps the frame's edge out of the
    // sample: 56 by 32 pixels for a frame of 60 by 36. Brightness is the sum of the three colour
    // channels over all of them.
    auto insideOf = [](HWND dialog) {
        POINT at {kX + 2, kY + 2};
        ClientToScreen(dialog, &at);
        Inside in;
        for (int y = 0; y < kH - 4; ++y)
            for (int x = 0; x < kW - 4; ++x) {
                const std::uint32_t p = ZtScreenPixel(at.x + x, at.y + y) & 0xFFFFFF;
                in.pixels.push_back(p);
                in.brightness += (p >> 16) + ((p >> 8) & 255) + (p & 255);
            }
        return in;
    };
    std::map<std::string, Inside> shown;
    Inside background;
    std::vector<DialogScript::Step> steps = preview.FirstRender();
    // Captures by reference, which works because Run finishes the script before this function's
    // locals go away.
    steps.push_back([&] {
        ZtTestPumpUntilIdle();
        // Sampled before any frame exists, as the reference the variants are compared with.
        background = insideOf(SetupBox());
        for (const char* text : {"2", "7", "-3", "0", "1", "", "x"}) {
            HWND frame = CreateWindow("VornelleTexFrame", text, WS_CHILD | WS_VISIBLE, kX, kY, kW, kH,
                                      SetupBox(), 0, module, nullptr);
            EXPECT_NE(frame, 0) << text;
            ZtTestPumpUntilIdle();
            shown[text] = insideOf(SetupBox());
            // The frame is removed and the dialog repainted before the next one is made. Otherwise
            // variant 1, which lets the dialog show through, could show what an earlier frame had
            // painted.
            DestroyWindow(frame);
            InvalidateRect(SetupBox(), nullptr, TRUE);
            ZtTestPumpUntilIdle();
        }
        return true;
    });
    steps.push_back(Click(IDCANCEL));
    Run(steps);
    // Must stop the test on failure: indexing a map with a missing key creates an empty entry, and
    // two empty entries would compare as equal below.
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_TRUE(shown["1"].pixels == background.pixels) << "normal: the dialog's texture shows through";
    EXPECT_TRUE(shown["7"].pixels == shown["2"].pixels) << "7 is held to bright";
    EXPECT_TRUE(shown["-3"].pixels == shown["0"].pixels) << "-3 is held to dark";
    EXPECT_TRUE(shown[""].pixels == shown["0"].pixels) << "no digits: dark";
    EXPECT_TRUE(shown["x"].pixels == shown["0"].pixels) << "no digits: dark";
    EXPECT_GT(shown["2"].brightness, background.brightness);
    EXPECT_LT(shown["0"].brightness, background.brightness);
}

}  // namespace
