/*
 * Supplies the pieces a scripted test of a setup dialog is built from: steps that wait, click and
 * type, readers of control values, and checks of layout and picture. A function answering a
 * DialogScript::Step does nothing to the dialog when called; it hands back a closure that looks at
 * the dialog when the script runs it and answers false while what it needs is not there. The
 * preview steps share the image pointer noted in their PreviewWatch, so that object must outlive
 * them.
 */
#include "dialog_steps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "filter_dialog_run.h"
#include "golden.h"
#include "image.h"
#include "png_io.h"
#include "ui/controls/check_box.h"
#include "ui/controls/circle.h"
#include "ui/controls/slider.h"
#include "zt/display.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

DialogScript::Step PreviewWatch::Mark()
{
    // Notes the address of the shown image, not its pixels. Run it before the action whose effect
    // Changed is to wait for.
    return [this] {
        seen = ShownPreview();
        return true;
    };
}

DialogScript::Step PreviewWatch::Changed()
{
    // Having no preview does not count as a change. The noted image is left as it was, so waiting
    // for a second change needs another Mark first.
    return [this] { return ShownPreview() != nullptr && ShownPreview() != seen; };
}

std::vector<DialogScript::Step> PreviewWatch::FirstRender()
{
    return {[this] {
                seen = ShownPreview();
                return seen != nullptr;
            },
            Changed()};
}

zt::dialog::DialogTemplate ModuleSetupTemplate(HINSTANCE module)
{
    zt::dialog::DialogTemplate t;
    HRSRC found = FindResource(module, "SETUP", RT_DIALOG);
    if (!found)
        return t;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = LockResource(loaded);
    std::string error;
    // A template that is found but cannot be parsed fails the test, unlike a missing one; the
    // function still returns.
    if (!zt::dialog::ParseDialogTemplate(bytes, SizeofResource(module, found), t, &error))
        ADD_FAILURE() << error;
    FreeResource(loaded);
    return t;
}

void ExpectItemsPlaced(HWND dialog, const SetupTemplate& want)
{
    for (const TemplateItem& w : want.items) {
        if (w.id == kUnnamedItem)
            continue;
        SCOPED_TRACE(std::to_string(w.id));
        HWND item = GetDlgItem(dialog, w.id);
        // ASSERT returns from this function, so the items after a missing one go unchecked.
        ASSERT_NE(item, 0);
        char className[64] = {};
        GetClassName(item, className, sizeof className);
        EXPECT_STRCASEEQ(className, w.className);
        EXPECT_TRUE(IsWindowVisible(item));
        RECT placed {};
        GetWindowRect(item, &placed);
        POINT at {placed.left, placed.top};
        ScreenToClient(dialog, &at);
        // Corner and size are each turned into pixels, as the dialog manager places an item.
        RECT corner {w.x, w.y, 0, 0}, size {0, 0, w.cx, w.cy};
        // Rounding makes the two-step mapping matter: at 6 pixels per 4 units, x 1 and width 1
        // give 2 + 2 = 4 as the right edge, while mapping 2 units at once gives 3.
        MapDialogRect(dialog, &corner);
        MapDialogRect(dialog, &size);
        if (lstrcmpi(w.className, "VornelleShadButt") == 0) {
            // A shadow button takes its bitmap's size and places itself about the template
            // rectangle's centre.
            const POINT centre {at.x + (placed.right - placed.left) / 2,
                                at.y + (placed.bottom - placed.top) / 2};
            RECT area;
            SetRect(&area, corner.left, corner.top, corner.left + size.right, corner.top + size.bottom);
            EXPECT_TRUE(PtInRect(&area, centre)) << centre.x << ", " << centre.y;
            continue;
        }
        EXPECT_EQ(at.x, corner.left);
        EXPECT_EQ(at.y, corner.top);
        EXPECT_EQ(placed.right - placed.left, size.right);
        EXPECT_EQ(placed.bottom - placed.top, size.bottom);
    }
}

namespace {
HWND Setup()
{
    return SetupBox();
}
}  // namespace

int SliderValue(int id)
{
    return static_cast<int>(SendDlgItemMessage(Setup(), id, kSliderGetValue, 0, 0));
}

int DialAngle(int id)
{
    return static_cast<int>(SendDlgItemMessage(Setup(), id, CIRCLE_GETANGLE, 0, 0));
}

int Ticked(int id)
{
    return static_cast<int>(SendDlgItemMessage(Setup(), id, CHECKBOX_GETTICK, 0, 0));
}

DialogScript::Step ClickAt(int id, int x, int y)
{
    // The item is looked up when the step runs, so a script can be put together before the dialog
    // exists.
    return [id, x, y] {
        HWND item = GetDlgItem(Setup(), id);
        if (!item)
            return false;
        ZtTestClickWindow(item, x, y, ZT_BUTTON_LEFT);
        return true;
    };
}

DialogScript::Step TypeInto(int id, const char* text)
{
    // Only the pointer is captured: the text must live until the step has run, as a string literal
    // does.
    return [id, text] {
        HWND item = GetDlgItem(Setup(), id);
        if (!item)
            return false;
        ZtTestClickWindow(item, 2, 2, ZT_BUTTON_LEFT);
        ZtTestPumpUntilIdle();
        // From the end of the text, 12 backspaces empty a box of up to 12 characters.
        ZtTestKey(VK_END);
        for (int i = 0; i < 12; ++i)
            ZtTestKey(VK_BACK);
        ZtTestType(text);
        return true;
    };
}

DialogScript::Step EditShows(int id, std::string text)
{
    return [id, text] { return ItemText(Setup(), id) == text; };
}

int DifferenceFromGolden(HWND dialog, const std::string& name)
{
    RECT r;
    GetWindowRect(dialog, &r);
    return ScreenAreaAgainstGolden(r, std::string(ZT_TS_OUT) + "/" + name + ".png",
                                   std::string(ZT_TS_GOLDENS) + "/" + name + ".png");
}

int ThumbWidth(const std::string& pluginPath)
{
    // Keeps the path up to and including its last slash; without a slash, npos + 1 is 0 and the
    // bare file name remains.
    const std::string library = pluginPath.substr(0, pluginPath.rfind('/') + 1) + "zmcomn16.dll";
    HINSTANCE resources = LoadLibrary(ZtHostPathToDos(library).c_str());
    // Handles below 32 are error codes of LoadLibrary.
    if (resources < HINSTANCE(32))
        return 0;
    int width = 0;
    if (HBITMAP thumb = LoadBitmap(resources, "SpriteThumb")) {
        BITMAP info {};
        GetObject(thumb, sizeof info, &info);
        width = info.bmWidth;
        DeleteObject(thumb);
    }
    FreeLibrary(resources);
    return width;
}

int TrackPointAt(HWND slider, int thumbWidth, int percent)
{
    RECT client;
    GetClientRect(slider, &client);
    // For a client width of 118 and a thumb of 10 the span is 100, so 0, 50 and 100 percent give x
    // 7, 57 and 107.
    const int span = client.right - thumbWidth - 8;
    return thumbWidth / 2 + 2 + MulDiv(span, percent, 100);
}

Image SceneImage()
{
    Image scene;
    scene.width = 160;
    scene.height = 120;
    scene.planes = 3;
    scene.mode = 3;
    scene.pixels.resize(static_cast<std::size_t>(160 * 120 * 3));
    // The gradient stays within a byte: 141 to 200, 151 to 219 and 120 to 199. The disc starts at
    // x 59 and the bar ends at 49, so neither paints over the other.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            std::uint8_t* p = scene.Row(y) + x * 3;
            p[0] = static_cast<std::uint8_t>(200 - y / 2);
            p[1] = static_cast<std::uint8_t>(180 + x / 4 - y / 4);
            p[2] = static_cast<std::uint8_t>(120 + x / 2);
            const int dx = x - 80, dy = y - 60;
            if (dx * dx + dy * dy < 22 * 22) {
                p[0] = 220;
                p[1] = static_cast<std::uint8_t>(40 + (x * 7 % 30));
                p[2] = 30;
            }
            if (x >= 30 && x < 50 && y >= 20 && y < 100) {
                p[0] = 20;
                p[1] = 40;
                p[2] = static_cast<std::uint8_t>(160 + y / 2);
            }
        }
    return scene;
}
