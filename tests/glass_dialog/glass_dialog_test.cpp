// Glass's settings dialog run as the host runs it, driven through the test driver as a person
// would: every control reaches the record the render receives, every factory preset sets every
// control, and the Lighting toolbox comes and goes with its check box and with the dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glass_dialog_fixture.h"
#include "glass_preset_text.h"
#include "png_io.h"
#include "ui/controls/pick_list.h"
#include "ui/dialog/presets.h"
#include "zt/dialog_driver.h"
#include "zt/test_driver.h"

namespace {

// Step makers such as SliderToEnd and SnapshotWindow take a function that finds the window, not a
// handle. The whole list of steps is built before Run opens the dialog, so a handle taken at that
// point would name no window.
HWND SettingsDialog()
{
    return SetupBox();
}

// SnapshotWindow writes to this path and ExpectMatchesGolden reads from it, so both have to be
// given the same file name.
std::string Out(const char* name)
{
    return std::string(ZT_GLASS_DIALOG_OUT) + "/" + name;
}

// The settings dialog shows `p` in every control, the toolbox's included.
bool ControlsShow(const GlassParams& p)
{
    // The toolbox's controls are read even while it is hidden: they hold their values from the
    // moment the window is made, and some callers compare them before the check box is ever
    // clicked. Edit boxes are read as text and converted with atoi, so a box without a number
    // counts as 0. Where a value shows in two controls, both are listed, so a slider that moves
    // without its box is noticed.
    const struct {
        const char* what;
        int got, want;
    } checks[] = {
        {"width", SliderValue(SettingsDialog(), kGlassWidthSlider), p.width},
        {"width box", std::atoi(ItemText(SettingsDialog(), kGlassWidthSlider + 100).c_str()), p.width},
        {"dropoff", PickListIndex(SettingsDialog(), kGlassDropoffList), p.dropoff},
        {"dropoff picture", FilmStripFrame(), p.dropoff},
        {"flaw spacing", SliderValue(SettingsDialog(), kGlassFlawSpacingSlider), p.flawSpacing},
        {"flaw thickness", SliderValue(SettingsDialog(), kGlassFlawThicknessSlider), p.flawThickness},
        {"opacity", SliderValue(SettingsDialog(), kGlassOpacitySlider), p.opacity},
        {"refraction", SliderValue(SettingsDialog(), kGlassRefractionSlider), p.refraction},
        {"refraction box", std::atoi(ItemText(SettingsDialog(), kGlassRefractionSlider + 100).c_str()),
         p.refraction},
        {"colour", PickListIndex(SettingsDialog(), kGlassColorList), p.color},
        {"swatch", SwatchIndex(), p.color},
        {"brightness", SliderValue(Toolbox(), kGlassBrightnessSlider), p.highlightBrightness},
        {"brightness box", std::atoi(ItemText(Toolbox(), kGlassBrightnessEdit).c_str()),
         p.highlightBrightness},
        {"sharpness", SliderValue(Toolbox(), kGlassSharpnessSlider), p.highlightSharpness},
        {"direction", LightDirection(), p.direction},
        {"direction box", std::atoi(ItemText(Toolbox(), kGlassLightDirectionEdit).c_str()), p.direction},
        {"angle", LightAngle(), p.angle},
        {"angle box", std::atoi(ItemText(Toolbox(), kGlassLightAngleEdit).c_str()), p.angle},
    };
    bool all = true;
    // Goes through all the rows after a mismatch, so one run names every control that is wrong,
    // and then answers false to the step that asked.
    for (const auto& c : checks) {
        EXPECT_EQ(c.got, c.want) << c.what;
        all = all && c.got == c.want;
    }
    return all;
}

// The picture written by SnapshotWindow equals the golden of the same name, pixel for pixel.
void ExpectMatchesGolden(const char* name)
{
    Image got, want;
    std::string error;
    // An assertion in a helper leaves only the helper. A picture that cannot be read therefore
    // fails the test, but the caller still goes on to its next check.
    ASSERT_TRUE(ReadPng(Out(name), got, error)) << error;
    ASSERT_TRUE(ReadPng(std::string(ZT_GLASS_GOLDENS) + "/" + name, want, error)) << error;
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(got.pixels == want.pixels) << Out(name) << " differs from its golden";
}

// Goes through the module's own parser, so expected values written as preset text are clamped just
// as the dialog's are. A range that is wrong in the parser would be wrong on both sides of such a
// comparison; only checks against plain numbers or a fixed text can show it.
GlassParams ParsedPreset(const char* text)
{
    GlassParams p {};
    GlassParseParams(text, &p);
    return p;
}

class GlassDialog : public GlassDialogRun {};

TEST_F(GlassDialog, OpensWithTypicalAndTheToolboxHidden)
{
    // The first snapshot is taken before the check box is clicked, so its golden shows the box
    // unticked and no toolbox. The toolbox is photographed only once it is shown.
    RunOutcome outcome = Run({
        FirstPreview(),
        Expect([] { return PickListCurrent(GetDlgItem(SettingsDialog(), kPresetList)) == "Typical"; },
               "Typical chosen"),
        Expect([] { return ControlsShow(ParsedPreset("30, 3, 50, 75, 15, 30, 0, 100, 50, 135, 45")); },
               "the controls show Typical"),
        Expect([] { return Toolbox() != 0 && !ToolboxShown() && Ticked() == 0; }, "the toolbox made hidden"),
        SnapshotWindow(SettingsDialog, Out("glass_dialog.png")),
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        SnapshotWindow(Toolbox, Out("glass_toolbox.png")),
        ClickInSettingsDialog(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    ExpectMatchesGolden("glass_dialog.png");
    ExpectMatchesGolden("glass_toolbox.png");
    // The "~" marks a preset kept by name. Settings that match no preset's text are stored as the
    // values themselves, as the test with the hand-edited file shows.
    EXPECT_EQ(SettingsValue("Last Used"), "~Typical");
    // The toolbox was shown but not moved in this run, and its place is stored all the same.
    EXPECT_NE(SettingsValue("Light_Pos"), "\x01missing");
    // Every factory preset was written into the section, and the toolbox place is no preset.
    EXPECT_EQ(SettingsValue("Just warping, no glass"), "10, 3, 40, 100, 0, 70, 0, 0, 50, 135, 45");
}

// Each control moves its field away from Typical's value; the record after OK holds them all,
// and the render over that record without the dialog gives the same image.
TEST_F(GlassDialog, EveryControlChangesTheRecordTheRenderReceives)
{
    // Neither value can come from the picker, so if the step that reads them does not run, the
    // range checks below fail.
    int direction = -1, angle = -1;
    RunOutcome outcome = Run({
        FirstPreview(),
        SliderToEnd(SettingsDialog, kGlassWidthSlider, 1),
        [] { return ItemText(SettingsDialog(), kGlassWidthSlider + 100) == "400"; },
        SliderToEnd(SettingsDialog, kGlassFlawSpacingSlider, 0),
        [] { return ItemText(SettingsDialog(), kGlassFlawSpacingSlider + 100) == "1"; },
        SliderToEnd(SettingsDialog, kGlassFlawThicknessSlider, 1),
        SliderToEnd(SettingsDialog, kGlassOpacitySlider, 0),
        SliderToEnd(SettingsDialog, kGlassRefractionSlider, 1),
        PickEntry(kGlassDropoffList, 0),
        [] { return PickListIndex(SettingsDialog(), kGlassDropoffList) == 0; },
        Expect([] { return FilmStripFrame() == 0; }, "the film strip follows the dropoff"),
        PickEntry(kGlassColorList, 2),
        [] { return PickListIndex(SettingsDialog(), kGlassColorList) == 2; },
        Expect([] { return SwatchIndex() == 2; }, "the swatch follows the colour"),
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        SliderToEnd(Toolbox, kGlassBrightnessSlider, 0),
        [] { return ItemText(Toolbox(), kGlassBrightnessEdit) == "0"; },
        SliderToEnd(Toolbox, kGlassSharpnessSlider, 1),
        [] { return ItemText(Toolbox(), kGlassSharpnessEdit) == "100"; },
        ClickLight(12, 9),  // right of the centre and below it
        [&] {
            // Both are read while the toolbox is still open, because its controls are gone after
            // OK. They are read again each time the step runs, so the values kept are the ones the
            // edit boxes agreed with.
            direction = LightDirection();
            angle = LightAngle();
            return ItemText(Toolbox(), kGlassLightDirectionEdit) == std::to_string(direction) &&
                ItemText(Toolbox(), kGlassLightAngleEdit) == std::to_string(angle);
        },
        // A number typed into an edit box moves its slider.
        [] {
            // ClearAndType names no window; its keys go to whichever control has the focus, so the
            // edit box must get it first. The slider stands at 1 from the earlier click, so
            // reaching 77 can only come from the typing.
            SetFocus(GetDlgItem(SettingsDialog(), kGlassFlawSpacingSlider + 100));
            return true;
        },
        ClearAndType("77"),
        [] { return SliderValue(SettingsDialog(), kGlassFlawSpacingSlider) == 77; },
        ClickInSettingsDialog(IDOK),
    });
    ASSERT_EQ(outcome.result, 0);
    const GlassParams p = Params();
    // Typical has 30, 50, 75, 15, 30, 3, 0, 100 and 50 for these nine fields, in this order. Each
    // expected number differs from it, so a control that does not reach the record cannot pass
    // unnoticed.
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.flawSpacing, 77);
    EXPECT_EQ(p.flawThickness, 100);
    EXPECT_EQ(p.opacity, 0);
    EXPECT_EQ(p.refraction, 100);
    EXPECT_EQ(p.dropoff, 0);
    EXPECT_EQ(p.color, 2);
    EXPECT_EQ(p.highlightBrightness, 0);
    EXPECT_EQ(p.highlightSharpness, 100);
    // Directions run counterclockwise from the right, while y grows downwards on the screen. The
    // click at (12, 9) is about 37 degrees below the horizontal, which puts the direction near 360
    // - 37 = 323. The check asks only for the right quarter.
    EXPECT_GT(direction, 270);  // the lower right quarter
    EXPECT_LT(direction, 360);
    EXPECT_GT(angle, 0);
    EXPECT_LT(angle, 90);
    EXPECT_EQ(p.direction, direction);
    EXPECT_EQ(p.angle, angle);
    EXPECT_EQ(p.head, 0);
    EXPECT_TRUE(image.pixels == RenderWithoutDialog(p).pixels);
    // Without this check, a filter that did nothing in either run would satisfy the comparison
    // above.
    EXPECT_FALSE(image.pixels == before.pixels);
}

// Chooses each named preset in turn, checking that every control shows its text from the file.
std::vector<DialogScript::Step> ChooseEach(std::vector<const char*> names)
{
    // Begins with the wait for the first preview and leaves the dialog open: the caller adds the
    // click that closes it. The steps keep the name pointers and use them during Run, so the names
    // must live that long, as string literals do.
    std::vector<DialogScript::Step> steps {FirstPreview()};
    for (const char* name : names) {
        steps.push_back(ChoosePresetNamed(name));
        steps.push_back(
            [name] { return PickListCurrent(GetDlgItem(SettingsDialog(), kPresetList)) == name; });
        steps.push_back(Expect(
            [name] {
                // ControlsShow names only the control that is wrong; the trace adds which preset
                // was chosen.
                SCOPED_TRACE(name);
                char text[256] = {};
                // The expected values come from the settings file, where the dialog has put the
                // factory presets, and not from a table in this test. Their exact text is checked
                // by the template test.
                GetPrivateProfileString(kGlassSettingsSection, name, "", text, sizeof text, "Vornell2.INI");
                return ControlsShow(ParsedPreset(text));
            },
            name));
    }
    return steps;
}

TEST_F(GlassDialog, ChoosingAFactoryPresetSetsEveryControl)
{
    // The two runs split the thirteen factory presets, seven here and six below. This run is
    // cancelled, so nothing it chose may decide what the second one stores.
    std::vector<DialogScript::Step> steps = ChooseEach(
        {"Wet", "Little lumps", "Warped Bubbles", "Insane vibration", "Big lumps", "Dark", "Flat"});
    steps.push_back(ClickInSettingsDialog(IDCANCEL));
    EXPECT_EQ(Run(std::move(steps)).result, kResultCancelled);

    // Ripple has to stay last: the checks after this run expect its name in the settings file and
    // its values in the record.
    steps = ChooseEach({"Foreground", "Background", "Just warping, no glass", "Waves", "Typical", "Ripple"});
    steps.push_back(ClickInSettingsDialog(IDOK));
    EXPECT_EQ(Run(std::move(steps)).result, 0);
    EXPECT_EQ(SettingsValue("Last Used"), "~Ripple");
    char text[kGlassPresetTextLength + 1];
    const GlassParams p = Params();
    GlassFormatParams(&p, text, sizeof text);
    EXPECT_STREQ(text, "10, 0, 4, 62, 20, 30, 0, 80, 90, 135, 50");
}

TEST_F(GlassDialog, TheToolboxComesAndGoesWithItsCheckBoxAndTheDialog)
{
    // The handle is kept so that later steps can tell a toolbox that was hidden and shown again
    // from one that was destroyed and made anew.
    HWND first = 0;
    RECT place {};
    RunOutcome outcome = Run({
        FirstPreview(),
        [&] {
            first = Toolbox();
            return first != 0;
        },
        Expect([] { return !ToolboxShown() && Ticked() == 0; }, "hidden and unticked at first"),
        ClickCheckBox(),
        [] { return ToolboxShown() && Ticked() == 1; },
        ClickCheckBox(),
        [] { return !ToolboxShown() && Ticked() == 0; },
        Expect([&] { return Toolbox() == first; }, "hidden, not destroyed"),
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        [&] {
            RECT r;
            GetWindowRect(Toolbox(), &r);
            MoveWindow(Toolbox(), 300, 250, r.right - r.left, r.bottom - r.top, TRUE);
            // The place is read back after the move instead of being assumed, so the later
            // comparisons cover all four edges, and with them the size.
            GetWindowRect(Toolbox(), &place);
            return true;
        },
        // Its own close box: Close from the menu of its system-menu box.
        [] {
            RECT r;
            GetWindowRect(Toolbox(), &r);
            // The choice is queued before the click, because the menu that the click opens waits
            // for one and no later step could run in the meantime. The click lands 4 pixels inside
            // the frame at the upper left corner, on the system-menu box.
            ZtTestQueuePopupChoice(SC_CLOSE);
            ZtTestClick(r.left + GetSystemMetrics(SM_CXFRAME) + 4, r.top + GetSystemMetrics(SM_CYFRAME) + 4,
                        ZT_BUTTON_LEFT);
            return true;
        },
        [] { return !ToolboxShown(); },
        Expect([&] { return Toolbox() == first && Ticked() == 0; }, "closed: unticked, the same window"),
        ClickCheckBox(),
        [] { return ToolboxShown() && Ticked() == 1; },
        Expect(
            [&] {
                RECT r;
                GetWindowRect(Toolbox(), &r);
                return Toolbox() == first && std::memcmp(&r, &place, sizeof r) == 0;
            },
            "the same window at the same place"),
        ClickInSettingsDialog(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    // The stored pair is left and then top, as given to MoveWindow above.
    EXPECT_EQ(SettingsValue("Light_Pos"), "300, 250");

    // The next dialog opens with the toolbox hidden, unticked, and shows it where it was left,
    // at its own size.
    Run({
        FirstPreview(),
        Expect([] { return !ToolboxShown() && Ticked() == 0; }, "hidden and unticked again"),
        Expect(
            [] {
                // Light_Pos is stored in the same section as the presets, so it has to be kept out
                // of the list. A negative answer means that the list has no such entry.
                return SendDlgItemMessage(SettingsDialog(), kPresetList, kPickFindText, 0,
                                          reinterpret_cast<LPARAM>("Light_Pos")) < 0;
            },
            "the toolbox's place is no preset"),
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        Expect(
            [&] {
                RECT r;
                GetWindowRect(Toolbox(), &r);
                return std::memcmp(&r, &place, sizeof r) == 0;
            },
            "where it was left"),
        ClickInSettingsDialog(IDCANCEL),
    });
}

// Where the highlight lies: the mean position of the brightest pixels of the selection
// (30, 20)-(130, 100) in the preview, whose centre is (80, 60).
struct Spot {
    double x = 0, y = 0;
};
// The order is top, left, bottom, right, unlike a Windows RECT.
constexpr Rect32 kSelected = {20, 30, 100, 130};

Spot BrightestSpot(const PixelBuffer* preview)
{
    // Only the part of the selection that the preview covers is searched, since there are no
    // pixels to read outside the preview's rectangle.
    Rect32 r = preview->rect;
    r.top = std::max(r.top, kSelected.top);
    r.left = std::max(r.left, kSelected.left);
    r.bottom = std::min(r.bottom, kSelected.bottom);
    r.right = std::min(r.right, kSelected.right);
    // Adds up the three bytes of a pixel, so the result lies between 0 and 765. Both x and y are
    // image coordinates and are not counted from the corner of the preview's rectangle.
    const auto brightness = [&](int x, int y) {
        const uint8_t* px = preview->rows[y] + x * 3;
        return px[0] + px[1] + px[2];
    };
    int best = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            best = std::max(best, brightness(x, y));
    Spot s;
    int n = 0;
    // A second pass is needed because the limit depends on the brightest pixel of all. With a best
    // sum of 700, every pixel from 676 up counts, so the result is the middle of the highlight and
    // not one stray pixel.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (brightness(x, y) >= best - 24) {
                s.x += x;
                s.y += y;
                ++n;
            }
    // The brightest pixel always passes its own limit, so n is 0 only when the preview and the
    // selection do not overlap. The spot then stays at (0, 0) instead of becoming 0 / 0.
    s.x /= std::max(n, 1);
    s.y /= std::max(n, 1);
    return s;
}

TEST_F(GlassDialog, TheLightPickerMovesTheHighlightInThePreview)
{
    Spot lowerLeft, upperRight;
    int refreshesSeen = 0;
    RunOutcome outcome = Run({
        FirstPreview(),
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        [] {
            // Out of the preview's way, at the screen's lower right.
            RECT r;
            GetWindowRect(Toolbox(), &r);
            const int w = r.right - r.left, h = r.bottom - r.top;
            // Moves the window by its full size back from the screen's far corner, so it remains
            // wholly visible and its light picker can still be clicked.
            MoveWindow(Toolbox(), GetSystemMetrics(SM_CXSCREEN) - w, GetSystemMetrics(SM_CYSCREEN) - h, w, h,
                       TRUE);
            return true;
        },
        MarkPreview(),
        ClickLight(-14, 14),
        PreviewRefreshed(),
        [&] {
            // MarkPreview comes before the click and PreviewRefreshed after it, so the picture
            // measured here is newer than the click. Marking after the click could miss a preview
            // that came quickly, and the wait would then be for one more.
            lowerLeft = BrightestSpot(ShownPreview());
            ++refreshesSeen;
            return true;
        },
        Expect([] { return LightDirection() > 180 && LightDirection() < 270; }, "lit from the lower left"),
        SnapshotWindow(SettingsDialog, Out("highlight_lower_left.png")),
        MarkPreview(),
        ClickLight(14, -14),
        PreviewRefreshed(),
        [&] {
            upperRight = BrightestSpot(ShownPreview());
            ++refreshesSeen;
            return true;
        },
        Expect([] { return LightDirection() > 0 && LightDirection() < 90; }, "lit from the upper right"),
        SnapshotWindow(SettingsDialog, Out("highlight_upper_right.png")),
        ClickInSettingsDialog(IDCANCEL),
    });
    EXPECT_EQ(outcome.result, kResultCancelled);
    // Spots that were never measured stay at (0, 0), and two of the four checks below would accept
    // that, so the test first makes sure that both measurements took place.
    ASSERT_EQ(refreshesSeen, 2);
    std::printf("highlight lit from the lower left at (%.1f, %.1f), from the upper right at (%.1f, %.1f)\n",
                lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y);
    // The selection's centre is (80, 60) and y grows downwards, so the lower left means a smaller
    // x and a larger y. The highlight has to lie on the side the light comes from.
    EXPECT_LT(lowerLeft.x, 80);
    EXPECT_GT(lowerLeft.y, 60);
    EXPECT_GT(upperRight.x, 80);
    EXPECT_LT(upperRight.y, 60);
}

}  // namespace

namespace {

// A settings file edited by hand (or by something else): values of any length and any content
// read with defaults and clamps, and the toolbox still opens on the screen.
TEST_F(GlassDialog, AHostileSettingsFileReadsIntoControlsInRange)
{
    // Gives 4200 characters, far more than any preset text, with each number above the top of its
    // range. Every field must therefore end at its maximum, such as width 400 and direction 359.
    std::string lastUsed;
    for (int i = 0; i < 600; ++i)
        lastUsed += "99999, ";
    const std::string longName(300, 'n');
    // Light_Pos gets two numbers of 400 digits, far beyond an int, one of them negative. In Mine,
    // -5 becomes width 3, 99 becomes dropoff 3, "abc" and the empty values end at the lowest
    // setting, and 720 is clamped to direction 359, not wrapped around to 0.
    WriteSettingsText("[Glass 2.0]\r\nLast Used=" + lastUsed + "\r\nLight_Pos=" + std::string(400, '9') +
                      ", -" + std::string(400, '9') +
                      "\r\nMine=-5, 99, abc, , , 1000, 7, 0, 0, 720, -90\r\n" + longName + "=1, 2, 3\r\n");
    RunOutcome outcome = Run({
        FirstPreview(),
        Expect([] { return ControlsShow(ParsedPreset("400, 3, 999, 100, 100, 100, 2, 100, 100, 359, 90")); },
               "Last Used clamped into the ranges"),
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        Expect(
            [] {
                // The right and bottom edges of a window rectangle lie just outside it, so they
                // may equal the size of the screen.
                RECT r;
                GetWindowRect(Toolbox(), &r);
                return r.left >= 0 && r.top >= 0 && r.right <= GetSystemMetrics(SM_CXSCREEN) &&
                    r.bottom <= GetSystemMetrics(SM_CYSCREEN);
            },
            "the toolbox on the screen"),
        ChoosePresetNamed("Mine"),
        [] { return PickListCurrent(GetDlgItem(SettingsDialog(), kPresetList)) == "Mine"; },
        Expect([] { return ControlsShow(ParsedPreset("3, 3, 0, 0, 0, 100, 2, 1, 1, 359, 0")); },
               "Mine clamped into the ranges"),
        ClickInSettingsDialog(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    const GlassParams p = Params();
    char text[kGlassPresetTextLength + 1];
    GlassFormatParams(&p, text, sizeof text);
    // Flaw spacing is 1 here, although the step above was given 0: that text went through the
    // parser, which raises it to the lowest spacing. This comparison is with fixed text, so it
    // pins the lower limits themselves.
    EXPECT_STREQ(text, "3, 3, 1, 0, 0, 100, 2, 1, 1, 359, 0");
    // Mine's own text is not what the dialog writes, so the values are kept as text.
    EXPECT_EQ(SettingsValue("Last Used"), text);
}

}  // namespace

namespace {

int BrightestInSelection(const PixelBuffer* preview)
{
    int best = 0;
    // Covers the overlap of preview and selection, as BrightestSpot does. Without an overlap the
    // answer is 0.
    for (int y = std::max(preview->rect.top, kSelected.top);
         y < std::min(preview->rect.bottom, kSelected.bottom); ++y)
        for (int x = std::max(preview->rect.left, kSelected.left);
             x < std::min(preview->rect.right, kSelected.right); ++x) {
            const uint8_t* px = preview->rows[y] + x * 3;
            best = std::max(best, px[0] + px[1] + px[2]);
        }
    return best;
}

// A toolbox slider asks the settings dialog for a new preview, as its own controls do.
TEST_F(GlassDialog, AToolboxSliderRefreshesThePreview)
{
    int lit = 0, unlit = 0;
    Run({
        FirstPreview(),
        [&] {
            // Measured before any control is touched, so this is the highlight as the dialog opens
            // with it.
            lit = BrightestInSelection(ShownPreview());
            return true;
        },
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        MarkPreview(),
        SliderToEnd(Toolbox, kGlassBrightnessSlider, 0),
        PreviewRefreshed(),
        [&] {
            unlit = BrightestInSelection(ShownPreview());
            return true;
        },
        ClickInSettingsDialog(IDCANCEL),
    });
    // The margin is on the sum of three channels, so 60 means about 20 levels in each. If the
    // measuring steps do not run, both values stay 0 and the check fails.
    EXPECT_GT(lit, unlit + 60) << "the highlight's brightness at 0 takes the highlight away";
}

}  // namespace

namespace {

// The toolbox's place is stored whenever the dialog goes, Cancel included; once it has a place,
// a Cancel that did not move it leaves the settings file byte for byte as it was.
TEST_F(GlassDialog, CancelLeavesTheImageAndASettledSettingsFileAsTheyWere)
{
    // This run settles the file: it writes the presets and the toolbox's place, so the second run
    // finds nothing left to add.
    Run({FirstPreview(), ClickInSettingsDialog(IDOK)});
    const std::string settings = SettingsText();
    ASSERT_NE(SettingsValue("Light_Pos"), "\x01missing");
    // The first run ended with OK and filtered the image. It is put back so that the comparison
    // with before tells only what the cancelled run did.
    image = before;
    RunOutcome outcome = Run({
        FirstPreview(),
        SliderToEnd(SettingsDialog, kGlassOpacitySlider, 1),
        ClickCheckBox(),
        [] { return ToolboxShown(); },
        ClickLight(5, -5),
        ClickInSettingsDialog(IDCANCEL),
    });
    EXPECT_EQ(outcome.result, kResultCancelled);
    EXPECT_TRUE(image.pixels == before.pixels);
    // The second run changed the opacity and the light and showed the toolbox without moving it,
    // so there was something to throw away, yet the file must be the same.
    EXPECT_EQ(SettingsText(), settings);
}

}  // namespace

namespace {

// The colour the swatch shows: the middle of its square (35 pixels at its left, centred).
COLORREF SwatchColour()
{
    HWND swatch = GetDlgItem(SettingsDialog(), kGlassColorSwatch);
    RECT r;
    GetClientRect(swatch, &r);
    HDC dc = GetDC(swatch);
    // Column 17 is the middle of the 35 pixels. The client rectangle starts at 0, so half of its
    // bottom edge is the middle row.
    const COLORREF c = GetPixel(dc, 17, r.bottom / 2);
    // The fixture checks after each run that no DC is left behind, so the one taken here has to be
    // given back.
    ReleaseDC(swatch, dc);
    return c;
}

// The swatch shows leaded grey, or the host's foreground or background colour as the host
// gave them before the dialog opened.
TEST_F(GlassDialog, TheSwatchShowsTheChosenColour)
{
    // Set before Run, since the dialog works with the colours it was opened with. The three parts
    // of each colour differ, so red and blue in the wrong order would show.
    options.foreground[0] = 200, options.foreground[1] = 30, options.foreground[2] = 40;
    options.background[0] = 20, options.background[1] = 180, options.background[2] = 60;
    // Leaded, entry 0, comes last because it is also Typical's colour: chosen first, it would
    // change nothing, and the check would pass even if the pick did not work.
    const struct {
        int entry;
        COLORREF want;
    } cases[] = {{1, RGB(200, 30, 40)}, {2, RGB(20, 180, 60)}, {0, RGB(128, 128, 128)}};
    // Sized before the steps are made, as each step writes to its own place by index. The initial
    // 0 is black, which no case expects, so a step that did not run shows up as a wrong colour.
    std::vector<COLORREF> shown(std::size(cases), 0);
    std::vector<DialogScript::Step> steps {FirstPreview()};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int entry = cases[i].entry;
        steps.push_back(PickEntry(kGlassColorList, entry));
        steps.push_back([entry] { return SwatchIndex() == entry; });
        steps.push_back([&shown, i] {
            // The swatch may report its new index before it has been painted, so the waiting
            // messages are handled first; otherwise the pixel could still have the previous
            // colour.
            ZtTestPumpUntilIdle();
            shown[i] = SwatchColour();
            return true;
        });
    }
    steps.push_back(ClickInSettingsDialog(IDCANCEL));
    Run(std::move(steps));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shown[i], cases[i].want) << "entry " << cases[i].entry;
}

}  // namespace
