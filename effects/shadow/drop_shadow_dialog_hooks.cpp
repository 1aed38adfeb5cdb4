// The settings dialog of the Drop shadow module: its record shown in and read from the
// controls, its preset text, and the shadow swatch kept in step with its pick list.
#include <cstring>

#include "shadow_dialog_controls.h"
#include "shadow_presets.h"
#include "shell/grey_levels.h"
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
    DropShadowParams p;
    std::memcpy(&p, record, sizeof p);
    DropShadowParseParams(text, &p);
    std::memcpy(record, &p, sizeof p);
}

void FormatParams(const void* record, LPSTR buffer, int size)
{
    DropShadowParams p;
    std::memcpy(&p, record, sizeof p);
    DropShadowFormatParams(&p, buffer, size);
}

void ParamsToDialog(HWND dialog, const void* record)
{
    DropShadowParams p;
    std::memcpy(&p, record, sizeof p);
    SetOffsetSlider(dialog, kShadowXOffsetSlider, p.xOffset);
    SetOffsetSlider(dialog, kShadowYOffsetSlider, p.yOffset);
    if (sliderClass) {
        sliderClass->SetSlider(dialog, kShadowBlurSlider, p.blur, kShadowBlurRange.low,
                               kShadowBlurRange.high);
        sliderClass->AddSliderBreakpoint(dialog, kShadowBlurSlider, kDropShadowBlurBreakPercent,
                                         kDropShadowBlurBreakValue);
        sliderClass->SetSlider(dialog, kShadowOpacitySlider, p.opacity, kOpacityRange.low,
                               kOpacityRange.high);
    }
    SelectPickListItem(dialog, kShadowColourList, p.shadowColor);
    FillSwatch(dialog, kShadowColourSwatch, {gHostForeColour, gHostBackColour, kSwatchBlack},
               kShadowColourList);
}

void DialogToParams(HWND dialog, void* record)
{
    DropShadowParams p;
    std::memcpy(&p, record, sizeof p);
    if (sliderClass) {
        p.xOffset = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowXOffsetSlider));
        p.yOffset = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowYOffsetSlider));
        p.blur = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowBlurSlider));
        p.opacity = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kShadowOpacitySlider));
    }
    p.shadowColor = static_cast<std::int16_t>(PickListSelection(dialog, kShadowColourList));
    std::memcpy(record, &p, sizeof p);
}

BOOL SetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    if (IsChangeNotice(message, lParam) && wParam == kShadowColourList) {
        SwatchFollowsPickList(dialog, kShadowColourSwatch, kShadowColourList);
        *changed = 1;
    }
    return 0;
}

const SetupDialogHooks kHooks {
    sizeof(DropShadowParams),
    ParseParams,
    ParamsToDialog,
    DialogToParams,
    FormatParams,
    nullptr,
    SetupCommand,
    kEdits,
    4,
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kHooks;
