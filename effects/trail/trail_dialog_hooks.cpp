// Motion trail's side of its settings dialog: the two sliders, the direction dial with its edit
// box, and the "Edges only" check box.
#include <iterator>

#include "record_write.h"
#include "trail_dialog.h"
#include "trail_params.h"
#include "trail_preset.h"
#include "ui/controls/check_box.h"
#include "ui/controls/circle.h"
#include "ui/controls/slider.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

// The dial's edit box is not listed here; SetupCommand handles its changes.
constexpr std::int16_t kSliderEdits[] = {kTrailLengthEdit, kTrailOpacityEdit};

// From WM_INITDIALOG until the dialog goes: only then do the dial's drags reach its edit box,
// as the sliders' do.
bool recordHeld = false;

// Shows a clamped copy, so a record with fields out of range still gives the controls legal values
// and is not changed itself.
void ParamsToDialog(HWND dialog, const void* record)
{
    const TrailParams p = ClampedTrailParams(record);
    if (sliderClass) {
        sliderClass->SetSlider(dialog, kTrailLengthSlider, p.length, kTrailLengthRange.low,
                               kTrailLengthRange.high);
        sliderClass->AddSliderBreakpoint(dialog, kTrailLengthSlider, kTrailLengthScalePercent,
                                         kTrailLengthScaleValue);
        sliderClass->SetSlider(dialog, kTrailOpacitySlider, p.opacity, kTrailOpacityRange.low,
                               kTrailOpacityRange.high);
    }
    if (circleClass)
        circleClass->SetCircle(dialog, kTrailDirectionDial, p.direction);
    SendDlgItemMessage(dialog, kTrailEdgesOnlyBox, CHECKBOX_SETTICK, static_cast<WPARAM>(p.edgesOnly), 0);
}

void DialogToParams(HWND dialog, void* record)
{
    // Reading the values takes both classes; if either is missing, the record keeps what it had.
    if (!sliderClass || !circleClass)
        return;
    TrailParams p = kTrailDefaultRecord;
    p.length = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kTrailLengthSlider));
    p.opacity = static_cast<std::int16_t>(sliderClass->GetSlider(dialog, kTrailOpacitySlider));
    p.direction = static_cast<std::int16_t>(circleClass->GetCircle(dialog, kTrailDirectionDial));
    p.edgesOnly =
        static_cast<std::int16_t>(SendDlgItemMessage(dialog, kTrailEdgesOnlyBox, CHECKBOX_GETTICK, 0, 0));
    // The control values pass through the same clamp as a stored record, so the fields written
    // back are in range.
    p = ClampedTrailParams(&p);
    WriteFieldsAfterHead(record, p);
}

void SetupInit(HWND, void*)
{
    recordHeld = true;
}

BOOL SetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    // With the flag cleared, later dial and edit box messages have no effect until SetupInit sets
    // it again.
    if (message == WM_DESTROY) {
        recordHeld = false;
        return 0;
    }
    if (message == CircleNotifyMessage()) {
        if (recordHeld && circleClass)
            circleClass->OnCircleNotify(dialog, wParam, HIWORD(lParam),
                                        static_cast<std::int16_t>(LOWORD(lParam)));
        return 0;
    }
    if (message != WM_COMMAND)
        return 0;
    // The whole of wParam is compared with the item number and the notification code is taken from
    // the high word of lParam, so the caller has to pass WM_COMMAND packed that way.
    if (wParam == kTrailDirectionEdit && HIWORD(lParam) == EN_CHANGE) {
        // A change of the edit box before SetupInit neither reaches the dial nor marks the
        // settings as changed.
        if (recordHeld) {
            if (circleClass)
                circleClass->OnCircleEditChange(dialog, kTrailDirectionEdit);
            *changed = 1;
        }
    } else if (wParam == kTrailEdgesOnlyBox) {
        *changed = 1;
    }
    return 0;
}

// The entries are matched by position, so their order must follow the members of SetupDialogHooks.
const SetupDialogHooks kHooks {
    kTrailParamsSize, TrailParseParams,  ParamsToDialog,
    DialogToParams,   TrailFormatParams, SetupInit,
    SetupCommand,     kSliderEdits,      static_cast<int>(std::size(kSliderEdits)),
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kHooks;
