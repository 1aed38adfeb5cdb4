// HSB noise's settings dialog, run as the host runs the filter with its dialog on the headless
// screen: its template item by item, the controls that set the record, the factory presets,
// what a hand-edited settings file may hold, and its preview, which is not the final run.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <vector>

#include "dialog/dlg_template.h"
#include "filter_dialog_run.h"
#include "golden.h"
#include "hsbnoise_dialog.h"
#include "hsbnoise_factory_presets.h"
#include "hsbnoise_params.h"
#include "hsbnoise_steps.h"
#include "png_image.h"
#include "ui/controls/pick_list.h"
#include "ui/dialog/presets.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/display.h"
#include "zt/test_driver.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr WORD kNoId = 0xFFFF;

struct TemplateItem {
    WORD id;
    const char* className;
    const char* text;
    int16_t x, y, cx, cy;
    DWORD style;
};

const TemplateItem kItems[] = {
    {kNoId, "VornelleTexDlg", "VNSwirl", 200, 153, 40, 20, kChild},
    {kNoId, "VornelleFrame", "", 115, 8, 136, 79, kChild | WS_DISABLED},
    {kPresetList, "VornellePickList", ",1,item,item2", 6, 4, 104, 20, kChild},
    {kSetupPreviewPane, "VornellePreview", "Preview", 5, 23, 105, 93, kChild},
    {kHueSlider, "VornelleTSlider", "SpriteThumb,0,Hue variation,0-100", 118, 13, 104, 20, kChild},
    {kHueEdit, "EDIT", "0", 224, 16, 21, 12, kEdit},
    {kSaturationSlider, "VornelleTSlider", "SpriteThumb,0,Saturation variation,0-100", 118, 39, 104, 20,
     kChild},
    {kSaturationEdit, "EDIT", "0", 224, 42, 21, 12, kEdit},
    {kBrightnessSlider, "VornelleTSlider", "SpriteThumb,0,Brightness variation,0-100", 118, 64, 104, 20,
     kChild},
    {kBrightnessEdit, "EDIT", "0", 224, 67, 21, 12, kEdit},
    {IDOK, "VornelleShadButt", "OKButton", 261, 9, 35, 26, kChild | WS_TABSTOP},
    {IDCANCEL, "VornelleShadButt", "CancelButton", 259, 37, 42, 24, kChild},
    {kPresetNewButton, "VornelleShadButt", "NewButton", 116, 98, 22, 28, kChild},
    {kPresetDeleteButton, "VornelleShadButt", "DeleteButton", 136, 95, 24, 31, kChild},
    {kSetupLogoButton, "VornelleShadButt", "Zeltra", 261, 79, 39, 43, kChild},
};

const auto& kPresets = kHsbNoiseFactoryPresets;

bool ShowsPreview()
{
    return SetupBox() != 0 && ShownPreview() != nullptr;
}

std::string Out(const std::string& name)
{
    return std::string(ZT_HSBNOISE_OUT) + "/" + name;
}

class HsbNoiseDialog : public FilterDialogRun {
protected:
    HsbNoiseDialog()
        : FilterDialogRun({ZT_HSBNOISE_PLUGIN, kHsbNoiseSection, kHsbNoiseCaption, ZT_HSBNOISE_SCRATCH})
    {
    }
    HsbNoiseParams Params() const { return RecordAs<HsbNoiseParams>(); }
    void ExpectRecord(int16_t h, int16_t s, int16_t b, const std::string& what) const
    {
        ASSERT_NE(Record(), nullptr) << what;
        const HsbNoiseParams p = Params();
        EXPECT_EQ(p.hueVariation, h) << what;
        EXPECT_EQ(p.saturationVariation, s) << what;
        EXPECT_EQ(p.brightnessVariation, b) << what;
    }
};

TEST(HsbNoiseDialogTemplate, EveryItemAsTheTableGivesIt)
{
    HINSTANCE module = LoadLibrary(ZT_HSBNOISE_PLUGIN);
    ASSERT_GE(module, 32);
    HRSRC found = FindResource(module, "SETUP", RT_DIALOG);
    ASSERT_NE(found, 0);
    const void* bytes = LockResource(LoadResource(module, found));
    zt::dialog::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(zt::dialog::ParseDialogTemplate(bytes, SizeofResource(module, found), t, &error)) << error;
    EXPECT_EQ(
        t.style,
        static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t.caption, "HSB Noise");
    EXPECT_EQ(t.faceName, "MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.x, 32);
    EXPECT_EQ(t.y, 70);
    EXPECT_EQ(t.cx, 313);
    EXPECT_EQ(t.cy, 130);
    ASSERT_EQ(t.items.size(), std::size(kItems));
    for (size_t i = 0; i < t.items.size(); ++i) {
        const zt::dialog::DialogItem& got = t.items[i];
        const TemplateItem& want = kItems[i];
        SCOPED_TRACE(want.text);
        EXPECT_EQ(got.id, want.id);
        // windres writes class names in capitals; the platform looks them up ignoring case.
        EXPECT_EQ(strcasecmp(got.className.c_str(), want.className), 0) << got.className;
        EXPECT_EQ(got.text.text, want.text);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.style, want.style);
    }
    FreeLibrary(module);
}

// The dialog on the screen: every numbered item is a window of its class where the template
// puts it; the screen matches the golden outside the preview, whose noise is new every run.
TEST_F(HsbNoiseDialog, OpensWithItsItemsInPlaceAndLooksAsItsGolden)
{
    std::vector<std::string> misplaced;
    int differing = -1;
    Run({ShowsPreview, [] { return ControlsShow(5, 10, 20); },
         [&] {
             HWND d = SetupBox();
             for (const TemplateItem& item : kItems) {
                 if (item.id == kNoId)
                     continue;
                 HWND w = GetDlgItem(d, item.id);
                 char cls[64] = {};
                 GetClassName(w, cls, sizeof cls);
                 RECT want {item.x, item.y, static_cast<int16_t>(item.x + item.cx),
                            static_cast<int16_t>(item.y + item.cy)};
                 MapDialogRect(d, &want);
                 RECT screen;
                 GetWindowRect(w, &screen);
                 POINT a {screen.left, screen.top}, b {screen.right, screen.bottom};
                 ScreenToClient(d, &a);
                 ScreenToClient(d, &b);
                 const RECT got {static_cast<int16_t>(a.x), static_cast<int16_t>(a.y),
                                 static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)};
                 // Corners exact; sizes within the pixel that rounding a size on its own may add.
                 // A shadow button takes its bitmap's size on the template's box.
                 const POINT centre {static_cast<int16_t>((got.left + got.right) / 2),
                                     static_cast<int16_t>((got.top + got.bottom) / 2)};
                 const bool placed = strcasecmp(item.className, "VornelleShadButt") == 0
                     ? PtInRect(&want, centre) != 0
                     : got.left == want.left && got.top == want.top &&
                         std::abs((got.right - got.left) - (want.right - want.left)) <= 1 &&
                         std::abs((got.bottom - got.top) - (want.bottom - want.top)) <= 1;
                 if (w == 0 || strcasecmp(cls, item.className) != 0 || !placed)
                     misplaced.push_back(
                         std::string(item.text) + " at " + Number(got.left) + "," + Number(got.top) + "," +
                         Number(got.right) + "," + Number(got.bottom) + " for " + Number(want.left) + "," +
                         Number(want.top) + "," + Number(want.right) + "," + Number(want.bottom));
             }
             return true;
         },
         [&] {
             ZtTestPumpUntilIdle();
             HWND d = SetupBox();
             RECT box, pane;
             GetWindowRect(d, &box);
             GetWindowRect(GetDlgItem(d, kSetupPreviewPane), &pane);
             const std::string shot = Out("hsbnoise_dialog.png");
             const std::string golden = std::string(ZT_HSBNOISE_GOLDENS) + "/hsbnoise_dialog.png";
             // The preview pane shows the render, which its own tests check.
             differing = ScreenAreaAgainstGolden(box, shot, golden, &pane);
             return true;
         },
         Click(IDOK)});
    EXPECT_TRUE(misplaced.empty()) << misplaced.front();
    EXPECT_EQ(differing, 0);
}

TEST_F(HsbNoiseDialog, WhileTheDialogIsUpItsModuleHasItsOwnControlClassesOnly)
{
    struct Class {
        const char* name;
        bool registered;
    };
    const Class classes[] = {
        {"VornelleSlider", true},     {"VornelleMyButt", true},     {"VornellePreview", true},
        {"VornellePickList", true},   {"VornelleTexDlg", true},     {"VornelleFrame", true},
        {"VornelleShadButt", true},   {"VornelleTSlider", true},    {"VornelleText", true},
        {"VornelleMText", true},      {"VornelleColorShow", false}, {"VornelleCheckBox", false},
        {"VornelleFilmStrip", false}, {"VornelleLight", false},     {"VornelleCircle", false},
        {"VornelleTexFrame", false},
    };
    std::vector<std::string> wrong;
    Run({ShowsPreview,
         [&] {
             for (const Class& c : classes) {
                 WNDCLASS wc {};
                 if ((GetClassInfo(module, c.name, &wc) != 0) != c.registered)
                     wrong.push_back(c.name);
             }
             return true;
         },
         Click(IDCANCEL)});
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

TEST_F(HsbNoiseDialog, FirstOpeningSeedsTheFactoryPresetsAndOkAppliesTypical)
{
    RunOutcome outcome = Run(
        {ShowsPreview,
         Expect([] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Typical"; }, "Typical"),
         Expect([] { return ControlsShow(5, 10, 20) && SlidersAt(5, 10, 20); }, "Typical's values"),
         Click(IDOK)});
    EXPECT_EQ(outcome.result, 0);
    ExpectRecord(5, 10, 20, "Typical");
    EXPECT_NE(image.pixels, before.pixels);
    EXPECT_EQ(SettingsValue("Last Used"), "~Typical");
    for (const HsbNoiseFactoryPreset& p : kPresets)
        EXPECT_EQ(SettingsValue(p.name), Number(p.h) + ", " + Number(p.s) + ", " + Number(p.b)) << p.name;
}

TEST_F(HsbNoiseDialog, EachControlSetsItsFieldOfTheRecordTheRenderGets)
{
    // Every slider dragged to its minimum and every edit box typed into, one at a time from
    // Typical (5, 10, 20); the other fields keep their values.
    struct Case {
        const char* what;
        std::vector<DialogScript::Step> act;
        int16_t h, s, b;
    };
    std::vector<Case> cases = {
        {"hue slider", {SliderToMinimum(kHueSlider)}, 0, 10, 20},
        {"saturation slider", {SliderToMinimum(kSaturationSlider)}, 5, 0, 20},
        {"brightness slider", {SliderToMinimum(kBrightnessSlider)}, 5, 10, 0},
        {"hue edit", TypeInto(kHueEdit, "77"), 77, 10, 20},
        {"saturation edit", TypeInto(kSaturationEdit, "100"), 5, 100, 20},
        {"brightness edit", TypeInto(kBrightnessEdit, "1"), 5, 10, 1},
    };
    for (Case& c : cases) {
        WriteSettingsText("");
        image = before;
        std::vector<DialogScript::Step> steps {ShowsPreview, [] { return ControlsShow(5, 10, 20); }};
        steps.insert(steps.end(), c.act.begin(), c.act.end());
        steps.push_back([&c] { return SlidersAt(c.h, c.s, c.b) && ControlsShow(c.h, c.s, c.b); });
        steps.push_back(Click(IDOK));
        EXPECT_EQ(Run(steps).result, 0) << c.what;
        ExpectRecord(c.h, c.s, c.b, c.what);
        EXPECT_EQ(SettingsValue("Last Used"), Number(c.h) + ", " + Number(c.s) + ", " + Number(c.b))
            << c.what;
    }
}

TEST_F(HsbNoiseDialog, ChoosingAFactoryPresetSetsEveryControl)
{
    std::vector<DialogScript::Step> steps {ShowsPreview};
    // From the last preset back to the first, so that every one changes what the controls show.
    for (auto p = std::rbegin(kPresets); p != std::rend(kPresets); ++p) {
        steps.push_back(PastDoubleClickTime());
        steps.push_back(ChoosePreset(p->name));
        // The choice arrives through the list's menu: wait for it (a script that stalls fails).
        steps.push_back([p] { return ControlsShow(p->h, p->s, p->b) && SlidersAt(p->h, p->s, p->b); });
    }
    steps.push_back(PastDoubleClickTime());
    steps.push_back(ChoosePreset("Clown barf"));
    steps.push_back([] { return ControlsShow(100, 100, 0); });
    steps.push_back(Click(IDOK));
    EXPECT_EQ(Run(steps).result, 0);
    ExpectRecord(100, 100, 0, "Clown barf");
    EXPECT_EQ(SettingsValue("Last Used"), "~Clown barf");
}

TEST_F(HsbNoiseDialog, AHostileSettingsFileOpensWithClampedValuesAndOverrunsNothing)
{
    // Over-long and out-of-range texts, a preset text far longer than any buffer, a name too
    // long for the list and fields with no digits: the dialog opens, shows values in range and
    // keeps the file's other lines.
    const std::string huge = std::string(3000, '9') + ", -" + std::string(3000, '9') + ", 5";
    WriteSettingsText("[HSB noise]\n"
                      "Last Used=200, -5\n"
                      "Huge=" +
                      huge +
                      "\n"
                      "Commas=,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
                      "Words=lots, of, noise\n" +
                      std::string(200, 'N') +
                      "=1, 2, 3\n"
                      "[Other]\n"
                      "Kept=yes\n");
    const std::string longName(200, 'N');
    RunOutcome outcome = Run({
        ShowsPreview,
        Expect([] { return ControlsShow(100, 0, 10); }, "Last Used clamped"),
        Expect(
            [&] {
                return SendDlgItemMessage(SetupBox(), kPresetList, kPickFindText, 0,
                                          reinterpret_cast<LPARAM>(longName.c_str())) < 0;
            },
            "a name too long for the list is left out"),
        ChoosePreset("Huge"),
        [] { return ControlsShow(100, 0, 5); },
        PastDoubleClickTime(),
        ChoosePreset("Commas"),
        [] { return ControlsShow(0, 10, 10); },
        PastDoubleClickTime(),
        ChoosePreset("Words"),
        [] { return ControlsShow(0, 0, 0); },
        PastDoubleClickTime(),
        ChoosePreset("Huge"),
        [] { return ControlsShow(100, 0, 5); },
        Click(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    ExpectRecord(100, 0, 5, "Huge");
    EXPECT_EQ(SettingsValue("Last Used"), "100, 0, 5");  // Huge's own text is another
    EXPECT_NE(SettingsText().find("Kept=yes"), std::string::npos);
}

TEST_F(HsbNoiseDialog, TheFinalRunGoesOnDrawingAfterThePreviewsSoItDiffersFromTheLastOne)
{
    // The generator is never reseeded by a render, Begin or End: the final run continues the
    // sequence the previews drew from, so it is not the preview shown at OK (the preview of a
    // noise filter is a sample of the effect, not the result).
    std::vector<uint8_t> shown;
    Rect32 view {};
    RunOutcome outcome = Run({
        [] { return ShowsPreview() && ControlsShow(5, 10, 20); },
        ChoosePreset("Really noisy"),
        [] { return ControlsShow(30, 90, 60); },
        // The rendered preview of the new settings: wait for the refresh after the choice.
        [first = static_cast<const PixelBuffer*>(nullptr)]() mutable {
            if (first == nullptr)
                first = ShownPreview();
            return ShownPreview() != first;
        },
        [&] {
            // The part of the preview that shows the image (beyond it the view is filled).
            const PixelBuffer* p = ShownPreview();
            view = {std::max(p->rect.top, 0), std::max(p->rect.left, 0),
                    std::min(p->rect.bottom, image.height), std::min(p->rect.right, image.width)};
            for (int32_t y = view.top; y < view.bottom; ++y)
                shown.insert(shown.end(), PixelAt(p, view.left, y), PixelAt(p, view.right, y));
            return true;
        },
        Click(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    ASSERT_FALSE(shown.empty());
    std::vector<uint8_t> final, source;
    for (int32_t y = view.top; y < view.bottom; ++y) {
        const size_t left = static_cast<size_t>(view.left) * 3,
                     bytes = static_cast<size_t>(view.right - view.left) * 3;
        final.insert(final.end(), image.Row(y) + left, image.Row(y) + left + bytes);
        source.insert(source.end(), before.Row(y) + left, before.Row(y) + left + bytes);
    }
    EXPECT_NE(shown, source) << "the preview shown is a rendered one";
    EXPECT_NE(final, source) << "the final run varies the view";
    EXPECT_NE(final, shown);
}

}  // namespace
