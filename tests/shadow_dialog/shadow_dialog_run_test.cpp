// The three settings dialogs run as the host runs a filter with its dialog, on the headless
// screen, driven through the platform's test driver as a person would: every control where its
// template puts it, each control changing the record the render receives, every factory preset
// setting every control, the swatches following their pick lists with the host's colours, the
// sliders' scale points, and settings files that hold hostile preset texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dialog/dlg_template.h"
#include "golden.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "png_image.h"
#include "rectangle_selection.h"
#include "shadow_dialog_controls.h"
#include "shadow_dialog_filters.h"
#include "ui/controls/color_show.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/slider.h"
#include "ui/dialog/presets.h"
#include "zt/dialog_driver.h"
#include "zt/display.h"
#include "zt/test_driver.h"

namespace {

constexpr uint32_t kBlackPixel = 0x000000, kWhitePixel = 0xFFFFFF;
// The host's colours in these runs, as the screen shows them (0xRRGGBB): neither black nor white,
// so that a swatch showing a host colour cannot be mistaken for a fixed one.
constexpr uint8_t kHostForeground[3] = {200, 40, 10}, kHostBackground[3] = {20, 120, 220};
constexpr uint32_t kForePixel = 0xC8280A, kBackPixel = 0x1478DC;

RunOptions HostOptions()
{
    RunOptions options;
    std::copy(std::begin(kHostForeground), std::end(kHostForeground), options.foreground);
    std::copy(std::begin(kHostBackground), std::end(kHostBackground), options.background);
    return options;
}

// The image the dialogs are run over: large enough to fill the preview, a colour gradient with
// a darker band, so that glows and shadows show; the filters need a selection, a rectangle in the
// middle of it.
constexpr int kImageWidth = 200, kImageHeight = 150;

Image TestImage()
{
    Image image;
    image.width = kImageWidth;
    image.height = kImageHeight;
    image.planes = 3;
    image.mode = 3;
    image.pixels.resize(static_cast<size_t>(kImageWidth * kImageHeight * 3));
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x) {
            uint8_t* px = image.pixels.data() + (static_cast<size_t>(y) * kImageWidth + x) * 3;
            const bool band = (x + y) / 24 % 3 == 0;
            px[0] = static_cast<uint8_t>(band ? 60 : 120 + x / 2);
            px[1] = static_cast<uint8_t>(band ? 90 : 100 + y);
            px[2] = static_cast<uint8_t>(band ? 140 : 200 - x / 4);
        }
    return image;
}

Selection Square()
{
    return RectangleSelection(70, 50, 130, 100);
}

// A filter's dialog runs as the host carries them out: Glow and Drop shadow draw outside the
// selection, so their first run lifts the selection and has the host run them again.
class ShadowDialogRun : public FilterDialogRun {
protected:
    explicit ShadowDialogRun(const ShadowFilter& f) : FilterDialogRun(f.module), filter(f) {}
    const ShadowFilter& filter;
    int windowsAtStart = 0;

    // The host plays the 16-bit program, whose menus carry the second run. Its main window
    // lives as long as the process, as a paint program's does, so the windows are counted
    // instead of all being destroyed after each test.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(SelectHostKind("0", error)) << error;
        SetHostFilterMenuName(filter.menuName);
        FilterDialogRun::SetUp();
        image = TestImage();
        before = image;
        windowsAtStart = WindowsBesideTheHost();
    }
    void TearDown() override
    {
        FreeHostParameterBlock(params);
        params = nullptr;
        EXPECT_EQ(ZtTestLiveTimerCount(), 0);
        EXPECT_EQ(WindowsBesideTheHost(), windowsAtStart);
        if (module)
            FreeLibrary(module);
    }
    static int WindowsBesideTheHost()
    {
        HWND host = HostMainWindow();
        return ZtTestLiveWindowCount() - (host && IsWindow(host) ? 1 : 0);
    }

    RunOutcome RunAsHost(std::vector<DialogScript::Step> steps)
    {
        steps.insert(steps.begin(), [] { return SetupBox() != 0; });
        RunOptions options = HostOptions();
        options.dialog = true;
        options.trace = std::getenv("ZT_SHADOW_TRACE") ? stderr : nullptr;
        before = image;
        RunOutcome outcome;
        {
            DialogScript script(std::move(steps));
            Selection selection = Square();
            outcome = RunFilterAsHost(entry, before, image, selection, options, &params);
            for (int i = 0; i < 1000 && !script.Finished(); ++i) {
                MSG msg;
                while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                    DispatchMessage(&msg);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            scriptFinished = script.Finished() && !script.TimedOut();
        }
        EXPECT_TRUE(scriptFinished);
        EXPECT_EQ(outcome.leakedBuffers, 0);
        EXPECT_EQ(SetupBox(), 0);
        return outcome;
    }
    std::vector<int16_t> Fields() const
    {
        return Record() ? RecordFields(Record(), filter.recordSize) : std::vector<int16_t> {};
    }
    // The image the filter gives over `before` with the record the dialog left, run without
    // the dialog: what the dialog's run wrote must be this.
    Image RenderOfTheRecord()
    {
        MemHandle block = NewHostParameterBlock(Record(), filter.recordSize);
        Image out;
        Selection selection = Square();
        RunOutcome outcome = RunFilterAsHost(entry, before, out, selection, HostOptions(), &block);
        EXPECT_EQ(outcome.result, 0);
        FreeHostParameterBlock(block);
        return out;
    }
};

class ShadowDialog : public ShadowDialogRun, public ::testing::WithParamInterface<const ShadowFilter*> {
protected:
    ShadowDialog() : ShadowDialogRun(*GetParam()) {}
};

// Waits until the dialog shows a rendered preview: the second image it shows (the first is
// the unfiltered view).
DialogScript::Step RenderedPreview()
{
    auto first = std::make_shared<const PixelBuffer*>(nullptr);
    return [first] {
        const PixelBuffer* now = ShownPreview();
        if (!now)
            return false;
        if (!*first) {
            *first = now;
            return false;
        }
        return now != *first;
    };
}

// Opens pick list `id` with a click and takes menu item `index` from its pop-up menu. Two clicks
// on one spot in quick succession make a double click, which steps the list on instead of
// opening it, so each click lands a little beside the last.
void OpenAndChoose(int id, int index)
{
    static int clicks = 0;
    HWND list = GetDlgItem(SetupBox(), id);
    RECT r;
    GetClientRect(list, &r);
    ZtTestQueuePopupChoice(kPickMenuFirstId + static_cast<UINT>(index));
    ZtTestClickWindow(list, r.right / 2 + (++clicks % 2 ? 6 : -6), r.bottom / 2, ZT_BUTTON_LEFT);
}

DialogScript::Step ChooseItem(int id, int index)
{
    return [id, index] {
        OpenAndChoose(id, index);
        return true;
    };
}

// Chooses the named preset from the preset list.
DialogScript::Step ChooseNamedPreset(const std::string& name)
{
    return [name] {
        const LRESULT index = SendDlgItemMessage(SetupBox(), kPresetList, kPickFindText, 0,
                                                 reinterpret_cast<LPARAM>(name.c_str()));
        if (index < 0)
            return false;
        OpenAndChoose(kPresetList, static_cast<int>(index));
        return true;
    };
}

// Clicks into edit box `id` and types `text` over what it holds.
DialogScript::Step TypeInto(int id, const char* text)
{
    return [id, text] {
        ClickItem(SetupBox(), id);
        ZtTestKey(VK_END);
        for (int i = 0; i < 8; ++i)
            ZtTestKey(VK_BACK);
        ZtTestType(text);
        return true;
    };
}

int SliderValue(int id)
{
    return static_cast<int>(static_cast<LONG>(SendDlgItemMessage(SetupBox(), id, kSliderGetValue, 0, 0)));
}
int SwatchIndex(int id)
{
    return static_cast<int>(static_cast<LONG>(SendDlgItemMessage(SetupBox(), id, COLORSHOW_GETINDEX, 0, 0)));
}
// The screen pixel at (x, y) of item `id`'s client area.
uint32_t ItemPixel(int id, int x, int y)
{
    POINT p {x, y};
    ClientToScreen(GetDlgItem(SetupBox(), id), &p);
    return ZtScreenPixel(p.x, p.y) & 0xFFFFFF;
}

// The colours a swatch stands for, item by item of its pick list (-1: "none", the crossed
// square): the host's foreground and background among them.
std::vector<int64_t> SwatchColours(int swatch)
{
    switch (swatch) {
    case kGlowColourSwatch: return {kForePixel, kBackPixel, kWhitePixel};
    case kShadowColourSwatch: return {kForePixel, kBackPixel, kBlackPixel};
    case kFillColourSwatch: return {-1, kForePixel, kBackPixel, kWhitePixel};
    default: return {};
    }
}

// What the swatch shows on the screen, as a person sees it: the colour, or the cross.
void ExpectSwatchShows(int swatch, int64_t colour)
{
    ZtTestPumpUntilIdle();
    RECT r;
    GetClientRect(GetDlgItem(SetupBox(), swatch), &r);
    const int m = r.bottom / 2;  // the square runs from m - 18 to m + 17, 35 wide
    if (colour < 0) {
        EXPECT_EQ(ItemPixel(swatch, 17, m - 8), kWhitePixel) << "inside the cross";
        EXPECT_EQ(ItemPixel(swatch, 10, m - 8), kBlackPixel) << "on the cross";
    } else {
        EXPECT_EQ(ItemPixel(swatch, 17, m - 8), static_cast<uint32_t>(colour));
        EXPECT_EQ(ItemPixel(swatch, 10, m - 8), static_cast<uint32_t>(colour));
    }
}

TEST_P(ShadowDialog, EveryControlIsWhereItsTemplatePutsItWithItsTexts)
{
    RunAsHost({
        RenderedPreview(),
        Expect(
            [&] {
                HWND dialog = SetupBox();
                int children = 0;
                for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                    ++children;
                EXPECT_EQ(children, static_cast<int>(filter.setup->items.size()));
                char caption[64] = {};
                GetWindowText(dialog, caption, sizeof caption);
                EXPECT_STREQ(caption, filter.setup->caption);
                for (const TemplateItem& item : filter.setup->items) {
                    if (item.id == kNoId)
                        continue;
                    SCOPED_TRACE(item.id);
                    HWND w = GetDlgItem(dialog, item.id);
                    EXPECT_NE(w, 0);
                    if (!w)
                        continue;
                    char className[64] = {};
                    GetClassName(w, className, sizeof className);
                    EXPECT_STRCASEEQ(className, item.className);
                    RECT r;
                    GetWindowRect(w, &r);
                    POINT at {r.left, r.top};
                    ScreenToClient(dialog, &at);
                    const int x = zt::dialog::DluToPixelsX(item.x), cx = zt::dialog::DluToPixelsX(item.cx);
                    EXPECT_EQ(at.y, zt::dialog::DluToPixelsY(item.y));
                    if (std::string(item.className) == "VornelleShadButt") {
                        // A shadow button takes its picture's size, across the middle of its place.
                        EXPECT_LE(std::abs(at.x + (r.right - r.left) / 2 - (x + cx / 2)), 10);
                    } else {
                        EXPECT_EQ(at.x, x);
                        EXPECT_EQ(r.right - r.left, cx);
                        EXPECT_EQ(r.bottom - r.top, zt::dialog::DluToPixelsY(item.cy));
                    }
                    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & 0xFFFF0000u,
                              item.style & 0xFFFF0000u);
                }
                return true;
            },
            "template"),
        // What a person reads: each slider's caption and range, each list's label and items.
        Expect(
            [&] {
                HWND dialog = SetupBox();
                for (const TemplateItem& item : filter.setup->items) {
                    const std::string text = item.text;
                    SCOPED_TRACE(text);
                    if (std::string(item.className) == "VornelleTSlider") {
                        // The window keeps the caption and the range label.
                        EXPECT_EQ(ItemText(dialog, item.id),
                                  text.substr(text.find(',', text.find(',') + 1) + 1));
                    } else if (std::string(item.className) == "VornellePickList" && item.id != kPresetList) {
                        std::vector<std::string> fields;
                        size_t start = 0;
                        for (size_t comma; (comma = text.find(',', start)) != std::string::npos;
                             start = comma + 1)
                            fields.push_back(text.substr(start, comma - start));
                        fields.push_back(text.substr(start));
                        EXPECT_EQ(ItemText(dialog, item.id), fields[0]);
                        HWND list = GetDlgItem(dialog, item.id);
                        for (size_t i = 2; i < fields.size(); ++i) {
                            char got[kPickTextBufferSize] = {};
                            EXPECT_EQ(SendMessage(list, kPickGetText, i - 2, reinterpret_cast<LPARAM>(got)),
                                      static_cast<LRESULT>(i - 2));
                            EXPECT_EQ(fields[i], got);
                        }
                        EXPECT_EQ(SendMessage(list, kPickFindText, 0, reinterpret_cast<LPARAM>("")), -1);
                    }
                }
                return true;
            },
            "texts"),
        Click(IDCANCEL),
    });
}

TEST_P(ShadowDialog, OpensOnTypicalAndOkRendersIt)
{
    bool matches = false;
    RunOutcome outcome = RunAsHost({
        RenderedPreview(),
        [&] {
            // Every control shows "Typical".
            matches = PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Typical";
            for (const SliderControl& s : filter.sliders)
                matches = matches &&
                    ItemText(SetupBox(), s.id + kSliderEditOffset) ==
                        std::to_string(filter.typical[static_cast<size_t>(s.field)]);
            return true;
        },
        // The golden: the dialog as a person sees it on first opening.
        [&] {
            ZtTestPumpUntilIdle();
            RECT r;
            GetWindowRect(SetupBox(), &r);
            const std::string name = std::string(filter.name) + "_dialog.png";
            const std::string out = std::string(ZT_SHADOW_DIALOG_OUT) + "/" + name;
            const std::string golden = std::string(ZT_SHADOW_DIALOG_GOLDENS) + "/" + name;
            EXPECT_EQ(ScreenAreaAgainstGolden(r, out, golden), 0)
                << "the dialog differs from " << golden << " (see " << out << "; -1: no golden of its size)";
            return true;
        },
        Click(IDOK),
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(matches);
    EXPECT_EQ(Fields(), filter.typical) << FieldsText(Fields());
    EXPECT_EQ(SettingsValue("Last Used"), "~Typical");
    EXPECT_TRUE(image.pixels != before.pixels);
    EXPECT_TRUE(image.pixels == RenderOfTheRecord().pixels);
}

// One person's change of one control, and the record field it must leave.
struct ControlChange {
    std::string what;
    DialogScript::Step step;
    std::function<bool()> shown;  // the change has reached the controls
    int field;
    int16_t value;
};

std::vector<ControlChange> ChangesOf(const ShadowFilter& f)
{
    std::vector<ControlChange> changes;
    for (const SliderControl& s : f.sliders) {
        const int edit = s.id + kSliderEditOffset;
        changes.push_back({"slider " + std::to_string(s.id) + " to its minimum", SliderToMinimum(s.id),
                           [edit, s] { return ItemText(SetupBox(), edit) == std::to_string(s.low); }, s.field,
                           s.low});
        // A number past the range typed into the edit box: the slider holds it to its maximum.
        static const char* const kTooLarge = "2000";
        changes.push_back({"edit " + std::to_string(edit) + " typed past the maximum",
                           TypeInto(edit, kTooLarge), [s] { return SliderValue(s.id) == s.high; }, s.field,
                           s.high});
    }
    for (const PickControl& p : f.picks) {
        const int other = p.changeTo;
        changes.push_back({"pick list " + std::to_string(p.id) + " item " + std::to_string(other),
                           ChooseItem(p.id, other),
                           [p, other] { return PickListSelection(SetupBox(), p.id) == other; }, p.field,
                           static_cast<int16_t>(other)});
    }
    return changes;
}

TEST_P(ShadowDialog, EachControlChangesTheRecordTheRenderReceives)
{
    // Typical's own render, to tell that each change shows in the image.
    RunAsHost({Click(IDOK)});
    const std::vector<uint8_t> typicalImage = image.pixels;
    for (ControlChange& c : ChangesOf(filter)) {
        SCOPED_TRACE(c.what);
        image = before;
        RunOutcome outcome = RunAsHost({c.step, c.shown, Click(IDOK)});
        ASSERT_EQ(outcome.result, 0);
        std::vector<int16_t> want = filter.typical;
        want[static_cast<size_t>(c.field)] = c.value;
        EXPECT_EQ(Fields(), want) << FieldsText(Fields());
        EXPECT_TRUE(image.pixels == RenderOfTheRecord().pixels);
        EXPECT_TRUE(image.pixels != typicalImage);
        // The next opening starts from "Typical" again.
        WriteSettingsText("");
    }
}

TEST_P(ShadowDialog, ChoosingAFactoryPresetSetsEveryControl)
{
    std::vector<DialogScript::Step> steps {RenderedPreview()};
    // From the last preset back to the first, so that each choice changes what the last one set.
    for (auto p = filter.presets.rbegin(); p != filter.presets.rend(); ++p) {
        const std::string name = p->first;
        const std::vector<int16_t> fields = p->second;
        steps.push_back(ChooseNamedPreset(name));
        // The choice is made in the list's pop-up menu, whose own loop the script's steps tick in.
        steps.push_back([name] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == name; });
        steps.push_back(Expect(
            [this, name, fields] {
                SCOPED_TRACE(name);
                EXPECT_EQ(PickListCurrent(GetDlgItem(SetupBox(), kPresetList)), name);
                for (const SliderControl& s : filter.sliders) {
                    const int16_t want = fields[static_cast<size_t>(s.field)];
                    EXPECT_EQ(SliderValue(s.id), want) << s.id;
                    EXPECT_EQ(ItemText(SetupBox(), s.id + kSliderEditOffset), std::to_string(want)) << s.id;
                }
                for (const PickControl& pick : filter.picks) {
                    const int16_t want = fields[static_cast<size_t>(pick.field)];
                    EXPECT_EQ(PickListSelection(SetupBox(), pick.id), want) << pick.id;
                    if (pick.swatch) {
                        EXPECT_EQ(SwatchIndex(pick.swatch), want) << pick.swatch;
                        ExpectSwatchShows(pick.swatch, SwatchColours(pick.swatch)[static_cast<size_t>(want)]);
                    }
                }
                return true;
            },
            "every control"));
    }
    steps.push_back(Click(IDOK));
    RunOutcome outcome = RunAsHost(steps);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(Fields(), filter.presets.front().second);
    EXPECT_EQ(SettingsValue("Last Used"), "~" + filter.presets.front().first);
}

// A parameter block as a host keeps it, of `size` bytes exactly (a block kept from an older,
// shorter record).
MemHandle ShortHostBlock(std::size_t size)
{
    HGLOBAL masterBlock = GlobalAlloc(GHND, sizeof(MemHandleMaster));
    HGLOBAL dataBlock = GlobalAlloc(GHND, static_cast<DWORD>(size));
    auto* master = static_cast<MemHandleMaster*>(GlobalLock(masterBlock));
    master->data = GlobalLock(dataBlock);
    std::memcpy(master->tag, kMemHandleTag, sizeof master->tag);
    return master;
}

TEST_P(ShadowDialog, AShortBlockTheHostKeptIsWrittenNoFurtherThanItHolds)
{
    // The head and the first field only: OK must write that field and nothing past it.
    constexpr std::size_t kHeld = 6;
    params = ShortHostBlock(kHeld);
    ASSERT_EQ(GlobalSize(LOWORD(GlobalHandle(params->data))), kHeld);
    const SliderControl& first = filter.sliders.front();
    RunOutcome outcome = RunAsHost({TypeInto(first.id + kSliderEditOffset, "30"),
                                    [&first] { return SliderValue(first.id) == 30; }, Click(IDOK)});
    EXPECT_EQ(outcome.result, 0);
    int16_t field = 0;
    std::memcpy(&field, static_cast<const char*>(params->data) + 4, sizeof field);
    EXPECT_EQ(field, 30);
    EXPECT_TRUE(image.pixels != before.pixels);
}

// Every control holds a value of its range, each edit box its slider's value and each swatch
// its pick list's item.
bool ControlsInRange(const ShadowFilter& f)
{
    bool ok = true;
    for (const SliderControl& s : f.sliders) {
        const int v = SliderValue(s.id);
        ok = ok && v >= s.low && v <= s.high &&
            ItemText(SetupBox(), s.id + kSliderEditOffset) == std::to_string(v);
    }
    for (const PickControl& p : f.picks) {
        const int v = PickListSelection(SetupBox(), p.id);
        ok = ok && v >= 0 && v < p.items && (!p.swatch || SwatchIndex(p.swatch) == v);
    }
    return ok;
}

TEST_P(ShadowDialog, HostileTextsInTheSettingsFileReadIntoRange)
{
    std::string many, negative;
    for (int i = 0; i < 3000; ++i)
        many += std::to_string(i * 7919 % 2000 - 1000) + ", ";
    for (int i = 0; i < 8; ++i)
        negative += "-99999, ";
    const std::string section = std::string("[") + filter.module.section + "]\n";
    WriteSettingsText(section + "Last Used=" + std::string(20000, '9') + "\n" + "Many=" + many + "\n" +
                      "Negative=" + negative + "\n" + "Format=%s%s%n%x, %d, %999999d\n" + "Blank=\n" +
                      "Commas=" + std::string(5000, ',') + "\n" + std::string(300, 'K') + "=1, 2, 3\n");
    std::vector<DialogScript::Step> steps {
        RenderedPreview(),
        Expect([this] { return ControlsInRange(filter); }, "Last Used"),
        Expect([this] { return SliderValue(filter.sliders[0].id) == filter.sliders[0].high; },
               "Last Used's enormous number held to the first field's maximum"),
    };
    for (const char* name : {"Many", "Negative", "Format", "Commas"}) {
        steps.push_back(ChooseNamedPreset(name));
        steps.push_back([name] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == name; });
        steps.push_back(Expect([this] { return ControlsInRange(filter); }, name));
    }
    // A number longer than any field typed into each edit box: on the way its first digits set
    // the slider to its maximum; the longer text is no number to the slider, which stays there.
    static const std::string kLongNumber(80, '9');
    for (const SliderControl& sl : filter.sliders) {
        const int edit = sl.id + kSliderEditOffset;
        steps.push_back(TypeInto(edit, kLongNumber.c_str()));
        steps.push_back([edit] { return ItemText(SetupBox(), edit) == kLongNumber; });
        steps.push_back(Expect([sl] { return SliderValue(sl.id) == sl.high; }, "the slider at its maximum"));
    }
    steps.push_back(ChooseNamedPreset("Negative"));
    steps.push_back([] { return PickListCurrent(GetDlgItem(SetupBox(), kPresetList)) == "Negative"; });
    steps.push_back(Click(IDOK));
    RunOutcome outcome = RunAsHost(steps);
    EXPECT_EQ(outcome.result, 0);
    // "Negative" holds every field at its lowest.
    std::vector<int16_t> lowest(filter.typical.size());
    for (const SliderControl& s : filter.sliders)
        lowest[static_cast<size_t>(s.field)] = s.low;
    EXPECT_EQ(Fields(), lowest) << FieldsText(Fields());
    EXPECT_EQ(SettingsValue("Last Used"), FieldsText(lowest));  // no preset's text: kept as text
}

INSTANTIATE_TEST_SUITE_P(Shadow, ShadowDialog, ::testing::ValuesIn(ShadowFilters()),
                         [](const auto& info) { return std::string(info.param->name); });

// Each swatch beside its pick list.
struct SwatchCase {
    const ShadowFilter* filter;
    int list;
    int swatch;
};

void PrintTo(const SwatchCase& c, std::ostream* os)
{
    *os << c.filter->name << " list " << c.list;
}

class ShadowSwatch : public ShadowDialogRun, public ::testing::WithParamInterface<SwatchCase> {
protected:
    ShadowSwatch() : ShadowDialogRun(*GetParam().filter) {}
};

TEST_P(ShadowSwatch, ShowsTheColourItsPickListStandsFor)
{
    const SwatchCase& c = GetParam();
    const std::vector<int64_t> colours = SwatchColours(c.swatch);
    std::vector<DialogScript::Step> steps {RenderedPreview()};
    for (size_t i = 0; i < colours.size(); ++i) {
        steps.push_back(ChooseItem(c.list, static_cast<int>(i)));
        steps.push_back([&c, i] { return PickListSelection(SetupBox(), c.list) == static_cast<int>(i); });
        steps.push_back(Expect(
            [&c, &colours, i] {
                SCOPED_TRACE(i);
                EXPECT_EQ(SwatchIndex(c.swatch), static_cast<int>(i));
                ExpectSwatchShows(c.swatch, colours[i]);
                return true;
            },
            "the swatch"));
    }
    steps.push_back(Click(IDOK));
    RunAsHost(steps);
    const std::vector<int16_t> fields = RecordFields(Record(), GetParam().filter->recordSize);
    const PickControl* pick = nullptr;
    for (const PickControl& p : GetParam().filter->picks)
        if (p.id == c.list)
            pick = &p;
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(fields[static_cast<size_t>(pick->field)], static_cast<int16_t>(colours.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Shadow, ShadowSwatch,
    ::testing::Values(SwatchCase {&GlowFilter(), kGlowColourList, kGlowColourSwatch},
                      SwatchCase {&CutoutFilter(), kShadowColourList, kShadowColourSwatch},
                      SwatchCase {&CutoutFilter(), kFillColourList, kFillColourSwatch},
                      SwatchCase {&DropShadowFilter(), kShadowColourList, kShadowColourSwatch}),
    [](const auto& info) {
        return std::string(info.param.filter->name) + "_" + std::to_string(info.param.list);
    });

// A click at `percent` of a slider's track gives `value`: the scale points each dialog sets.
struct ScaleCase {
    const ShadowFilter* filter;
    int slider;
    int percent;
    int value;
    int slack = 0;  // between scale points the track's pixels round
};

void PrintTo(const std::vector<ScaleCase>& cases, std::ostream* os)
{
    *os << cases.front().filter->name << " sliders";
}

class ShadowSliderScale : public ShadowDialogRun,
                          public ::testing::WithParamInterface<std::vector<ScaleCase>> {
protected:
    ShadowSliderScale() : ShadowDialogRun(*GetParam().front().filter) {}
};

TEST_P(ShadowSliderScale, AClickAtAPercentOfTheTrackGivesItsValue)
{
    std::vector<DialogScript::Step> steps;
    for (const ScaleCase& c : GetParam()) {
        steps.push_back([c] {
            HWND slider = GetDlgItem(SetupBox(), c.slider);
            if (!slider)
                return false;
            RECT r;
            GetClientRect(slider, &r);
            // The 18-pixel thumb's centre runs over span = width - 26 from x = 11.
            const int span = r.right - 26;
            ZtTestClickWindow(slider, 11 + MulDiv(span, c.percent, 100), r.bottom / 2, ZT_BUTTON_LEFT);
            return true;
        });
        steps.push_back(Expect(
            [c] {
                ZtTestPumpUntilIdle();
                const int value = SliderValue(c.slider);
                EXPECT_LE(std::abs(value - c.value), c.slack)
                    << c.slider << " at " << c.percent << " %: " << value;
                EXPECT_EQ(ItemText(SetupBox(), c.slider + kSliderEditOffset), std::to_string(value));
                return true;
            },
            "the value"));
    }
    steps.push_back(Click(IDCANCEL));
    RunAsHost(steps);
}

INSTANTIATE_TEST_SUITE_P(Shadow, ShadowSliderScale,
                         ::testing::Values(
                             std::vector<ScaleCase> {
                                 {&GlowFilter(), kGlowWidthSlider, 0, 1},
                                 {&GlowFilter(), kGlowWidthSlider, 80, 150},
                                 {&GlowFilter(), kGlowWidthSlider, 40, 75, 1},
                                 {&GlowFilter(), kGlowWidthSlider, 100, 999},
                                 {&GlowFilter(), kGlowOpacitySlider, 50, 50, 1},
                             },
                             std::vector<ScaleCase> {
                                 {&CutoutFilter(), kShadowXOffsetSlider, 0, -600},
                                 {&CutoutFilter(), kShadowXOffsetSlider, 20, -100},
                                 {&CutoutFilter(), kShadowXOffsetSlider, 50, 0, 2},
                                 {&CutoutFilter(), kShadowXOffsetSlider, 80, 100},
                                 {&CutoutFilter(), kShadowYOffsetSlider, 20, -100},
                                 {&CutoutFilter(), kShadowYOffsetSlider, 100, 600},
                                 {&CutoutFilter(), kShadowBlurSlider, 80, 80, 1},  // no scale point: not 70
                             },
                             std::vector<ScaleCase> {
                                 {&DropShadowFilter(), kShadowXOffsetSlider, 80, 100},
                                 {&DropShadowFilter(), kShadowYOffsetSlider, 20, -100},
                                 {&DropShadowFilter(), kShadowBlurSlider, 80, 70},
                                 {&DropShadowFilter(), kShadowBlurSlider, 100, 100},
                                 {&DropShadowFilter(), kShadowOpacitySlider, 0, 1},
                             }),
                         [](const auto& info) { return std::string(info.param.front().filter->name); });

}  // namespace
