// The settings dialog of the Cutout module: its record shown in and read from the controls, its
// preset text, and the shadow and fill swatches kept in step with their pick lists.
#include <cstring>
#include <iterator>

#include "shadow_dialog_controls.h"
#include "shadow_presets.h"
#include "shell/grey_levels.h"
#include "ui/controls/color_show.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

void ParamsToDialog(HWND dialog, const void* record)
{
    CutoutParams p = HeldRecord<CutoutParams>(record);
    ShowShadowSliders(dialog, p, false);
    // The selections are set before the swatches are filled, since FillSwatch gets the list's id
    // and not the record's colour.
    SelectPickListItem(dialog, kShadowColourList, p.shadowColor);
    SelectPickListItem(dialog, kFillColourList, p.fillColor);
    FillSwatch(dialog, kShadowColourSwatch, {gHostForeColour, gHostBackColour, kSwatchBlack},
               kShadowColourList);
    // The fill has one choice more than the shadow: kColorNone comes first, which moves the host
    // colours one place along, and the last entry is white instead of black.
    FillSwatch(dialog, kFillColourSwatch, {kColorNone, gHostForeColour, gHostBackColour, kSwatchWhite},
               kFillColourList);
}

void DialogToParams(HWND dialog, void* record)
{
    // Starts from the held record, so a field that no control covers keeps its value.
    CutoutParams p = HeldRecord<CutoutParams>(record);
    ReadShadowSliders(dialog, &p);
    p.shadowColor = static_cast<std::int16_t>(PickListSelection(dialog, kShadowColourList));
    p.fillColor = static_cast<std::int16_t>(PickListSelection(dialog, kFillColourList));
    // The controls are all read into the copy first, and the record is written once at the end.
    WriteFieldsAfterHead(record, p);
}

BOOL SetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    // Each pair names a list and the swatch that follows it. The outcome is reported through
    // changed; the return value is 0 in every case.
    FollowPickListChange(dialog, message, wParam, lParam,
                         {{kShadowColourList, kShadowColourSwatch}, {kFillColourList, kFillColourSwatch}},
                         changed);
    return 0;
}

// Filled by position, so the order must match SetupDialogHooks. The nullptr is the SetupInit
// place, which this dialog does not use.
const SetupDialogHooks kHooks {
    sizeof(CutoutParams),
    ParsePresetInto<CutoutParams, CutoutParseParams>,
    ParamsToDialog,
    DialogToParams,
    FormatPresetOf<CutoutParams, CutoutFormatParams>,
    nullptr,
    SetupCommand,
    kShadowSliderEdits,
    static_cast<int>(std::size(kShadowSliderEdits)),
};

}  // namespace

// A const at namespace scope is private to its file unless an extern declaration comes first, so
// the header declaring it must stay included.
const SetupDialogHooks* const moduleDialogHooks = &kHooks;
