// The settings dialog of the test effect, run as the host runs a filter with its dialog.
#include <cstring>

#include "dialog_fixture.h"
#include "plugin_module.h"
#include "test_effect_params.h"
#include "ui/controls/pick_list.h"
#include "ui/dialog/presets.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/dialog_driver.h"
#include "zt/test_driver.h"

namespace {

bool Inverted(const Image& out, const Image& in)
{
    for (size_t i = 0; i < out.pixels.size(); ++i)
        if (out.pixels[i] != 255 - in.pixels[i])
            return false;
    return true;
}

const TestEffectParams* ParamsIn(MemHandle block)
{
    return block ? static_cast<const TestEffectParams*>(block->data) : nullptr;
}

TEST_F(DialogRun, OkAppliesTheSettingsAndRemembersThemAsLastUsed)
{
    RunOutcome outcome = Run({DialogShowsPreview, Snapshot("dialog_open.png"), Click(IDOK)});
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(Inverted(image, before));
    // First opening: every factory preset written, "Typical" applied and remembered by name.
    EXPECT_EQ(SettingsValue("Typical"), "1, 3");
    EXPECT_EQ(SettingsValue("Copy"), "0, 3");
    EXPECT_EQ(SettingsValue("Wide"), "1, 12");
    EXPECT_EQ(SettingsValue("Last Used"), "~Typical");
}

TEST_F(DialogRun, AChangedSliderRefreshesThePreviewAndOkStoresItForTheNextRun)
{
    const PixelBuffer* first = nullptr;
    RunOutcome outcome = Run({
        DialogShowsPreview,
        [&] {
            first = ShownPreview();
            return true;
        },
        SliderToMinimum(200),
        [] { return ItemText(SetupBox(), 300) == "0"; },
        // The refresh comes about a second later: a copy of the source this time.
        [&] { return ShownPreview() != nullptr && ShownPreview() != first; },
        Expect(
            [&] {
                const PixelBuffer* p = ShownPreview();
                const int x = 10, y = 10;  // in the image (the view reaches beyond it)
                const uint8_t* px = p->rows[y] + x * 3;
                return std::memcmp(px, before.Row(y) + x * 3, 3) == 0;
            },
            "the refreshed preview shows the copy"),
        Snapshot("dialog_changed.png"),
        Click(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(image.pixels == before.pixels);
    EXPECT_EQ(SettingsValue("Last Used"), "~Copy");
    ASSERT_NE(ParamsIn(params), nullptr);
    EXPECT_EQ(ParamsIn(params)->op, 0);

    // The next opening shows the remembered settings.
    outcome =
        Run({DialogShowsPreview,
             Expect([] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Copy"; },
                    "Copy selected"),
             Expect([] { return ItemText(SetupBox(), 300) == "0"; }, "the op slider at 0"), Click(IDOK)});
    EXPECT_EQ(outcome.result, 0);
}

TEST_F(DialogRun, ValuesOfNoPresetAreStoredAsTextAndShownAsLastUsed)
{
    Run({DialogShowsPreview, SliderToMinimum(201), [] { return ItemText(SetupBox(), 301) == "0"; },
         Click(IDOK)});
    EXPECT_EQ(SettingsValue("Last Used"), "1, 0");
    Run({DialogShowsPreview,
         Expect([] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Last Used"; },
                "Last Used selected"),
         Click(IDOK)});
    EXPECT_EQ(SettingsValue("Last Used"), "1, 0");  // the key itself never matches
}

TEST_F(DialogRun, CancelLeavesTheImageAndTheSettingsFileAsTheyWere)
{
    Run({DialogShowsPreview, Click(IDOK)});
    const std::string settings = SettingsText();
    image = before;
    RunOutcome outcome = Run({DialogShowsPreview, SliderToMinimum(200),
                              [] { return ItemText(SetupBox(), 300) == "0"; }, Click(IDCANCEL)});
    EXPECT_EQ(outcome.result, kResultCancelled);
    EXPECT_TRUE(image.pixels == before.pixels);
    EXPECT_EQ(SettingsText(), settings);
}

TEST_F(DialogRun, NewSavesAPresetAndDeleteRemovesIt)
{
    RunOutcome outcome = Run({
        DialogShowsPreview,
        SliderToMinimum(201),
        [] { return ItemText(SetupBox(), 301) == "0"; },
        Click(kPresetNewButton),
        WaitFor("Save settings..."),
        Snapshot("new_preset.png"),
        ClearAndType("Mine\n"),
        WaitGone("Save settings..."),
        Expect([] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Mine"; }, "Mine listed"),
        Expect([] { return ReadSettingForTest("Mine") == "1, 0"; }, "Mine in the file"),
        Click(kPresetDeleteButton),
        WaitFor("Delete..."),
        Expect([] { return ItemText(GetActiveWindow(), kDeleteParamText) == "Delete \"Mine\"?"; },
               "the question"),
        Snapshot("delete_preset.png"),
        Type("\n"),
        WaitGone("Delete..."),
        Expect([] { return ReadSettingForTest("Mine") == "\x01missing"; }, "Mine gone from the file"),
        Expect(
            [] {
                return SendDlgItemMessage(SetupBox(), kPresetList, kPickFindText, 0,
                                          reinterpret_cast<LPARAM>("Mine")) < 0;
            },
            "Mine gone from the list"),
        // A factory preset is marked deleted; "Typical" stays whatever is answered.
        ChoosePreset("Wide"),
        Click(kPresetDeleteButton),
        WaitFor("Delete..."),
        Type("\n"),
        WaitGone("Delete..."),
        Expect([] { return ReadSettingForTest("Wide") == "<deleted>"; }, "Wide marked deleted"),
        ChoosePreset("Typical"),
        Click(kPresetDeleteButton),
        WaitFor("Delete..."),
        Type("\n"),
        WaitGone("Delete..."),
        Expect([] { return ReadSettingForTest("Typical") == "1, 3"; }, "Typical kept"),
        Click(IDCANCEL),
    });
    EXPECT_EQ(outcome.result, kResultCancelled);
    // Deleted factory presets do not come back at the next opening.
    Run({DialogShowsPreview,
         Expect(
             [] {
                 return SendDlgItemMessage(SetupBox(), kPresetList, kPickFindText, 0,
                                           reinterpret_cast<LPARAM>("Wide")) < 0;
             },
             "Wide stays deleted"),
         Click(IDCANCEL)});
}

TEST_F(DialogRun, NamesTheFileCannotHoldAreRefusedWithAMessage)
{
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"a=b\n", kRefusedNameCharacters},     {";note\n", kRefusedNameCharacters},
        {"[Temp]\n", kRefusedNameCharacters},  {"   \n", kRefusedNameCharacters},
        {"last used\n", kRefusedReservedName}, {"Light_Pos\n", kRefusedReservedName},
    };
    std::vector<DialogScript::Step> steps {DialogShowsPreview};
    for (const Case& c : cases) {
        steps.push_back(Click(kPresetNewButton));
        steps.push_back(WaitFor("Save settings..."));
        steps.push_back(ClearAndType(c.typed));
        steps.push_back(WaitFor("Alert!"));
        steps.push_back(Expect([m = c.message] { return ItemText(GetActiveWindow(), 101) == m; }, c.typed));
        steps.push_back(Type("\n"));
        steps.push_back(WaitFor("Save settings..."));  // the name box is still up
        steps.push_back([] {
            ZtTestKey(VK_ESCAPE);
            return true;
        });
        steps.push_back(WaitGone("Save settings..."));
    }
    steps.push_back(Click(IDCANCEL));
    Run(steps);
    const std::string settings = SettingsText();
    EXPECT_EQ(settings.find("a=b"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("note"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("Light_Pos"), std::string::npos) << settings;
}

TEST_F(DialogRun, TheLogoOpensTheAboutBox)
{
    Run({DialogShowsPreview, Click(kSetupLogoButton), WaitFor("About Zeltramor Dialog test"),
         Expect([] { return ItemText(GetActiveWindow(), 20002) == "Dialog test"; }, "the name"),
         Expect([] { return ItemText(GetActiveWindow(), 20001) == "v2.0 16-bit"; }, "the version"),
         Snapshot("about.png"), Type("\n"), WaitGone("About Zeltramor Dialog test"), Click(IDOK)});
}

TEST_F(DialogRun, AHandEditedFileIsReadWithoutHarmAndEverythingElseInItSurvives)
{
    const std::string longName(100, 'L');
    WriteSettingsText("; the user's own notes\r\n[Other]\r\nkey=value\r\n\r\n[Dialog test 2.0]\r\n" +
                      longName +
                      "=1, 5\r\nOdd=abc, , 99999\r\nLast Used=~No such preset\r\n; inside the section\r\n"
                      "[Vornelle patch]\r\nPP9=7\r\n");
    RunOutcome outcome =
        Run({DialogShowsPreview,
             Expect(
                 [] {
                     return SendDlgItemMessage(SetupBox(), kPresetList, kPickFindText, 0,
                                               reinterpret_cast<LPARAM>("Odd")) >= 0;
                 },
                 "Odd listed"),
             ChoosePreset("Odd"),
             Expect([] { return ItemText(SetupBox(), 300) == "0" && ItemText(SetupBox(), 301) == "0"; },
                    "odd values read with their defaults and ranges"),
             Click(IDOK)});
    EXPECT_EQ(outcome.result, 0);
    const std::string settings = SettingsText();
    for (const char* kept : {"; the user's own notes", "[Other]", "key=value", "; inside the section",
                             "[Vornelle patch]", "PP9=7", "Odd=abc, , 99999"})
        EXPECT_NE(settings.find(kept), std::string::npos) << kept << "\n" << settings;
    EXPECT_NE(settings.find(longName + "=1, 5"), std::string::npos);
    EXPECT_EQ(SettingsValue("Last Used"), "0, 0");  // the text matches no preset's stored text
}

TEST_F(DialogRun, ThePreviewOfAViewEqualsTheFinalRunMaskedTheSameWay)
{
    Selection mask;
    mask.kind = Selection::Mask;
    mask.mask.width = image.width;
    mask.mask.height = image.height;
    mask.mask.planes = 1;
    mask.mask.mode = 1;
    mask.mask.pixels.resize(static_cast<size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            mask.mask.pixels[static_cast<size_t>(y * image.width + x)] =
                static_cast<uint8_t>(x < 8 ? 0 : (x * 37 + y * 11) % 256);
    mask.top = 0;
    mask.left = 0;
    mask.bottom = image.height;
    mask.right = image.width;
    std::vector<uint8_t> shown;
    Rect32 view {};
    RunOutcome outcome =
        Run({DialogShowsPreview,
             [&] {
                 const PixelBuffer* p = ShownPreview();
                 view = p->rect;
                 for (int y = view.top; y < view.bottom; ++y)
                     shown.insert(shown.end(), p->rows[y] + view.left * 3, p->rows[y] + view.right * 3);
                 return true;
             },
             Click(IDOK)},
            mask);
    ASSERT_EQ(outcome.result, 0);
    ASSERT_FALSE(shown.empty());
    // Inside the image the preview shows what the run gave; beyond it, white.
    int differing = 0;
    for (int y = view.top; y < view.bottom; ++y)
        for (int x = view.left; x < view.right; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t p =
                    shown[static_cast<size_t>(((y - view.top) * RectWidth(&view) + (x - view.left)) * 3 + c)];
                bool inside = y < image.height && x < image.width && x >= 0 && y >= 0;
                uint8_t expected = inside ? image.Row(y)[x * 3 + c] : 255;
                if (p != expected && differing++ < 5)
                    ADD_FAILURE() << "at " << x << "," << y << "," << c << ": preview " << int(p) << " final "
                                  << int(expected) << " source "
                                  << int(inside ? before.Row(y)[x * 3 + c] : 0);
            }
    EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

// A run that ends with a non-zero code while the dialog is up leaves nothing behind: no dialog,
// no timer, the host's window enabled (TearDown checks timers and windows too).
TEST_F(DialogRun, ARunThatFailsWhileTheDialogIsUpClosesIt)
{
    struct Case {
        const char* what;
        TestEffectParams params;
        int16_t result;
    } cases[] = {
        {"Begin of a preview fails", {0, 3, 0, 1, 0, 1, 7}, 7},
        {"a preview runs out of memory", {0, 3, 0, 1, 1, 0, kResultOutOfMemory}, kResultOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeHostParameterBlock(params);
        params = NewHostParameterBlock(&c.params, sizeof c.params);
        image = before;
        RunOutcome outcome = Run({[] { return SetupBox() != 0; }});
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(SetupBox(), 0);
        EXPECT_TRUE(image.pixels == before.pixels);
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            EXPECT_TRUE(IsWindowEnabled(w));
    }
}

TEST_F(DialogRun, AFloatingSelectionIsPreviewedOverItsCheckerboardWithoutTouchingTheSource)
{
    Selection floating;
    floating.kind = Selection::Rectangle;
    floating.top = 8;
    floating.left = 8;
    floating.bottom = 40;
    floating.right = 56;
    floating.floating = true;
    // 8 x 8 cells of 255 and 128, the first white.
    auto checker = [](int32_t x, int32_t y) -> uint8_t { return ((x >> 3) ^ (y >> 3)) & 1 ? 128 : 255; };
    // The rendered preview shows the float's result exactly, and every pixel of the view around
    // it the checkerboard's 128 or 255 (also beyond the float, where there is no image).
    int wrong = 0, around = 0;
    auto check = [&] {
        const PixelBuffer* p = ShownPreview();
        for (int32_t y = p->rect.top; y < p->rect.bottom; ++y)
            for (int32_t x = p->rect.left; x < p->rect.right; ++x) {
                const bool inFloat = x >= 8 && x < 56 && y >= 8 && y < 40;
                around += !inFloat;
                for (int c = 0; c < 3; ++c) {
                    const uint8_t expected = inFloat ? 255 - before.Row(y)[x * 3 + c] : checker(x, y);
                    wrong += p->rows[y][x * 3 + c] != expected;
                }
            }
        return true;
    };
    RunOutcome outcome =
        Run({DialogShowsPreview, check, Snapshot("floating_preview.png"), Click(IDOK)}, floating);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(around, 0);
    // The final run saw the host's own pixels: the float inverted, nothing blended into it.
    for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 56; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(image.Row(y)[x * 3 + c], 255 - before.Row(y)[x * 3 + c]) << x << "," << y;
}

}  // namespace

namespace {

// Without the resource library the dialog cannot open: its box is shown once and the run ends as
// cancelled, instead of trying again (and showing the box again) at every Continue.
TEST_F(DialogRun, WithoutTheResourceLibraryTheRunEndsAfterOneReport)
{
    std::string error;
    HINSTANCE lonely = LoadPlugin(ZT_DIALOG_PLUGIN_NOLIB, error);
    ASSERT_NE(lonely, 0) << error;
    auto lonelyEntry = reinterpret_cast<PluginEntryProc>(GetProcAddress(lonely, "ENTRYPOINT1"));
    ZtTestClearMessageBoxLog();
    RunOptions options;
    options.dialog = true;
    MemHandle block = nullptr;
    RunOutcome outcome = RunFilter(lonelyEntry, image, Selection {}, options, &block);
    EXPECT_EQ(outcome.result, kResultCancelled);
    EXPECT_EQ(outcome.leakedBuffers, 0);
    ASSERT_EQ(ZtTestMessageBoxCount(), 1);
    char caption[64] = {}, text[512] = {};
    UINT type = 0;
    int answer = 0;
    ZtTestMessageBoxEntry(0, caption, sizeof caption, text, sizeof text, &type, &answer);
    EXPECT_STREQ(caption, "Cannot load DLL");
    EXPECT_NE(std::string(text).find("zmcomn16.dll"), std::string::npos) << text;
    FreeHostParameterBlock(block);
    FreeLibrary(lonely);
}

}  // namespace

namespace {

// A dialog that cannot be made is said once ("Cannot initialize interface.") and the run ends as
// cancelled, instead of pumping for a dialog that does not exist.
TEST_F(DialogRun, ADialogThatCannotBeMadeIsReportedOnceAndTheRunEnds)
{
    std::string error;
    HINSTANCE other = LoadPlugin(ZT_DIALOG_PLUGIN_NO_TEMPLATE, error);
    ASSERT_NE(other, 0) << error;
    auto otherEntry = reinterpret_cast<PluginEntryProc>(GetProcAddress(other, "ENTRYPOINT1"));
    int alerts = 0;
    std::string text;
    RunOutcome outcome;
    {
        DialogScript script({WaitFor("Alert!"), [&] {
                                 ++alerts;
                                 text = ItemText(GetActiveWindow(), 101);
                                 ZtTestKey(VK_RETURN);
                                 return true;
                             }});
        RunOptions options;
        options.dialog = true;
        MemHandle block = nullptr;
        outcome = RunFilter(otherEntry, image, Selection {}, options, &block);
        FreeHostParameterBlock(block);
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(outcome.result, kResultCancelled);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(text, "Cannot initialize interface.");
    EXPECT_TRUE(image.pixels == before.pixels);
    FreeLibrary(other);
}

}  // namespace

namespace {

TEST_F(DialogRun, ADialogDestroyedFromOutsideCountsAsCancel)
{
    RunOutcome outcome = Run({DialogShowsPreview, [] { return DestroyWindow(SetupBox()) != 0; }});
    EXPECT_EQ(outcome.result, kResultCancelled);
    EXPECT_TRUE(image.pixels == before.pixels);
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        EXPECT_TRUE(IsWindowEnabled(w));
}

}  // namespace

// A click queued while a preview renders: on the dialog's own background it stops the render
// with two beeps and the unfiltered view is shown; on one of its controls it does not.
TEST_F(DialogRun, AClickOnTheDialogInterruptsAPreviewAndAClickOnAControlDoesNot)
{
    struct Case {
        const char* where;
        bool onBackground;
        int beeps;
        bool rendered;
    } cases[] = {
        {"the dialog's background", true, 2, false},
        {"the operation slider", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        int beeps = -1;
        bool shownRendered = false;
        int renders = 0;
        // Whether the image shows the source's inverse at a pixel of the image (the view reaches
        // beyond the image's 64 x 48 pixels).
        auto inverted = [&](const PixelBuffer* p) {
            const int x = 10, y = 10;
            const uint8_t* px = p->rows[y] + x * 3;
            const uint8_t* src = before.Row(y) + x * 3;
            return px[0] == 255 - src[0] && px[1] == 255 - src[1] && px[2] == 255 - src[2];
        };
        RunOutcome outcome = Run({
            DialogShowsPreview,
            [&] {
                renders = ModuleRenders();
                ZtTestResetBeepCount();
                // A click in the preview pane asks for a render at once; the second click waits
                // in the queue while it runs.
                ClickItem(SetupBox(), kSetupPreviewPane);
                if (c.onBackground) {
                    POINT p {2, 2};
                    EXPECT_EQ(ChildWindowFromPoint(SetupBox(), p), SetupBox());
                    ZtTestClickWindow(SetupBox(), p.x, p.y, ZT_BUTTON_LEFT);
                } else {
                    ZtTestClickWindow(GetDlgItem(SetupBox(), 200), 4, 4, ZT_BUTTON_LEFT);
                }
                return true;
            },
            // The first pump after the render shows what it came to: its image, or after an
            // interruption the unfiltered view.
            [&] {
                if (ModuleRenders() == renders)
                    return false;
                beeps = ZtTestBeepCount();
                shownRendered = inverted(ShownPreview());
                return true;
            },
            Click(IDCANCEL),
        });
        EXPECT_EQ(outcome.result, 5);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(shownRendered, c.rendered);
    }
}

// The host's colours are fetched before the dialog is made: the dialog sees them as it opens
// (0x00BBGGRR), whichever colours the host has.
TEST_F(DialogRun, TheDialogSeesTheHostsColoursWhenItOpens)
{
    auto coloursAtInit =
        reinterpret_cast<void (*)(uint32_t*, uint32_t*)>(GetProcAddress(module, "ZtDialogTestColoursAtInit"));
    ASSERT_NE(coloursAtInit, nullptr);
    struct Case {
        uint8_t fore[3], back[3];
        uint32_t foreColour, backColour;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 0x000000, 0xFFFFFF},
        {{200, 30, 5}, {1, 2, 250}, 0x051EC8, 0xFA0201},
    };
    for (const Case& c : cases) {
        std::memcpy(options.foreground, c.fore, 3);
        std::memcpy(options.background, c.back, 3);
        Run({DialogShowsPreview, Click(IDCANCEL)});
        uint32_t fore = 0, back = 0;
        coloursAtInit(&fore, &back);
        EXPECT_EQ(fore, c.foreColour);
        EXPECT_EQ(back, c.backColour);
    }
}
