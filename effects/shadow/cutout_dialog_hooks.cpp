// The settings dialog of the Cutout module: its record shown in and read from the controls, its
// preset text, and the shadow and fill swatches kept in step with their pick lists.
#include <cstring>

#include "shadow_dialog_controls.h"
#include "shadow_presets.h"
#include "shell/grey_levels.h"
#include "ui/controls/color_show.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

constexpr std::int16_t kEdits[] = {
    kShadowXOffsetSlider + kSliderEditOffset,
    kShadowYOffsetSlider + kSliderEditOffset,
    kShadowBlurSlider + kSliderEditOffset,
    kShadowOpacitySlider + kSliderEditOffset,
};

void ParseParams(LPSTR text, void* record)
{
    CutoutParams p;
    std::memcpy(&p, record, sizeof p);
    CutoutParseParams(text, &p);
    std::memcpy(record, &p, sizeof p);
}

void FormatParams(const void* record, LPSTR buffer, int size)
{
    CutoutParams p;
    std::memcpy(&p, record, sizeof p);
    CutoutFormatParams(&p, buffer, size);
}

void ParamsToDialog(HWND dialog, const void* record)
{
    CutoutParams p;
    std::memcpy(&p, record, sizeof p);
    SetOffsetSlider(dialog, kShadowXOffsetSlider, p.xOffset);
    SetOffsetSlider(dialog, kShadowYOffsetSlider, p.yOffset);
    if (sliderClass) {
        sliderClass->SetSlider(dialog, kShadowBlurSlider, p.blur, kShadowBlurRange.low,
                               kShadowBlurRange.high);
        sliderClass->SetSlider(dialog, kShadowOpacitySlider, p.opacity, kOpacityRange.low,
                               kOpacityRange.high);
    }
    SelectPickListItem(dialog, kShadowColourList, p.shadowColor);
    SelectPickListItem(dialog, kFillColourList, p.fillColor);
    FillSwatch(dialog, kShadowColourSwatch, {gHostForeColour, gHostBackColour, kSwatchBlack},
               kShadowColourList);
    FillSwatch(dialog, kFillColourSwatch, {kColorNone, gHostForeColour, gHostBackColour, kSwatchWhite},
               kFillColourList);
}

void DialogToParams(HWND dialog, void* record)
{
    CutoutParams p;
    std::memcpy(&p, record, sizeof p);
    if (sliderClass) {
        p.xOffset = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowXOffsetSlider));
        p.yOffset = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowYOffsetSlider));
        p.blur = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowBlurSlider));
        p.opacity = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowOpacitySlider));
    }
    p.shadowColor = static_cast<std::int16_t>(PickListSelection(dialog, kShadowColourList));
    p.fillColor = static_cast<std::int16_t>(PickListSelection(dialog, kFillColourList));
    std::memcpy(record, &p, sizeof p);
}

BOOL SetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    if (!IsChangeNotice(message, lParam))
        return 0;
    if (wParam == kShadowColourList) {
        SwatchFollowsPickList(dialog, kShadowColourSwatch, kShadowColourList);
        *changed = 1;
    } else if (wParam == kFillColourList) {
        SwatchFollowsPickList(dialog, kFillColourSwatch, kFillColourList);
        *changed = 1;
    }
    return 0;
}

const SetupDialogHooks kHooks {
    sizeof(CutoutParams), ParseParams,  ParamsToDialog,
    DialogToParams,       FormatParams, nullptr,
    SetupCommand,         kEdits,       4,
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kHooks;
