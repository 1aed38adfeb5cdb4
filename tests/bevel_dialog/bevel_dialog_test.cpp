// The settings dialogs of Carve, Inner bevel and Outer bevel as a person meets them: each filter
// run as the host runs it, its dialog up on the headless screen and a script acting in it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "bevel_dialog.h"
#include "bevel_dialog_cases.h"
#include "bevel_dialog_steps.h"
#include "bevel_presets.h"
#include "dialog/dlg_template.h"
#include "filter_dialog_run.h"
#include "golden.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "png_io.h"
#include "rectangle_selection.h"
#include "ui/controls/film_strip.h"
#include "ui/controls/light.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/slider.h"
#include "ui/dialog/presets.h"
#include "zt/dialog_driver.h"
#include "zt/display.h"
#include "zt/test_driver.h"

namespace {

FilterDialogModule ModuleOf(const BevelFilter& f)
{
    return {f.plugin, f.section, f.caption, ZT_BEVEL_DIALOG_SCRATCH};
}

// Copies a resource out of the module so that the block can be released before returning. The
// result is empty when the resource can't be found, loaded or locked.
std::vector<BYTE> ResourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    std::vector<BYTE> bytes;
    HRSRC found = FindResource(module, name, type);
    HGLOBAL data = found ? LoadResource(module, found) : 0;
    const BYTE* p = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    if (p) {
        bytes.assign(p, p + SizeofResource(module, found));
        UnlockResource(data);
    }
    if (data)
        FreeResource(data);
    return bytes;
}

// Runs each test body once for each filter, the parameter being a pointer to its table. SetUp
// makes the scene, RunAsHost puts it through the filter with the dialog up and a script acting in
// it, and RecordLeft then reads the settings the run left. RenderedWith repeats the render without
// a dialog, for comparison.
class BevelDialog : public FilterDialogRun, public ::testing::WithParamInterface<const BevelFilter*> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() can be used
    // this early.
    BevelDialog() : FilterDialogRun(ModuleOf(*GetParam())) {}
    const BevelFilter& Filter() const { return *GetParam(); }

    void SetUp() override
    {
        FilterDialogRun::SetUp();
        // The host the interface was written for, with its main window and menu commands.
        std::string error;
        // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body.
        ASSERT_TRUE(SelectHostKind("0", error)) << error;
        SetHostFilterMenuName(Filter().menuName);  // where Outer bevel finds its command to run again
        // A scene the bevel shows on: shaded bands, the selection a rectangle inside it.
        image.width = 160;
        image.height = 120;
        // Three bytes for each pixel, row after row without padding.
        image.pixels.assign(static_cast<size_t>(160 * 120 * 3), 0);
        // Bands 16 pixels wide differ by 40, channels by 30, and the rows add up to 29 going down.
        // Pixel (16, 4) in channel 1 is 90 + 40 + 30 + 1 = 161. The values run from 90 to 219, so
        // none overflows a byte and there is room to darken and to brighten.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                for (int c = 0; c < 3; ++c)
                    image.pixels[static_cast<size_t>((y * 160 + x) * 3 + c)] =
                        static_cast<uint8_t>(90 + (x / 16 % 2) * 40 + c * 30 + y / 4);
        before = image;
        selection = RectangleSelection(30, 24, 130, 96);
    }

    // The run as the host carries it out: Outer bevel's second pass follows its first, as the
    // host runs the commands the filter posts.
    RunOutcome RunAsHost(std::vector<DialogScript::Step> steps)
    {
        RunOptions options;
        options.dialog = true;
        // The source of a run is what the last one left in image, so a second run in the same test
        // filters the result of the first. RenderedWith reads before as well and so gets the
        // source of the latest run.
        before = image;
        // A copy, so that the selection made in SetUp is still the same for a later run or for
        // RenderedWith.
        Selection chosen = selection;
        RunOutcome outcome;
        {
            // The script has to exist before the run starts, because its steps act while the
            // dialog is up inside RunFilterAsHost.
            DialogScript script(std::move(steps), 30000);
            outcome = RunFilterAsHost(entry, before, image, chosen, options, &params);
            // The filter may return before the script has marked its last step done. This gives it
            // up to 1000 rounds with a pause of a millisecond each, dispatching messages
            // meanwhile, and stops as soon as it has finished.
            for (int i = 0; i < 1000 && !script.Finished(); ++i) {
                MSG msg;
                while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                    DispatchMessage(&msg);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Read inside the braces, as the script is destroyed where they close.
            scriptFinished = script.Finished() && !script.TimedOut();
        }
        // These checks follow each run with a dialog, so a test whose steps never ran fails here
        // even if its own results look right. They are EXPECT and not ASSERT because ASSERT can't
        // be used in a function that returns a value.
        EXPECT_TRUE(scriptFinished);
        EXPECT_EQ(outcome.leakedBuffers, 0);
        EXPECT_EQ(outcome.leakedGlobalBlocks, 0);
        EXPECT_EQ(SetupBox(), 0);
        return outcome;
    }

    // The same filter over the same source with this record and no dialog.
    Image RenderedWith(const BevelParams& record)
    {
        BevelParams fresh = record;
        fresh.head = 0;  // a host's block before any run
        // A block of its own, passed in place of params, so the record that RecordLeft reads is
        // not touched by this run.
        MemHandle block = NewHostParameterBlock(&fresh, sizeof fresh);
        Image out;
        Selection chosen = selection;
        // Default options leave the dialog off, and the output goes to a separate image, so the
        // result of the dialog run stays there to compare with.
        RunOutcome outcome = RunFilterAsHost(entry, before, out, chosen, RunOptions {}, &block);
        EXPECT_EQ(outcome.result, 0);
        FreeHostParameterBlock(block);
        return out;
    }

    BevelParams RecordLeft() const { return RecordAs<BevelParams>(); }

    // The first preset of each filter's list, which therefore can't be empty.
    const BevelParams& Typical() const { return Filter().presets->front().record; }

    Selection selection;
};

// The preview the dialog shows once the first render has replaced the unfiltered view.
struct RenderedPreview {
    const PixelBuffer* first = nullptr;
    DialogScript::Step Shown()
    {
        // The first call that finds a preview notes its address; the step is done once a different
        // buffer is shown. Addresses are compared and not pixels. The step holds a pointer to this
        // object, which has to outlive the script.
        return [this] {
            if (!first)
                first = ShownPreview();
            return first && ShownPreview() && ShownPreview() != first;
        };
    }
};

// Reads the template from the module's resources without opening the dialog, so positions are
// compared in dialog units, before conversion to pixels.
TEST_P(BevelDialog, TheTemplateHoldsEveryControlWithItsExactText)
{
    std::vector<BYTE> bytes = ResourceBytes(module, "SETUP", RT_DIALOG);
    zt::dialog::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(zt::dialog::ParseDialogTemplate(bytes.data(), bytes.size(), t, &error)) << error;
    ExpectTemplateFrame(t, {Filter().caption, kSetupStyle, 9, 34, 319, Filter().cy});
    ExpectTemplateItems(t.items, Filter().items);
}

TEST_P(BevelDialog, TheStringTableHoldsTheFactoryPresetsAndTheirTextsReadAsTheTableGives)
{
    const std::vector<FactoryPreset>& presets = *Filter().presets;
    // Presets have consecutive string ids in the order of the list: the first is at
    // kFirstFactoryPreset, the second one above it.
    UINT id = kFirstFactoryPreset;
    for (const FactoryPreset& preset : presets) {
        SCOPED_TRACE(preset.name);
        char text[kPresetTextBuffer + 1] = {};
        ASSERT_GT(LoadString(module, id++, text, sizeof text), 0);
        // A string holds the name, an equals sign and the values. Splitting at the last sign
        // leaves one inside the name alone.
        char* equals = std::strrchr(text, '=');
        ASSERT_NE(equals, nullptr);
        *equals = '\0';
        EXPECT_STREQ(text, preset.name);
        // Starts from the default record, so a field that the filter's text does not carry keeps
        // its default and can still match the preset.
        BevelParams read = kBevelDefaultRecord;
        (Filter().carve ? CarveParseParams : BevelParseParams)(equals + 1, &read);
        EXPECT_TRUE(SameFields(read, preset.record)) << Describe(read);
    }
    // After the loop, id is one past the last preset, and LoadString returns 0 for an id with no
    // string.
    char after[8] = {};
    EXPECT_EQ(LoadString(module, id, after, sizeof after), 0) << "the table ends after the last preset";
}

TEST_P(BevelDialog, TheDialogShowsEveryControlWhereTheTemplatePutsIt)
{
    RenderedPreview preview;
    std::string misplaced;
    int goldenDifference = -2;  // -2: the step never ran
    RunAsHost({
        preview.Shown(),
        [&] {
            // Lets pending messages run out first, so that the controls are measured and drawn in
            // their settled state.
            ZtTestPumpUntilIdle();
            HWND dialog = SetupBox();
            for (const TemplateItem& want : Filter().items) {
                // Each item by its id, or (unnamed) by its class and place among its siblings.
                const int x = zt::dialog::DluToPixelsX(want.x), y = zt::dialog::DluToPixelsY(want.y);
                // The expected place in pixels, relative to the dialog's client area.
                RECT expected;
                SetRect(&expected, x, y, x + zt::dialog::DluToPixelsX(want.cx),
                        y + zt::dialog::DluToPixelsY(want.cy));
                bool found = false;
                // A child with the right id and class in the wrong place does not end the search.
                // Carve's two frames share both, so the second is found only by going on past the
                // first.
                for (HWND child = GetWindow(dialog, GW_CHILD); child && !found;
                     child = GetWindow(child, GW_HWNDNEXT)) {
                    char className[64] = {};
                    GetClassName(child, className, sizeof className);
                    // The cast to WORD makes a control id of -1 equal kUnnamed, 65535. Window
                    // class names ignore case, hence strcasecmp.
                    if (static_cast<WORD>(GetDlgCtrlID(child)) != want.id ||
                        strcasecmp(className, want.className) != 0 || !IsWindowVisible(child))
                        continue;
                    RECT r;
                    GetWindowRect(child, &r);
                    // GetWindowRect answers in screen coordinates; taking away the client area's
                    // origin makes them comparable with expected.
                    POINT origin {0, 0};
                    ClientToScreen(dialog, &origin);
                    OffsetRect(&r, -origin.x, -origin.y);
                    if (std::string(want.className) == "VornelleShadButt") {
                        // Shadow buttons fit themselves around their bitmap, centred on their place.
                        POINT centre {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                        // Only the centre is checked, so a shadow button's size may differ from
                        // the template's.
                        found = PtInRect(&expected, centre);
                    } else {
                        found = EqualRect(&r, &expected);
                    }
                }
                if (!found)
                    misplaced +=
                        std::string(" ") + want.className + "/" + std::to_string(want.id) + "/" + want.text;
            }
            return true;
        },
        [&] {
            // The dialog alone, as a person sees it with the first preview drawn.
            RECT r;
            // The whole window, caption and border included. This step comes after the wait for a
            // rendered preview, since the picture contains it.
            GetWindowRect(SetupBox(), &r);
            const std::string golden =
                std::string(ZT_BEVEL_DIALOG_GOLDENS) + "/" + Filter().label + "_dialog.png";
            const std::string shot = scratch + "/" + Filter().label + "_dialog.png";
            goldenDifference = ScreenAreaAgainstGolden(r, shot, golden);
            return true;
        },
        Click(IDCANCEL),
    });
    EXPECT_EQ(misplaced, "");
    EXPECT_EQ(goldenDifference, 0) << "against " << ZT_BEVEL_DIALOG_GOLDENS << "/" << Filter().label
                                   << "_dialog.png (-1: no golden of the dialog's size, -2: not compared)";
}

TEST_P(BevelDialog, WhileTheDialogIsUpTheModuleHasItsControlClassesAndNoOthers)
{
    // VornelleSlider, VornelleMyButt and VornelleMText appear in none of the three templates, yet
    // the module has to register them as well.
    const char* const registered[] = {"VornelleSlider",   "VornelleMyButt",    "VornellePreview",
                                      "VornellePickList", "VornelleFilmStrip", "VornelleTexDlg",
                                      "VornelleFrame",    "VornelleShadButt",  "VornelleTSlider",
                                      "VornelleLight",    "VornelleText",      "VornelleMText"};
    const char* const absent[] = {"VornelleCheckBox", "VornelleColorShow", "VornelleCircle",
                                  "VornelleTFrame"};
    std::string wrong;
    // If the second step never ran, wrong would stay empty and look like success; the check in
    // RunAsHost that the script finished rules that out.
    RunAsHost({[] { return SetupBox() != 0; },
               [&] {
                   WNDCLASS wc;
                   for (const char* name : registered)
                       if (!GetClassInfo(module, name, &wc))
                           wrong += std::string(" missing ") + name;
                   for (const char* name : absent)
                       if (GetClassInfo(module, name, &wc))
                           wrong += std::string(" also ") + name;
                   return true;
               },
               Click(IDCANCEL)});
    EXPECT_EQ(wrong, "");
    WNDCLASS wc;
    EXPECT_FALSE(GetClassInfo(module, "VornelleLight", &wc)) << "unregistered with the last release";
}

// The light picker's sphere previews the highlight that the brightness and sharpness edit boxes
// (fed by their sliders) hold.
TEST_P(BevelDialog, TheHighlightEditBoxesFeedTheLightPickersSphere)
{
    // Reads the picker's area pixel by pixel from the screen, so the vectors compared below hold
    // what was really drawn. Callers let the dialog go idle first, or they could read the picture
    // from before the change.
    auto sphere = [] {
        HWND light = GetDlgItem(SetupBox(), kBevelLightPicker);
        RECT r;
        GetWindowRect(light, &r);
        std::vector<std::uint32_t> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(ZtScreenPixel(x, y));
        return pixels;
    };
    // Brightness goes to 0 for dull. For sharp it has to be raised again along with the sharpness,
    // because at brightness 0 there is no highlight for the sharpness to shape.
    std::vector<std::uint32_t> atTypical, dull, sharp;
    RunAsHost({[] { return SetupBox() != 0 && ShownPreview() != nullptr; },
               [&] {
                   ZtTestPumpUntilIdle();
                   atTypical = sphere();
                   return true;
               },
               TypeInto(kBevelBrightnessSlider + kSliderEditOffset, "0"),
               [&] {
                   ZtTestPumpUntilIdle();
                   dull = sphere();
                   return true;
               },
               TypeInto(kBevelSharpnessSlider + kSliderEditOffset, "100"),
               TypeInto(kBevelBrightnessSlider + kSliderEditOffset, "100"),
               [&] {
                   ZtTestPumpUntilIdle();
                   sharp = sphere();
                   return true;
               },
               Click(IDCANCEL)});
    // Had the steps not run, the vectors would be empty, so the comparisons stop here in that
    // case.
    ASSERT_FALSE(atTypical.empty());
    EXPECT_NE(dull, atTypical) << "brightness 0 takes the highlight away";
    EXPECT_NE(sharp, atTypical);
    EXPECT_NE(sharp, dull);
}

TEST_P(BevelDialog, TheFirstOpeningShowsTypicalWithEveryControlInStep)
{
    // Starts as a text that can't pass, so the check below also fails if the step never ran.
    std::string outOfStep = "not checked";
    BevelParams shown {};
    RunAsHost({[] { return SetupBox() != 0 && ShownPreview() != nullptr; },
               [&] {
                   shown = ShownSettings(SetupBox());
                   outOfStep = ControlsOutOfStep(SetupBox(), Filter().carve);
                   return true;
               },
               Click(IDOK)});
    EXPECT_TRUE(SameFields(shown, Typical())) << Describe(shown);
    EXPECT_EQ(outOfStep, "");
    // With an untouched preset, OK stores a tilde and the preset's name. Once controls have been
    // changed, the values themselves are stored, as the next test checks.
    EXPECT_EQ(SettingsValue("Last Used"), "~Typical");
    EXPECT_TRUE(SameFields(RecordLeft(), Typical())) << Describe(RecordLeft());
}

// Every control moved as a person moves it, then OK: the record holds what the controls
// showed, every field differs from the preset it started from, and the render used it.
TEST_P(BevelDialog, EachControlChangesTheRecordTheRenderReceives)
{
    // The angle is typed after the click on the sphere, because the picker holds both direction
    // and angle and the click would otherwise replace the typed 30.
    std::vector<DialogScript::Step> steps {
        [] { return SetupBox() != 0 && ShownPreview() != nullptr; },
        TypeInto(kBevelWidthSlider + kSliderEditOffset, "37"),
        ClickControl(kBevelShadowDepthSlider, 0.3),
        ClickControl(kBevelSmoothnessSlider, 0.7),
        ClickControl(kBevelBrightnessSlider, 0.4),
        ClickControl(kBevelSharpnessSlider, 0.85),
        ChooseDropoff(1),
        // On the sphere, below and right of its centre: light from the lower right.
        ClickControl(kBevelLightPicker, 0.7, 0.78),
        TypeInto(kBevelAngleEdit, "30"),
    };
    if (Filter().carve)
        steps.push_back(ClickControl(kBevelDarkenDeepSlider, 0.15));
    BevelParams shown {};
    std::string outOfStep = "not checked";
    // Reads the controls just before OK, so that the record can be compared with what was on show
    // when the dialog closed.
    steps.push_back([&] {
        shown = ShownSettings(SetupBox());
        outOfStep = ControlsOutOfStep(SetupBox(), Filter().carve);
        return true;
    });
    steps.push_back(Click(IDOK));
    RunOutcome outcome = RunAsHost(steps);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(outOfStep, "");
    const BevelParams left = RecordLeft();
    EXPECT_TRUE(SameFields(left, shown)) << Describe(left) << " against the controls' " << Describe(shown);
    const BevelParams& t = Typical();
    // The typed and chosen values are known exactly. Those set by clicking depend on how many
    // pixels a control covers, so for them it is only checked that they left the preset's value.
    EXPECT_EQ(left.width, 37);
    EXPECT_EQ(left.angle, 30);
    EXPECT_EQ(left.dropoff, 1);
    for (auto [field, name] : {std::pair {&BevelParams::shadowDepth, "shadow depth"},
                               {&BevelParams::smoothness, "smoothness"},
                               {&BevelParams::highlightBrightness, "brightness"},
                               {&BevelParams::highlightSharpness, "sharpness"},
                               {&BevelParams::direction, "direction"}})
        EXPECT_NE(left.*field, t.*field) << name << " unchanged";
    if (Filter().carve)
        EXPECT_NE(left.darkenDeep, t.darkenDeep);
    else
        EXPECT_EQ(left.darkenDeep, kBevelDefaultRecord.darkenDeep) << "not theirs to change";
    // What OK remembers is the same settings as text.
    char text[kPresetTextBuffer];
    (Filter().carve ? CarveFormatParams : BevelFormatParams)(&left, text, sizeof text);
    EXPECT_EQ(SettingsValue("Last Used"), text);
    // The render received exactly that record: a run without the dialog gives the same image.
    EXPECT_TRUE(image.pixels != before.pixels) << "the bevel drew nothing";
    // RenderedWith filters before, the source of the run just made, so the two images can be
    // compared pixel by pixel.
    EXPECT_TRUE(RenderedWith(left).pixels == image.pixels);
}

TEST_P(BevelDialog, ChoosingEachFactoryPresetSetsEveryControl)
{
    std::vector<DialogScript::Step> steps {[] { return SetupBox() != 0 && ShownPreview() != nullptr; }};
    std::vector<std::string> wrong;
    const std::vector<FactoryPreset>& presets = *Filter().presets;
    // From the last to the first, so that every choice changes the list's selection.
    for (auto p = presets.rbegin(); p != presets.rend(); ++p) {
        // Without the pause, the clicks for two choices in a row could count as one double click.
        steps.push_back(PastDoubleClickTime());
        steps.push_back(ChoosePreset(p->name));
        // The iterator is captured by value, since the loop has moved on and ended by the time the
        // step runs. The other captures are locals that outlive the run.
        steps.push_back([&, p] {
            HWND dialog = SetupBox();
            // Tried again until the list shows the new name; reading the controls earlier could
            // find the settings of the preset before.
            if (PickListCurrent(GetDlgItem(dialog, kPresetList)) != p->name)
                return false;
            const BevelParams shown = ShownSettings(dialog);
            const std::string outOfStep = ControlsOutOfStep(dialog, Filter().carve);
            // Notes the mismatch and goes on, so one run reports each preset that fails.
            if (!SameFields(shown, p->record) || !outOfStep.empty())
                wrong.push_back(std::string(p->name) + ": " + Describe(shown) + outOfStep);
            return true;
        });
    }
    // A preset change refreshes the preview, as any control change does.
    const PixelBuffer* beforeRefresh = nullptr;
    steps.push_back([&] {
        beforeRefresh = ShownPreview();
        return true;
    });
    steps.push_back([&] { return ShownPreview() != beforeRefresh; });
    steps.push_back(Click(IDCANCEL));
    RunOutcome outcome = RunAsHost(steps);
    EXPECT_EQ(outcome.result, kResultCancelled);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST_P(BevelDialog, HighlightSlidersReachZeroButZeroStoredAsTextReadsBackAsOne)
{
    RunAsHost({[] { return SetupBox() != 0 && ShownPreview() != nullptr; },
               SliderToMinimum(kBevelBrightnessSlider), SliderToMinimum(kBevelSharpnessSlider),
               [] {
                   return ItemText(SetupBox(), kBevelBrightnessSlider + kSliderEditOffset) == "0" &&
                       ItemText(SetupBox(), kBevelSharpnessSlider + kSliderEditOffset) == "0";
               },
               Click(IDOK)});
    // The record itself takes the 0. Only the text that OK stores and the next opening reads turns
    // it into 1.
    EXPECT_EQ(RecordLeft().highlightBrightness, 0);
    EXPECT_EQ(RecordLeft().highlightSharpness, 0);
    std::string shownNext;
    // The second run opens with what the first one stored, so its edit boxes show the values after
    // the way through the text.
    RunAsHost({[] { return SetupBox() != 0 && ShownPreview() != nullptr; },
               [&] {
                   shownNext = ItemText(SetupBox(), kBevelBrightnessSlider + kSliderEditOffset) + "/" +
                       ItemText(SetupBox(), kBevelSharpnessSlider + kSliderEditOffset);
                   return true;
               },
               Click(IDOK)});
    EXPECT_EQ(shownNext, "1/1");
    EXPECT_EQ(RecordLeft().highlightBrightness, 1);
}

// Whatever the settings file holds and whatever is typed, the controls and the record stay in
// their ranges and nothing is written past a buffer.
TEST_P(BevelDialog, AHostileSettingsFileAndWildTypingStayInRange)
{
    // 400 numbers that alternate, starting 999999999999, -999999999999, far more than a record has
    // fields.
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += (i % 2 ? "-" : "") + std::string(12, '9') + ", ";
    std::string huge(3000, '7');
    // Besides the overlong "Last Used", the section gets a key of 300 characters, two values of
    // 3000 digits, and an entry that shares the name of the factory preset Typical but has only
    // empty fields.
    WriteSettingsText("[" + std::string(Filter().section) + "]\r\nLast Used=" + longText + "\r\n" +
                      std::string(300, 'N') + "=" + huge + "\r\nodd=" + huge + "\r\nTypical=,,,,\r\n");
    BevelParams shownAtOpening {};
    RunOutcome outcome = RunAsHost({
        [] { return SetupBox() != 0 && ShownPreview() != nullptr; },
        [&] {
            shownAtOpening = ShownSettings(SetupBox());
            return true;
        },
        ChoosePreset("odd"),
        TypeInto(kBevelWidthSlider + kSliderEditOffset, "99999999999999999999999999999999999999"),
        TypeInto(kBevelDirectionEdit, "-999999999999999999999999"),
        TypeInto(kBevelAngleEdit, "abc"),
        TypeInto(kBevelShadowDepthSlider + kSliderEditOffset, "-7"),
        Click(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    // "Last Used" alternates 999999999999 and its negative: each field at one end of its range.
    const BevelParams want = Filter().carve ? BevelParams {0, 600, 0, 10, 0, 1, 100, 0, 90, 100}
                                            : BevelParams {0, 600, 0, 0, 3, 100, 1, 359, 0, 50};
    EXPECT_TRUE(SameFields(shownAtOpening, want)) << Describe(shownAtOpening);
    const BevelParams left = RecordLeft();
    // Clamping has to change nothing, which shows that each field was already in its range.
    EXPECT_TRUE(SameFields(left, ClampedBevelParams(&left))) << Describe(left);
    // The slider runs from 3 to 600, so the typed row of nines ends at 600. The typed -7 ends at 0
    // in the same way.
    EXPECT_EQ(left.width, 600);
    EXPECT_EQ(left.shadowDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Filters, BevelDialog,
                         ::testing::Values(&CarveFilter(), &InnerBevelFilter(), &OuterBevelFilter()),
                         [](const ::testing::TestParamInfo<const BevelFilter*>& info) {
                             // The label becomes the end of the test's name, where GoogleTest
                             // allows only letters, digits and underscores, so it is InnerBevel
                             // and not the caption with its space.
                             return std::string(info.param->label);
                         });

}  // namespace
