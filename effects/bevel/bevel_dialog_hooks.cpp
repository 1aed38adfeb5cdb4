/*
 * Carries bevel settings from the record into the dialog's controls and back, and keeps linked
 * controls in step while the user edits. Carve and the plain bevels share one path in each
 * direction, with a flag telling whether the darkenDeep slider takes part. Both directions work on
 * a full local copy of the record, so a short block never has to be read field by field. The
 * command hook runs between the two, reporting edits through its changed flag.
 */
#include "bevel_dialog.h"
#include "bevel_params.h"
#include "record_write.h"
#include "ui/controls/film_strip.h"
#include "ui/controls/light.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/slider.h"

namespace {

// The record as far as the host's block holds it; the fields it lacks read as the defaults.
BevelParams Load(const void* record)
{
    return HeldRecord(record, kBevelDefaultRecord);
}

void SetRangedSlider(HWND dialog, int id, std::int16_t value, BevelFieldRange range)
{
    sliderClass->SetSlider(dialog, id, value, range.low, range.high);
}

std::int16_t SliderValue(HWND dialog, int id)
{
    return static_cast<std::int16_t>(sliderClass->GetSlider(dialog, id));
}

std::int16_t ItemAnswer(HWND dialog, int id, UINT message)
{
    return static_cast<std::int16_t>(SendDlgItemMessage(dialog, id, message, 0, 0));
}

void ParamsToControls(HWND dialog, const BevelParams& p, bool withDarkenDeep)
{
    if (!sliderClass)
        return;  // the control library is not up: nothing to set
    SetRangedSlider(dialog, kBevelWidthSlider, p.width, kBevelWidthRange);
    sliderClass->AddSliderBreakpoint(dialog, kBevelWidthSlider, kBevelWidthScalePercent,
                                     kBevelWidthScaleValue);
    SetRangedSlider(dialog, kBevelShadowDepthSlider, p.shadowDepth, kBevelShadowDepthRange);
    // Only Carve's dialog has this slider, so the other bevels must not address it.
    if (withDarkenDeep)
        SetRangedSlider(dialog, kBevelDarkenDeepSlider, p.darkenDeep, kBevelDarkenDeepRange);
    SetRangedSlider(dialog, kBevelSmoothnessSlider, p.smoothness, kBevelSmoothnessRange);
    SetRangedSlider(dialog, kBevelBrightnessSlider, p.highlightBrightness, kBevelBrightnessRange);
    SetRangedSlider(dialog, kBevelSharpnessSlider, p.highlightSharpness, kBevelSharpnessRange);
    // One redraw of the sphere, once both angles are in.
    MyLightClass::SetLightDirection(dialog, kBevelLightPicker, p.direction, FALSE);
    MyLightClass::SetLightAngle(dialog, kBevelLightPicker, p.angle, TRUE);
    // The list tells the dialog of the change; the command hook then turns the film strip.
    SendDlgItemMessage(dialog, kBevelDropoffList, kPickSelect, 0, static_cast<WORD>(p.dropoff));
}

void ControlsToParams(HWND dialog, BevelParams* p, bool withDarkenDeep)
{
    // Leaves p as loaded, so the caller writes back the values it read rather than zeros.
    if (!sliderClass)
        return;
    p->width = SliderValue(dialog, kBevelWidthSlider);
    p->shadowDepth = SliderValue(dialog, kBevelShadowDepthSlider);
    if (withDarkenDeep)
        p->darkenDeep = SliderValue(dialog, kBevelDarkenDeepSlider);
    p->smoothness = SliderValue(dialog, kBevelSmoothnessSlider);
    p->highlightBrightness = SliderValue(dialog, kBevelBrightnessSlider);
    p->highlightSharpness = SliderValue(dialog, kBevelSharpnessSlider);
    p->direction = ItemAnswer(dialog, kBevelLightPicker, LIGHT_GETDIRECTION);
    p->angle = ItemAnswer(dialog, kBevelLightPicker, LIGHT_GETANGLE);
    p->dropoff = ItemAnswer(dialog, kBevelDropoffList, kPickGetCurrent);
}

// Only the fields the dialog owns change; the head and, outside Carve, darkenDeep stay.
void StoreFromControls(HWND dialog, void* record, bool withDarkenDeep)
{
    // Loading first gives every field a value before the controls overwrite theirs; without it, a
    // darkenDeep that is not read from a slider would be written back undefined.
    BevelParams p = Load(record);
    ControlsToParams(dialog, &p, withDarkenDeep);
    WriteFieldsAfterHead(record, p);
}

}  // namespace

void CarveParamsToDialog(HWND dialog, const void* record)
{
    ParamsToControls(dialog, Load(record), true);
}

void BevelParamsToDialog(HWND dialog, const void* record)
{
    ParamsToControls(dialog, Load(record), false);
}

void CarveDialogToParams(HWND dialog, void* record)
{
    StoreFromControls(dialog, record, true);
}

void BevelDialogToParams(HWND dialog, void* record)
{
    StoreFromControls(dialog, record, false);
}

BOOL BevelSetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    // The command is unpacked the 16-bit way: wParam is the control id alone, and the notification
    // code sits in the high word of lParam.
    if (message == WM_COMMAND && wParam == kBevelDropoffList && HIWORD(lParam) == CN_CHANGE) {
        const LRESULT frame = SendDlgItemMessage(dialog, kBevelDropoffList, kPickGetCurrent, 0, 0);
        // The list's current index serves directly as the frame number, so the strip's frames must
        // follow the order of the list's entries.
        SendDlgItemMessage(dialog, kBevelDropoffFilmStrip, FILMSTRIP_SETFRAME, 0, static_cast<WORD>(frame));
        *changed = 1;
    }
    // The light handler stands first in the condition so that it sees every message, WM_INITDIALOG
    // included; setting up the dialog just doesn't count as a change. The edit boxes passed are
    // 304 for sharpness and 303 for brightness.
    if (MyLightClass::HandleLightingCommand(dialog, message, wParam, lParam, kBevelLightPicker,
                                            kBevelSharpnessSlider + kSliderEditOffset,
                                            kBevelBrightnessSlider + kSliderEditOffset) &&
        message != WM_INITDIALOG)
        *changed = 1;
    return FALSE;
}
