// Glass's side of its settings dialog: the preset text, the record to and from the controls of
// the dialog and of its Lighting toolbox, and the command hook that keeps the film strip and
// the colour swatch with their pick lists and the toolbox with its check box.
#include <algorithm>
#include <cstring>

#include "glass_dialog_items.h"
#include "glass_lighting_toolbox.h"
#include "glass_params.h"
#include "glass_preset_text.h"
#include "grey_levels.h"
#include "record_write.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_show.h"
#include "ui/controls/control_library.h"
#include "ui/controls/film_strip.h"
#include "ui/controls/light.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/registrars.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/slider.h"
#include "ui/controls/tex_dialog.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

// The slider scale points: 80 % of the track at 100 pixels of width, at 200 pixels of spacing.
constexpr int kScalePointPercent = 80;
constexpr int kWidthScaleValue = 100;
constexpr int kFlawSpacingScaleValue = 200;
// Shared by the percent sliders of the dialog and those of the toolbox, all of which are set
// through SetPercentSlider.
constexpr GlassFieldRange kPercentSlider = {0, 100};
constexpr COLORREF kLeadedSwatch = RGB(128, 128, 128);

// Only the sliders of the main dialog are listed; brightness and sharpness sit in the toolbox, a
// separate window.
constexpr std::int16_t kSliderEdits[] = {
    kGlassWidthSlider + kSliderEditOffset,         kGlassFlawSpacingSlider + kSliderEditOffset,
    kGlassFlawThicknessSlider + kSliderEditOffset, kGlassOpacitySlider + kSliderEditOffset,
    kGlassRefractionSlider + kSliderEditOffset,
};

// The toolbox's four values as last shown, for a dialog whose toolbox could not be made.
struct ToolboxValues {
    // These defaults hold until ToolboxToDialog first runs. It assigns the struct from a braced
    // list, so the order of the members matters: brightness, sharpness, direction, angle.
    std::int16_t brightness = kGlassPresetBrightness.presetDefault;
    std::int16_t sharpness = kGlassPresetSharpness.presetDefault;
    std::int16_t direction = kGlassPresetDirection.presetDefault;
    std::int16_t angle = kGlassPresetAngle.presetDefault;
} lastToolboxValues;

// The record as far as the host's block holds it (a block kept from an older, shorter record):
// the fields it lacks read as the default record's.
GlassParams RecordAt(const void* record)
{
    // Returns a full-size copy, so callers may change any field without touching the host's block;
    // a null record gives the defaults.
    return HeldRecord(record, kGlassDefaultRecord);
}

int PickListSelection(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessage(dialog, id, kPickGetCurrent, 0, 0));
}

void SelectPickListEntry(HWND dialog, int id, int entry)
{
    // The entry travels as an unsigned 16-bit value, so a negative one would arrive as a large
    // number: -1 becomes 65535.
    SendDlgItemMessage(dialog, id, kPickSelect, 0, static_cast<WORD>(entry));
}

void ShowDropoffPicture(HWND dialog)
{
    // The frame number is the list's current selection, so the strip's frames must be in the order
    // of the list's entries. The list has to be selected before this is called.
    SendDlgItemMessage(dialog, kGlassDropoffStrip, FILMSTRIP_SETFRAME, 0,
                       static_cast<WORD>(PickListSelection(dialog, kGlassDropoffList)));
}

void ShowChosenColour(HWND dialog)
{
    SendDlgItemMessage(dialog, kGlassColorSwatch, COLORSHOW_SELECT, 0,
                       static_cast<WORD>(PickListSelection(dialog, kGlassColorList)));
}

// The swatch's three colours in the colour list's order: leaded grey, then the host's
// foreground and background colours as fetched before the dialog opened.
void FillColourSwatch(HWND dialog)
{
    // Emptied first, so that filling the swatch again does not add three more colours after the
    // old ones.
    SendDlgItemMessage(dialog, kGlassColorSwatch, COLORSHOW_CLEAR, 0, 0);
    for (COLORREF colour :
         {kLeadedSwatch, static_cast<COLORREF>(gHostForeColour), static_cast<COLORREF>(gHostBackColour)})
        SendDlgItemMessage(dialog, kGlassColorSwatch, COLORSHOW_ADDCOLOR, 0, static_cast<LPARAM>(colour));
    // Comes last because it selects by index: entry 2 of the list, the background colour, has
    // nothing to point at until all three colours are added.
    ShowChosenColour(dialog);
}

void SetPercentSlider(HWND window, int id, int value)
{
    sliderClass->SetSlider(window, id, value, kPercentSlider.low, kPercentSlider.high);
}

void ToolboxToDialog(const GlassParams& p)
{
    // Remembered before the toolbox is looked up, so the values are there for ToolboxToParams even
    // when no toolbox exists to show them.
    lastToolboxValues = {p.highlightBrightness, p.highlightSharpness, p.direction, p.angle};
    HWND toolbox = GlassLightingToolbox();
    if (!toolbox)
        return;
    SetPercentSlider(toolbox, kGlassBrightnessSlider, p.highlightBrightness);
    SetPercentSlider(toolbox, kGlassSharpnessSlider, p.highlightSharpness);
    MyLightClass::SetLightDirection(toolbox, kGlassLight, p.direction, TRUE);
    MyLightClass::SetLightAngle(toolbox, kGlassLight, p.angle, TRUE);
}

void ToolboxToParams(GlassParams* p)
{
    HWND toolbox = GlassLightingToolbox();
    // With no toolbox to read, the values last shown go back into the record, so opening and
    // confirming the dialog leaves the lighting as it was.
    if (!toolbox) {
        p->highlightBrightness = lastToolboxValues.brightness;
        p->highlightSharpness = lastToolboxValues.sharpness;
        p->direction = lastToolboxValues.direction;
        p->angle = lastToolboxValues.angle;
        return;
    }
    p->highlightBrightness =
        static_cast<std::int16_t>(sliderClass->GetSlider(toolbox, kGlassBrightnessSlider));
    p->highlightSharpness = static_cast<std::int16_t>(sliderClass->GetSlider(toolbox, kGlassSharpnessSlider));
    p->direction =
        static_cast<std::int16_t>(SendDlgItemMessage(toolbox, kGlassLight, LIGHT_GETDIRECTION, 0, 0));
    p->angle = static_cast<std::int16_t>(SendDlgItemMessage(toolbox, kGlassLight, LIGHT_GETANGLE, 0, 0));
}

void ParseParams(LPSTR text, void* record)
{
    // The text is parsed into a full-size copy, so the parser can set every field even when the
    // host's block is short. Writing back then stores only the whole fields that fit: a 9-byte
    // block takes two 16-bit fields after its 4-byte head, and the odd last byte stays untouched.
    GlassParams p = RecordAt(record);
    GlassParseParams(text, &p);
    WriteFieldsAfterHead(record, p);
}

void FormatParams(const void* record, LPSTR buffer, int size)
{
    // Tested before the cast to size_t below, where a negative size would turn into a huge one.
    if (size <= 0)
        return;
    const GlassParams p = RecordAt(record);
    GlassFormatParams(&p, buffer, static_cast<std::size_t>(size));
}

void ParamsToDialog(HWND dialog, const void* record)
{
    // sliderClass is the pointer named with MySliderClass in the registrar table below; while it
    // is null there is nothing to set the sliders through, so the whole dialog is left alone.
    if (!sliderClass)
        return;
    const GlassParams p = RecordAt(record);
    sliderClass->SetSlider(dialog, kGlassWidthSlider, p.width, kGlassPresetWidth.range.low,
                           kGlassPresetWidth.range.high);
    // Widths up to 100 take the first 80 % of the track and larger ones share the last fifth,
    // which gives small widths the finer control.
    sliderClass->AddSliderBreakpoint(dialog, kGlassWidthSlider, kScalePointPercent, kWidthScaleValue);
    // The selection must precede the picture, because ShowDropoffPicture asks the list for its
    // entry and does not look at the record.
    SelectPickListEntry(dialog, kGlassDropoffList, p.dropoff);
    ShowDropoffPicture(dialog);
    sliderClass->SetSlider(dialog, kGlassFlawSpacingSlider, p.flawSpacing, kGlassPresetFlawSpacing.range.low,
                           kGlassPresetFlawSpacing.range.high);
    sliderClass->AddSliderBreakpoint(dialog, kGlassFlawSpacingSlider, kScalePointPercent,
                                     kFlawSpacingScaleValue);
    SetPercentSlider(dialog, kGlassFlawThicknessSlider, p.flawThickness);
    SetPercentSlider(dialog, kGlassOpacitySlider, p.opacity);
    SetPercentSlider(dialog, kGlassRefractionSlider, p.refraction);
    // Selected before the swatch is filled, since FillColourSwatch ends by reading this list to
    // choose which colour to show.
    SelectPickListEntry(dialog, kGlassColorList, p.color);
    FillColourSwatch(dialog);
    // Runs even when no toolbox exists, because it also stores the lighting values that
    // DialogToParams will need.
    ToolboxToDialog(p);
}

void DialogToParams(HWND dialog, void* record)
{
    // Leaves the record untouched when there is no slider class, matching ParamsToDialog, which
    // would have shown nothing to read back.
    if (!sliderClass)
        return;
    // Starts from the held record, so a field that no control covers keeps its value.
    GlassParams p = RecordAt(record);
    p.width = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGlassWidthSlider));
    p.dropoff = static_cast<std::int16_t>(PickListSelection(dialog, kGlassDropoffList));
    p.flawSpacing = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGlassFlawSpacingSlider));
    p.flawThickness = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGlassFlawThicknessSlider));
    p.opacity = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGlassOpacitySlider));
    p.refraction = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGlassRefractionSlider));
    p.color = static_cast<std::int16_t>(PickListSelection(dialog, kGlassColorList));
    // Must come before the write, which stores the dialog's and the toolbox's values together.
    ToolboxToParams(&p);
    WriteFieldsAfterHead(record, p);
}

void CreateLightingDialog(HWND dialog, void* params)
{
    GlassCreateLightingDialog(dialog, params);
}

BOOL SetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    // The result is 0 on every path; a changed setting is reported through *changed alone, which
    // is left as it was when nothing changed.
    if (message != WM_COMMAND)
        return 0;
    // The message is read in its 16-bit packing: the control's id in wParam and the notification
    // code in the high word of lParam.
    const int code = HIWORD(lParam);
    switch (static_cast<int>(wParam)) {
    case kGlassDropoffList:
        // Other notifications from the list are ignored, so only a new selection redraws the
        // picture and marks the settings as changed.
        if (code == CN_CHANGE) {
            ShowDropoffPicture(dialog);
            *changed = 1;
        }
        break;
    case kGlassColorList:
        if (code == CN_CHANGE) {
            ShowChosenColour(dialog);
            *changed = 1;
        }
        break;
    // Code 0 is a click. The tick is read back from the box to show or hide the toolbox, and
    // *changed stays as it is because the toolbox's visibility is not part of the record.
    case kGlassToolboxCheckBox:
        if (code == 0)
            GlassShowLightingToolbox(
                static_cast<BOOL>(SendDlgItemMessage(dialog, kGlassToolboxCheckBox, CHECKBOX_GETTICK, 0, 0)));
        break;
    default: break;
    }
    return 0;
}

// Filled by position like the other modules' hooks; CreateLightingDialog takes the slot that is
// null for a dialog without a second window.
const SetupDialogHooks kGlassDialogHooks {
    kGlassParamsSize, ParseParams,  ParamsToDialog,
    DialogToParams,   FormatParams, CreateLightingDialog,
    SetupCommand,     kSliderEdits, static_cast<int>(std::size(kSliderEdits)),
};

// Pairs each control class with the global pointer the code reaches it through, such as the
// sliderClass tested above. The toolbox's light control is listed along with the dialog's own
// classes.
const RegistrarEntry kGlassControlClasses[] = {
    RegistrarOf<MySliderClass, &sliderClass>(),       RegistrarOf<MyButtonClass, &buttonClass>(),
    RegistrarOf<MyPreviewClass, &previewClass>(),     RegistrarOf<MyPickListClass, &pickListClass>(),
    RegistrarOf<MyCheckBoxClass, &checkBoxClass>(),   RegistrarOf<MyFilmStripClass, &filmStripClass>(),
    RegistrarOf<MyColorShowClass, &colorShowClass>(), RegistrarOf<MyTexDlgClass, &texDlgClass>(),
    RegistrarOf<MyFrameClass, &frameClass>(),         RegistrarOf<MyShadowButtonClass, &shadowButtonClass>(),
    RegistrarOf<MyTSliderClass, &tSliderClass>(),     RegistrarOf<MyLightClass, &lightClass>(),
    RegistrarOf<MyTextClass, &textClass>(),           RegistrarOf<MyMTextClass, &mTextClass>(),
};

}  // namespace

// These two objects stand outside the unnamed namespace, which keeps the hooks and tables they
// point to private to this module.
const SetupDialogHooks* const moduleDialogHooks = &kGlassDialogHooks;
const ControlClassSet moduleControlClasses {kGlassControlClasses,
                                            static_cast<int>(std::size(kGlassControlClasses))};
