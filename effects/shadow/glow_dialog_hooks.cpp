// The settings dialog of the Glow module: its record shown in and read from the controls, its
// preset text, and the colour swatch kept in step with the colour pick list.
#include <cstring>
#include <iterator>

#include "shadow_dialog_controls.h"
#include "shadow_presets.h"
#include "shell/grey_levels.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

// A slider's edit field has the slider's id plus kSliderEditOffset, so a slider added to this
// dialog needs an entry here too.
constexpr std::int16_t kEdits[] = {kGlowWidthSlider + kSliderEditOffset,
                                   kGlowOpacitySlider + kSliderEditOffset};

void ParamsToDialog(HWND dialog, const void* record)
{
    GlowParams p = HeldRecord<GlowParams>(record);
    // Without the slider class only the sliders are skipped; the lists and the swatch are still
    // set.
    if (sliderClass) {
        sliderClass->SetSlider(dialog, kGlowWidthSlider, p.width, kGlowWidthRange.low, kGlowWidthRange.high);
        // Only the width slider gets a breakpoint, and it is added once SetSlider has given the
        // slider its range.
        sliderClass->AddSliderBreakpoint(dialog, kGlowWidthSlider, kGlowWidthBreakPercent,
                                         kGlowWidthBreakValue);
        sliderClass->SetSlider(dialog, kGlowOpacitySlider, p.opacity, kOpacityRange.low, kOpacityRange.high);
    }
    SelectPickListItem(dialog, kGlowColourList, p.color);
    SelectPickListItem(dialog, kGlowDropoffList, p.dropoff);
    FillSwatch(dialog, kGlowColourSwatch, {gHostForeColour, gHostBackColour, kSwatchWhite}, kGlowColourList);
}

void DialogToParams(HWND dialog, void* record)
{
    // Starting from the held record matters when there is no slider class: width and opacity are
    // then written back as they were.
    GlowParams p = HeldRecord<GlowParams>(record);
    if (sliderClass) {
        p.width = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGlowWidthSlider));
        p.opacity = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kGlowOpacitySlider));
    }
    // The list selections are stored as plain numbers, which GlowRender casts to GlowColour and
    // GlowDropoff. The order of the list items and the enum values must therefore stay in step.
    p.color = static_cast<std::int16_t>(PickListSelection(dialog, kGlowColourList));
    p.dropoff = static_cast<std::int16_t>(PickListSelection(dialog, kGlowDropoffList));
    WriteFieldsAfterHead(record, p);
}

// The dropoff list goes through the same call as the colour list, with 0 in place of a swatch id,
// and both report through changed.
BOOL SetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    // The dropoff list has no swatch.
    FollowPickListChange(dialog, message, wParam, lParam,
                         {{kGlowColourList, kGlowColourSwatch}, {kGlowDropoffList, 0}}, changed);
    return 0;
}

// This dialog passes its own two edit fields, not the kShadowSliderEdits that the Cutout and Drop
// shadow dialogs share.
const SetupDialogHooks kHooks {
    sizeof(GlowParams),
    ParsePresetInto<GlowParams, GlowParseParams>,
    ParamsToDialog,
    DialogToParams,
    FormatPresetOf<GlowParams, GlowFormatParams>,
    nullptr,
    SetupCommand,
    kEdits,
    static_cast<int>(std::size(kEdits)),
};

}  // namespace

// The other dialog files define this same name, so a module can link only one of them.
const SetupDialogHooks* const moduleDialogHooks = &kHooks;
