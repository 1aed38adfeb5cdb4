// Swirl's side of its settings dialog: four sliders and the "Warp" and "Smooth" check boxes.
#include <iterator>

#include "record_write.h"
#include "swirl_dialog.h"
#include "swirl_params.h"
#include "swirl_preset.h"
#include "ui/controls/check_box.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

// The edit boxes paired with the sliders, in slider order; kHooks takes its count from this array.
constexpr std::int16_t kSliderEdits[] = {kSwirlSpacingEdit, kSwirlSmearEdit, kSwirlTwistEdit,
                                         kSwirlStreakEdit};

void SetSlider(HWND dialog, int id, int value, SwirlFieldRange range)
{
    sliderClass->SetSlider(dialog, id, value, range.low, range.high);
}

// Reads the record at its full size, since no byte count is passed, so a non-null record must hold
// all 16 bytes. The sliders are skipped while their class is absent, but the check boxes are still
// set.
void ParamsToDialog(HWND dialog, const void* record)
{
    const SwirlParams p = ClampedSwirlParams(record);
    if (sliderClass) {
        SetSlider(dialog, kSwirlSpacingSlider, p.whirlpoolSpacing, kSwirlSpacingRange);
        // Three quarters of the travel cover spacings 5 to 100, and the last quarter covers 100 to
        // 999.
        sliderClass->AddSliderBreakpoint(dialog, kSwirlSpacingSlider, kSwirlSpacingScalePercent,
                                         kSwirlSpacingScaleValue);
        SetSlider(dialog, kSwirlSmearSlider, p.smearLength, kSwirlSmearLengthRange);
        // Here the first three quarters run from 3 to 30 and the rest goes up to 100.
        sliderClass->AddSliderBreakpoint(dialog, kSwirlSmearSlider, kSwirlSmearScalePercent,
                                         kSwirlSmearScaleValue);
        SetSlider(dialog, kSwirlTwistSlider, p.twist, kSwirlTwistRange);
        SetSlider(dialog, kSwirlStreakSlider, p.streakDetail, kSwirlStreakDetailRange);
    }
    SendDlgItemMessage(dialog, kSwirlWarpBox, CHECKBOX_SETTICK, static_cast<WPARAM>(p.warp), 0);
    SendDlgItemMessage(dialog, kSwirlSmoothBox, CHECKBOX_SETTICK, static_cast<WPARAM>(p.smooth), 0);
}

std::int16_t Tick(HWND dialog, int id)
{
    return static_cast<std::int16_t>(SendDlgItemMessage(dialog, id, CHECKBOX_GETTICK, 0, 0));
}

void DialogToParams(HWND dialog, void* record)
{
    // Without the slider class there are no values to read, so the record keeps all its fields,
    // the two check box flags included.
    if (!sliderClass)
        return;
    // All six fields after the head are overwritten below; the default's head of 0 is not the
    // shell's value, which is why p is stored through WriteFieldsAfterHead and not assigned whole.
    SwirlParams p = kSwirlDefaultRecord;
    p.whirlpoolSpacing = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kSwirlSpacingSlider));
    p.smearLength = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kSwirlSmearSlider));
    p.twist = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kSwirlTwistSlider));
    p.streakDetail = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kSwirlStreakSlider));
    p.warp = Tick(dialog, kSwirlWarpBox);
    p.smooth = Tick(dialog, kSwirlSmoothBox);
    // Clamping last holds whatever the controls reported to the record's ranges, so a tick ends as
    // 0 or 1.
    WriteFieldsAfterHead(record, ClampedSwirlParams(&p));
}

// Either check box restarts the preview timer, whatever it reports.
BOOL SetupCommand(HWND, UINT message, WPARAM wParam, LPARAM, std::int16_t* changed)
{
    if (message == WM_COMMAND && (wParam == kSwirlWarpBox || wParam == kSwirlSmoothBox))
        *changed = 1;
    // The change is reported through *changed alone; the result is 0 either way.
    return 0;
}

// Filled by position, so the entries must keep the order of SetupDialogHooks' members.
const SetupDialogHooks kHooks {
    kSwirlParamsSize, SwirlParseParams,  ParamsToDialog,
    DialogToParams,   SwirlFormatParams, nullptr,
    SetupCommand,     kSliderEdits,      static_cast<int>(std::size(kSliderEdits)),
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kHooks;
