// HSB noise's side of its settings dialog: the preset text, the three variation sliders, and
// the control classes its dialog and message boxes use.
#include "hsbnoise_dialog.h"
#include "hsbnoise_params.h"
#include "record_write.h"
#include "ui/controls/control_library.h"
#include "ui/controls/registrars.h"
#include "ui/controls/shadow_button.h"
#include "ui/controls/tex_dialog.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

constexpr std::int16_t kEdits[] = {kHueEdit, kSaturationEdit, kBrightnessEdit};

// The record as far as the host's block holds it; the fields it lacks read as the defaults.
HsbNoiseParams RecordOf(const void* record)
{
    return HeldRecord(record, kHsbNoiseDefaultRecord);
}

void Store(const HsbNoiseParams& p, void* record)
{
    WriteFieldsAfterHead(record, p);
}

void ParseParams(LPSTR text, void* record)
{
    HsbNoiseParams p = RecordOf(record);
    HsbNoiseParseParams(text, &p);
    Store(p, record);
}

void ParamsToDialog(HWND dialog, const void* record)
{
    if (sliderClass == nullptr)
        return;
    const HsbNoiseParams p = RecordOf(record);
    sliderClass->SetSlider(dialog, kHueSlider, p.hueVariation, kHsbNoiseVariationLow, kHsbNoiseVariationHigh);
    sliderClass->SetSlider(dialog, kSaturationSlider, p.saturationVariation, kHsbNoiseVariationLow,
                           kHsbNoiseVariationHigh);
    sliderClass->SetSlider(dialog, kBrightnessSlider, p.brightnessVariation, kHsbNoiseVariationLow,
                           kHsbNoiseVariationHigh);
}

void DialogToParams(HWND dialog, void* record)
{
    if (sliderClass == nullptr)
        return;
    HsbNoiseParams p = RecordOf(record);
    p.hueVariation = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kHueSlider));
    p.saturationVariation = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kSaturationSlider));
    p.brightnessVariation = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kBrightnessSlider));
    Store(p, record);
}

void FormatParams(const void* record, LPSTR buffer, int size)
{
    if (size <= 0)
        return;
    const HsbNoiseParams p = RecordOf(record);
    HsbNoiseFormatParams(&p, buffer, static_cast<size_t>(size));
}

// No SetupInit and no SetupCommand: the framework's dialog does everything else.
const SetupDialogHooks kHooks {
    kHsbNoiseParamsSize,
    ParseParams,
    ParamsToDialog,
    DialogToParams,
    FormatParams,
    nullptr,
    nullptr,
    kEdits,
    static_cast<int>(std::size(kEdits)),
};

// Sliders, buttons, preview, pick list, texture, frame, shadow buttons, thumb sliders and
// texts: no colour swatch, check box, film strip or light control.
const RegistrarEntry kClasses[] = {
    RegistrarOf<MySliderClass, &sliderClass>(),
    RegistrarOf<MyButtonClass, &buttonClass>(),
    RegistrarOf<MyPreviewClass, &previewClass>(),
    RegistrarOf<MyPickListClass, &pickListClass>(),
    RegistrarOf<MyTexDlgClass, &texDlgClass>(),
    RegistrarOf<MyFrameClass, &frameClass>(),
    RegistrarOf<MyShadowButtonClass, &shadowButtonClass>(),
    RegistrarOf<MyTSliderClass, &tSliderClass>(),
    RegistrarOf<MyTextClass, &textClass>(),
    RegistrarOf<MyMTextClass, &mTextClass>(),
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kHooks;
const ControlClassSet moduleControlClasses {kClasses, static_cast<int>(std::size(kClasses))};
