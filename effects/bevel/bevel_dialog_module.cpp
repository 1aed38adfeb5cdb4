// The settings dialog of Inner bevel and Outer bevel: their hooks and the edit boxes of their
// five sliders.
#include "bevel_dialog.h"
#include "bevel_params.h"
#include "bevel_presets.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

constexpr std::int16_t kBevelSliderEdits[] = {
    kBevelWidthSlider + kSliderEditOffset,      kBevelShadowDepthSlider + kSliderEditOffset,
    kBevelSmoothnessSlider + kSliderEditOffset, kBevelBrightnessSlider + kSliderEditOffset,
    kBevelSharpnessSlider + kSliderEditOffset,
};

const SetupDialogHooks kBevelHooks {
    kBevelParamsSize,    BevelParseParams,  BevelParamsToDialog,
    BevelDialogToParams, BevelFormatParams, nullptr,
    BevelSetupCommand,   kBevelSliderEdits, static_cast<int>(std::size(kBevelSliderEdits)),
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kBevelHooks;
