// The settings dialog of the Drop shadow module: its record shown in and read from the
// controls, its preset text, and the shadow swatch kept in step with its pick list.
#include <cstring>
#include <iterator>

#include "shadow_dialog_controls.h"
#include "shadow_presets.h"
#include "shell/grey_levels.h"
#include "ui/dialog/dialog_hooks.h"

namespace {

void ParamsToDialog(HWND dialog, const void* record)
{
    DropShadowParams p = HeldRecord<DropShadowParams>(record);
    ShowShadowSliders(dialog, p, true);
    SelectPickListItem(dialog, kShadowColourList, p.shadowColor);
    FillSwatch(dialog, kShadowColourSwatch, {gHostForeColour, gHostBackColour, kSwatchBlack},
               kShadowColourList);
}

void DialogToParams(HWND dialog, void* record)
{
    DropShadowParams p = HeldRecord<DropShadowParams>(record);
    ReadShadowSliders(dialog, &p);
    p.shadowColor = static_cast<std::int16_t>(PickListSelection(dialog, kShadowColourList));
    WriteFieldsAfterHead(record, p);
}

BOOL SetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed)
{
    FollowPickListChange(dialog, message, wParam, lParam, {{kShadowColourList, kShadowColourSwatch}},
                         changed);
    return 0;
}

const SetupDialogHooks kHooks {
    sizeof(DropShadowParams),
    ParsePresetInto<DropShadowParams, DropShadowParseParams>,
    ParamsToDialog,
    DialogToParams,
    FormatPresetOf<DropShadowParams, DropShadowFormatParams>,
    nullptr,
    SetupCommand,
    kShadowSliderEdits,
    static_cast<int>(std::size(kShadowSliderEdits)),
};

}  // namespace

const SetupDialogHooks* const moduleDialogHooks = &kHooks;
