// Carve's settings dialog: its hooks and the edit boxes of its six sliders.
#include "bevel_dialog.h"
#include "bevel_params.h"
#include "bevel_presets.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

// Each entry is a slider's control id plus kSliderEditOffset, so these ids follow the sliders'
// when those are renumbered; the hooks below take the count from the array itself.
constexpr std::int16_t kCarveSliderEdits[] = {
    kBevelWidthSlider + kSliderEditOffset,      kBevelShadowDepthSlider + kSliderEditOffset,
    kBevelSmoothnessSlider + kSliderEditOffset, kBevelBrightnessSlider + kSliderEditOffset,
    kBevelSharpnessSlider + kSliderEditOffset,  kBevelDarkenDeepSlider + kSliderEditOffset,
};

// Filled by position, so the order must match SetupDialogHooks; the null slot is where Glass
// passes the creator of its lighting toolbox.
const SetupDialogHooks kCarveHooks {
    kBevelParamsSize,    CarveParseParams,  CarveParamsToDialog,
    CarveDialogToParams, CarveFormatParams, nullptr,
    BevelSetupCommand,   kCarveSliderEdits, static_cast<int>(std::size(kCarveSliderEdits)),
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kCarveHooks;
