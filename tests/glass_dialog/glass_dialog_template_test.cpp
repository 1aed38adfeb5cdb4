// Glass's two dialog templates and its factory presets, exactly as the module carries them, and
// every control of the open dialog and toolbox at the place its template gives it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog/dlg_template.h"
#include "glass_dialog_fixture.h"
#include "glass_preset_text.h"
#include "template_check.h"

namespace {

// The two popup styles differ in one bit, 0x10000000 (WS_VISIBLE): the settings dialog shows
// itself as soon as it is made, while the Lighting window is made hidden and waits for its check
// box. kChildDisabled is kChild with WS_DISABLED added.
constexpr DWORD kPopup = 0x90C800C0, kHiddenPopup = 0x80C800C0, kChild = 0x50000000,
                kChildDisabled = 0x58000000, kDefault = 0x50010001, kEdit = 0x50810080;

// Each item gives id, class, text, x, y, width, height and style, with places and sizes in dialog
// units, not pixels. The edit box beside a slider has the slider's id plus 100, as 200 and 300 do,
// and the dialog tests count on that. A slider's text ends with its range, and a pick list's text
// with its entries, numbered from 0, so "flat" is dropoff 3.
const TemplateCase kSetup = {
    "Setup",
    "Glass",
    kPopup,
    9,
    37,
    319,
    193,
    {
        {65535, "VornelleTexDlg", "VNSwirl", 512, 123, 40, 20, kChild},
        {65535, "VornelleFrame", "frame name", 112, 5, 146, 92, kChildDisabled},
        {65535, "VornelleFrame", "frame name", 112, 101, 146, 75, kChildDisabled},
        {1000, "VornellePickList", ",1", 5, 1, 103, 22, kChild},
        {4000, "VornellePreview", "Preview", 4, 24, 104, 95, kChild},
        {200, "VornelleTSlider", "SpriteThumb,0,Bevel width,3-400", 113, 9, 112, 20, kChild},
        {300, "EDIT", "", 226, 12, 20, 12, kEdit},
        {201, "VornelleTSlider", "SpriteThumb,0,Flaw spacing (pixels),1-999", 113, 57, 112, 20, kChild},
        {301, "EDIT", "", 226, 60, 20, 12, kEdit},
        {202, "VornelleTSlider", "SpriteThumb,0,Flaw thickness,0-100", 113, 77, 112, 20, kChild},
        {302, "EDIT", "", 226, 80, 20, 12, kEdit},
        {600, "VornellePickList", "Dropoff:,0,button,rounded,mesa,flat", 117, 31, 103, 20, kChild},
        {601, "VornelleFilmStrip", "bevels,4", 226, 29, 25, 25, kChild},
        {203, "VornelleTSlider", "SpriteThumb,0,Opacity,0-100", 113, 107, 112, 20, kChild},
        {303, "EDIT", "", 226, 110, 20, 12, kEdit},
        {204, "VornelleTSlider", "SpriteThumb,0,Refraction,0-100", 113, 128, 112, 20, kChild},
        {304, "EDIT", "", 226, 131, 20, 12, kEdit},
        {700, "VornellePickList", "Color:,0,leaded,foreground,background", 117, 151, 103, 20, kChild},
        {701, "VornelleColorShow", "Does nothing", 226, 146, 31, 30, kChild},
        {800, "VornelleCheckBox", "Lighting toolbox", 109, 175, 83, 20, kChild},
        {1, "VornelleShadButt", "OkButton", 264, 5, 46, 27, kDefault},
        {2, "VornelleShadButt", "CancelButton", 261, 36, 52, 30, kChild},
        {999, "VornelleShadButt", "Zeltra", 263, 144, 50, 43, kChild},
        {101, "VornelleShadButt", "NewButton", 57, 127, 24, 26, kChild},
        {102, "VornelleShadButt", "DeleteButton", 81, 124, 23, 27, kChild},
    }};

// Boxes 510 and 511 follow the plus-100 rule of the settings dialog, but 401 and 402 do not: they
// stand beside the Direction and Angle labels and go with the light picker, 400, which has two
// values instead of one.
const TemplateCase kLighting = {
    "Lighting",
    "Glass Lighting",
    kHiddenPopup,
    63,
    76,
    121,
    95,
    {
        {65535, "VornelleTexDlg", "BlueTex", 202, 115, 40, 20, kChild},
        {65535, "VornelleFrame", "frame name", 2, 2, 117, 91, kChildDisabled},
        {410, "VornelleTSlider", "SpriteThumb,0,Highlight brightness,0-100", 3, 7, 88, 20, kChild},
        {510, "EDIT", "", 92, 10, 20, 12, kEdit},
        {411, "VornelleTSlider", "SpriteThumb,0,Highlight sharpness,0-100", 3, 26, 88, 20, kChild},
        {511, "EDIT", "", 92, 29, 20, 12, kEdit},
        {65535, "VornelleText", "Direction", 82, 50, 31, 13, kChild},
        {65535, "VornelleText", "Angle", 82, 66, 31, 13, kChild},
        {400, "VornelleLight", "Lighting", 6, 41, 50, 50, kChild},
        {401, "EDIT", "", 59, 51, 20, 12, kEdit},
        {402, "EDIT", "", 59, 67, 20, 12, kEdit},
    }};

// Copies the resource out, so the result stays valid after the handle is given back. A resource
// that cannot be found, loaded or locked gives an empty vector instead of a failure here; the
// caller has to notice it.
std::vector<BYTE> ResourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    std::vector<BYTE> bytes;
    HRSRC found = FindResource(module, name, type);
    HGLOBAL data = found ? LoadResource(module, found) : 0;
    if (const BYTE* p = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr) {
        bytes.assign(p, p + SizeofResource(module, found));
        UnlockResource(data);
    }
    if (data)
        FreeResource(data);
    return bytes;
}

class GlassDialogTemplates : public GlassDialogRun {};

TEST_F(GlassDialogTemplates, TemplatesHoldEveryControlWithItsExactText)
{
    // Parsing is asserted because a half-read template is not worth comparing. The assertion
    // leaves the whole test, so if Setup does not parse, Lighting is not looked at in that run.
    for (const TemplateCase* c : {&kSetup, &kLighting}) {
        SCOPED_TRACE(c->name);
        std::vector<BYTE> bytes = ResourceBytes(module, c->name, RT_DIALOG);
        zt::dialog::DialogTemplate t;
        std::string error;
        ASSERT_TRUE(zt::dialog::ParseDialogTemplate(bytes.data(), bytes.size(), t, &error)) << error;
        ExpectTemplate(t, *c);
    }
}

// The text and the record order their values differently. The text starts with width and then
// dropoff, and has the colour seventh; the record starts with head and dropoff, and has the colour
// last. "Foreground=30, 3, 50, 75, 15, 30, 1, ..." therefore becomes {0, 3, 30, 50, 75, 15, 30,
// ..., 1}.
struct PresetCase {
    int id;
    const char* string;
    GlassParams want;  // head 0; record order: dropoff, width, spacing, thickness, opacity,
                       // refraction, brightness, sharpness, direction, angle, colour
};

// The ids run from 1000 to 1012 without a gap, and the test's last check expects nothing at 1013.
// A preset added to the module needs a row here and a new id in that check.
const PresetCase kFactoryPresets[] = {
    {1000,
     "Typical=30, 3, 50, 75, 15, 30, 0, 100, 50, 135, 45",
     {0, 3, 30, 50, 75, 15, 30, 100, 50, 135, 45, 0}},
    {1001, "Wet=20, 0, 30, 30, 30, 30, 0, 80, 90, 135, 53", {0, 0, 20, 30, 30, 30, 30, 80, 90, 135, 53, 0}},
    {1002,
     "Little lumps=30, 0, 15, 23, 15, 20, 0, 100, 50, 135, 45",
     {0, 0, 30, 15, 23, 15, 20, 100, 50, 135, 45, 0}},
    {1003,
     "Warped Bubbles=30, 0, 15, 23, 15, 100, 0, 100, 50, 135, 45",
     {0, 0, 30, 15, 23, 15, 100, 100, 50, 135, 45, 0}},
    {1004,
     "Insane vibration=30, 0, 5, 100, 15, 100, 0, 100, 50, 135, 45",
     {0, 0, 30, 5, 100, 15, 100, 100, 50, 135, 45, 0}},
    {1005,
     "Big lumps=30, 3, 85, 100, 15, 45, 0, 100, 50, 135, 45",
     {0, 3, 30, 85, 100, 15, 45, 100, 50, 135, 45, 0}},
    {1006,
     "Dark=30, 3, 50, 75, 100, 30, 0, 100, 50, 135, 45",
     {0, 3, 30, 50, 75, 100, 30, 100, 50, 135, 45, 0}},
    // Brightness 0 is below the preset range: it reads as 1.
    {1007,
     "Just warping, no glass=10, 3, 40, 100, 0, 70, 0, 0, 50, 135, 45",
     {0, 3, 10, 40, 100, 0, 70, 1, 50, 135, 45, 0}},
    {1008, "Flat=30, 3, 26, 0, 26, 50, 0, 100, 50, 135, 45", {0, 3, 30, 26, 0, 26, 50, 100, 50, 135, 45, 0}},
    {1009,
     "Foreground=30, 3, 50, 75, 15, 30, 1, 100, 50, 135, 45",
     {0, 3, 30, 50, 75, 15, 30, 100, 50, 135, 45, 1}},
    {1010,
     "Background=30, 3, 50, 75, 15, 30, 2, 100, 50, 135, 45",
     {0, 3, 30, 50, 75, 15, 30, 100, 50, 135, 45, 2}},
    {1011, "Ripple=10, 0, 4, 62, 20, 30, 0, 80, 90, 135, 50", {0, 0, 10, 4, 62, 20, 30, 80, 90, 135, 50, 0}},
    {1012,
     "Waves=10, 3, 40, 100, 30, 30, 0, 80, 90, 135, 45",
     {0, 3, 10, 40, 100, 30, 30, 80, 90, 135, 45, 0}},
};

TEST_F(GlassDialogTemplates, FactoryPresetsAreExactAndReadAsTheirTableSays)
{
    for (const PresetCase& c : kFactoryPresets) {
        SCOPED_TRACE(c.string);
        char text[256] = {};
        EXPECT_GT(LoadString(module, static_cast<UINT>(c.id), text, sizeof text), 0);
        EXPECT_STREQ(text, c.string);
        // The name ends at the last "=" (one name holds a comma).
        const char* value = std::strrchr(text, '=');
        // Without an "=" there is no value text to parse, and value + 1 would be no usable
        // pointer, so the test stops here.
        ASSERT_NE(value, nullptr);
        GlassParams got {};
        GlassParseParams(value + 1, &got);
        // The whole record is compared, head included. The text has eleven values for twelve
        // fields and none of them is head, so got starts zeroed to match the 0 in the table.
        EXPECT_EQ(std::memcmp(&got, &c.want, sizeof got), 0);
        // Written back, the text reads to the same record.
        char again[256];
        // The records are compared and not the texts, because the text may change on the way:
        // "Just warping, no glass" has brightness 0, is read as 1, and so is written back with 1.
        GlassFormatParams(&got, again, sizeof again);
        GlassParams reread {};
        GlassParseParams(again, &reread);
        EXPECT_EQ(std::memcmp(&reread, &got, sizeof got), 0);
    }
    char none[8] = {};
    EXPECT_EQ(LoadString(module, 1013, none, sizeof none), 0) << "thirteen presets";
}

// Where a template item lies in its dialog's client area, in pixels: its place and its size are
// each turned into pixels, as the dialog manager makes the control.
RECT ItemPlace(HWND dialog, const TemplateItem& item)
{
    // For now right and bottom hold the width and height, so MapDialogRect rounds the size
    // separately from the place. Mapping the far corner instead can be a pixel off: at 1.5 pixels
    // a unit with halves rounded up, x 117 and width 103 give 176 + 155 = 331, but the corner 220
    // gives 330.
    RECT r {item.x, item.y, item.cx, item.cy};
    MapDialogRect(dialog, &r);
    r.right += r.left;
    r.bottom += r.top;
    return r;
}

bool IsShadowButton(const TemplateItem& item)
{
    // Window class names do not depend on case, so the comparison ignores it as well.
    return strcasecmp(item.className, "VornelleShadButt") == 0;
}

bool ChildAt(HWND dialog, const TemplateItem& item)
{
    const RECT want = ItemPlace(dialog, item);
    // Walks all the children instead of asking for the id, because 65535 is shared by several
    // items of one template; GetDlgItem would give only the first of them.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[64] = {};
        GetClassName(child, className, sizeof className);
        if (GetDlgCtrlID(child) != item.id || strcasecmp(className, item.className) != 0)
            continue;
        RECT r;
        GetWindowRect(child, &r);
        // GetWindowRect answers in screen coordinates and ItemPlace in the dialog's client
        // coordinates, so both corners are converted before the comparison.
        POINT topLeft {r.left, r.top}, bottomRight {r.right, r.bottom};
        ScreenToClient(dialog, &topLeft);
        ScreenToClient(dialog, &bottomRight);
        r = {static_cast<decltype(r.left)>(topLeft.x), static_cast<decltype(r.top)>(topLeft.y),
             static_cast<decltype(r.right)>(bottomRight.x), static_cast<decltype(r.bottom)>(bottomRight.y)};
        // A shadow button takes the size of its picture, placed on its template place.
        if (IsShadowButton(item)) {
            // Only the centre of the button has to lie within the template's rectangle, whose
            // right and bottom edges do not count. If it does not, the search goes on, since a
            // later child may still match.
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            if (x >= want.left && x < want.right && y >= want.top && y < want.bottom)
                return true;
            continue;
        }
        if (std::memcmp(&r, &want, sizeof r) == 0)
            return true;
    }
    return false;
}

TEST_F(GlassDialogTemplates, EveryControlIsWhereItsTemplatePutsIt)
{
    // The inner lambda captures by copy, so the step keeps its own TemplateCase after this call
    // has returned. It keeps the function and not a handle, because no dialog is open yet when the
    // steps are put together.
    const auto placed = [](HWND (*window)(), const TemplateCase& t) {
        return Expect(
            [=] {
                // The loop goes on after a misplaced control, so one run names all of them.
                bool all = true;
                for (const TemplateItem& item : t.items) {
                    // The texture control is no control to see: it lies outside the dialog.
                    if (std::strcmp(item.className, "VornelleTexDlg") == 0)
                        continue;
                    const bool found = ChildAt(window(), item);
                    EXPECT_TRUE(found)
                        << t.name << ": " << item.id << " " << item.className << " " << item.text;
                    all = all && found;
                }
                return all;
            },
            "every control in place");
    };
    // The toolbox is checked only once it is shown. The run ends with Cancel, as nothing here
    // depends on the filtered image.
    Run({FirstPreview(), placed(SetupBox, kSetup), ClickCheckBox(), [] { return ToolboxShown(); },
         placed(Toolbox, kLighting), ClickInSettingsDialog(IDCANCEL)});
}

}  // namespace
