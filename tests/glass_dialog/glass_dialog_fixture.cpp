/*
 * Runs the glass filter's settings dialog from scripted steps and checks what it leaves behind.
 * Each step is a closure that returns false to be tried again later and true once its action is
 * done or its condition holds, so steps look up windows when they run, not when they are built.
 * Clicking steps share the record of the last click, and preview steps share one remembered
 * buffer; GlassDialogRun::Run resets the click record and the first-preview flag before handing
 * the steps to the base class.
 */
#include "glass_dialog_fixture.h"

#include <cstring>
#include <memory>

#include "png_io.h"
#include "rectangle_selection.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_show.h"
#include "ui/controls/film_strip.h"
#include "ui/controls/light.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/slider.h"
#include "ui/dialog/presets.h"
#include "zt/dialog_driver.h"
#include "zt/display.h"
#include "zt/test_driver.h"

namespace {

// Only the address is compared and the buffer is never read through it, so it does not matter if
// that buffer has since gone.
const PixelBuffer* markedPreview = nullptr;
DWORD lastClick = 0;
HWND lastClicked = 0;

// Two clicks on one spot within the double-click time (500 ms) make a double click: a person's
// clicks on the same control come further apart. False while too soon after the last click on
// `target`.
bool ReadyToClick(HWND target)
{
    constexpr DWORD kApart = 520;
    // A different target is never delayed, and a lastClick of 0 means no click yet. The unsigned
    // difference also holds when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is 512 ms,
    // still too soon.
    if (target == lastClicked && lastClick != 0 && GetTickCount() - lastClick < kApart)
        return false;
    // The click counts as made from here on, so callers test their other conditions first where
    // they can.
    lastClick = GetTickCount();
    lastClicked = target;
    return true;
}
bool firstPreviewArmed = false;

constexpr int kSceneWidth = 160, kSceneHeight = 120;

// The light picker's sphere: its centre in the control's client area (see light.h).
POINT LightCentre(HWND light)
{
    RECT r;
    GetClientRect(light, &r);
    constexpr int kFontHeight = 10;
    // A client area of 100 by 100 gives w = h = 99, d = min(94, 80) = 80 and the centre (42, 56).
    const int w = r.right - 1, h = r.bottom - 1;
    const int d = std::min(w - 5, h - kFontHeight - 9);
    return {2 + d / 2, kFontHeight + 6 + d / 2};
}

}  // namespace

void GlassDialogRun::SetUp()
{
    FilterDialogRun::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked
    // about here.
    if (HasFatalFailure())
        return;
    // A soft diagonal ramp crossed by thin dark lines every 16 pixels, so that refraction and the
    // highlight show.
    image.width = kSceneWidth;
    image.height = kSceneHeight;
    image.pixels.assign(static_cast<size_t>(kSceneWidth * kSceneHeight * 3), 0);
    for (int y = 0; y < kSceneHeight; ++y)
        for (int x = 0; x < kSceneWidth; ++x)
            for (int c = 0; c < 3; ++c)
                image.pixels[static_cast<size_t>((y * kSceneWidth + x) * 3 + c)] =
                    static_cast<uint8_t>((x % 16 == 0 || y % 16 == 0) ? 40 : 80 + (x + y) / 4 + c * 12);
    before = image;
    selection = RectangleSelection(30, 20, 130, 100);
}

RunOutcome GlassDialogRun::Run(std::vector<DialogScript::Step> steps)
{
    // Counted before the dialog opens and compared after it closes, so a window, DC or GDI object
    // left behind fails the run that leaked it. Timers are held to zero instead.
    const int windows = ZtTestLiveWindowCount();
    const int dcs = ZtTestLiveDCCount();
    const int gdiObjects = ZtGdiLiveObjectCount();
    firstPreviewArmed = false;
    lastClick = 0;
    lastClicked = 0;
    RunOutcome outcome = FilterDialogRun::Run(std::move(steps), selection);
    EXPECT_EQ(Toolbox(), 0) << "the toolbox outlived its dialog";
    EXPECT_EQ(ZtTestLiveWindowCount(), windows);
    EXPECT_EQ(ZtTestLiveDCCount(), dcs);
    EXPECT_EQ(ZtGdiLiveObjectCount(), gdiObjects);
    EXPECT_EQ(ZtTestLiveTimerCount(), 0);
    return outcome;
}

GlassParams GlassDialogRun::Params() const
{
    return RecordAs<GlassParams>();
}

Image GlassDialogRun::RenderWithoutDialog(const GlassParams& record)
{
    Image out = before;
    MemHandle block = NewHostParameterBlock(&record, sizeof record);
    RunOptions options;
    RunOutcome outcome = RunFilter(entry, out, selection, options, &block);
    // Not a fatal check, so the parameter block is freed even when the filter fails.
    EXPECT_EQ(outcome.result, 0);
    FreeHostParameterBlock(block);
    return out;
}

HWND Toolbox()
{
    return FindWindow(nullptr, kGlassToolboxCaption);
}

bool ToolboxShown()
{
    // FindWindow also finds a hidden window, so existence alone does not mean that the toolbox is
    // on screen.
    return Toolbox() && IsWindowVisible(Toolbox());
}

int Ticked()
{
    return static_cast<int>(SendDlgItemMessage(SetupBox(), kGlassToolboxCheckBox, CHECKBOX_GETTICK, 0, 0));
}

int SliderValue(HWND window, int id)
{
    return static_cast<int>(SendDlgItemMessage(window, id, kSliderGetValue, 0, 0));
}

int PickListIndex(HWND window, int id)
{
    return static_cast<int>(SendDlgItemMessage(window, id, kPickGetCurrent, 0, 0));
}

int FilmStripFrame()
{
    return static_cast<int>(SendDlgItemMessage(SetupBox(), kGlassDropoffStrip, FILMSTRIP_GETFRAME, 0, 0));
}

int SwatchIndex()
{
    return static_cast<int>(SendDlgItemMessage(SetupBox(), kGlassColorSwatch, COLORSHOW_GETINDEX, 0, 0));
}

int LightDirection()
{
    return static_cast<int>(SendDlgItemMessage(Toolbox(), kGlassLight, LIGHT_GETDIRECTION, 0, 0));
}

int LightAngle()
{
    return static_cast<int>(SendDlgItemMessage(Toolbox(), kGlassLight, LIGHT_GETANGLE, 0, 0));
}

DialogScript::Step SliderToEnd(HWND (*window)(), int id, int fraction)
{
    return [=] {
        HWND slider = GetDlgItem(window(), id);
        if (!slider || !IsWindowVisible(slider) || !ReadyToClick(slider))
            return false;
        // The thumb (18 pixels) runs from x = 11 to width - 15; a press lies within half a thumb
        // of the ends.
        RECT r;
        GetClientRect(slider, &r);
        // Any fraction but 0 means the high end. In a slider 120 pixels wide the thumb stops at
        // 105 and the press lands at 110, within its half width of 9.
        ZtTestClickWindow(slider, fraction ? r.right - 10 : 9, r.bottom / 2, ZT_BUTTON_LEFT);
        return true;
    };
}

DialogScript::Step PickEntry(int id, int index)
{
    return [=] {
        if (!ReadyToClick(GetDlgItem(SetupBox(), id)))
            return false;
        // Queued before the click, because the click is what opens the menu that takes the choice.
        ZtTestQueuePopupChoice(kPickMenuFirstId + static_cast<UINT>(index));
        ClickItem(SetupBox(), id);
        return true;
    };
}

DialogScript::Step ClickLight(int dx, int dy)
{
    return [=] {
        HWND light = GetDlgItem(Toolbox(), kGlassLight);
        if (!light || !IsWindowVisible(light) || !ReadyToClick(light))
            return false;
        const POINT c = LightCentre(light);
        ZtTestClickWindow(light, c.x + dx, c.y + dy, ZT_BUTTON_LEFT);
        return true;
    };
}

DialogScript::Step ClickCheckBox()
{
    return [] {
        HWND box = GetDlgItem(SetupBox(), kGlassToolboxCheckBox);
        if (!box || !ReadyToClick(box))
            return false;
        ZtTestClickWindow(box, 8, 10, ZT_BUTTON_LEFT);
        return true;
    };
}

DialogScript::Step ClickInSettingsDialog(int id)
{
    return [id] {
        if (!SetupBox() || !GetDlgItem(SetupBox(), id) || !ReadyToClick(GetDlgItem(SetupBox(), id)))
            return false;
        ClickItem(SetupBox(), id);
        return true;
    };
}

DialogScript::Step ChoosePresetNamed(const char* name)
{
    return [name, choose = ChoosePreset(name)] {
        // If choose() returns false the click is already recorded, so the next try waits out the
        // double-click gap again.
        return ReadyToClick(GetDlgItem(SetupBox(), kPresetList)) && choose();
    };
}

DialogScript::Step MarkPreview()
{
    return [] {
        markedPreview = ShownPreview();
        return true;
    };
}

DialogScript::Step PreviewRefreshed()
{
    // A refresh is recognised by a new buffer address, so MarkPreview must run before the awaited
    // buffer is shown.
    return [] { return ShownPreview() != nullptr && ShownPreview() != markedPreview; };
}

DialogScript::Step FirstPreview()
{
    return [] {
        if (!firstPreviewArmed) {
            if (!ShownPreview())
                return false;
            markedPreview = ShownPreview();  // the unfiltered view
            firstPreviewArmed = true;
            // The first preview seen is only the mark; the step ends when another buffer replaces
            // it.
            return false;
        }
        return ShownPreview() != nullptr && ShownPreview() != markedPreview;
    };
}

DialogScript::Step SnapshotWindow(HWND (*window)(), std::string path)
{
    return [=] {
        ZtTestPumpUntilIdle();
        const std::string screen = path + ".screen.png";
        // The picture is an extra for people to look at, so a failed snapshot or read ends the
        // step as done and does not hold up the script.
        if (!ZtTestSnapshot(screen.c_str()))
            return true;
        Image all, part;
        std::string error;
        if (!ReadPng(screen, all, error))
            return true;
        RECT r;
        GetWindowRect(window(), &r);
        // The window may reach past the screen, and rows are copied straight from the screen
        // image. A left edge of -5 becomes 0, and a right edge of 810 on an 800 pixel screen
        // becomes 800.
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, all.width);
        r.bottom = std::min<LONG>(r.bottom, all.height);
        part.width = r.right - r.left;
        part.height = r.bottom - r.top;
        part.planes = all.planes;
        part.mode = all.mode;
        for (int y = r.top; y < r.bottom; ++y) {
            const uint8_t* row = all.Row(y) + static_cast<std::ptrdiff_t>(r.left) * all.planes;
            part.pixels.insert(part.pixels.end(), row, row + part.RowBytes());
        }
        WritePng(path, part, error);
        std::remove(screen.c_str());
        return true;
    };
}
