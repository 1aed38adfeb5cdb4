/*
 * Drives the dialog's pick lists and swatches by messages and its offset sliders through the
 * shared slider class. A swatch is tied to its pick list by index alone, so its colours must be
 * added in the order of the list's items. FillSwatch rebuilds the colours and then selects one,
 * while FollowPickListChange repeats only the selecting when a list reports a change.
 */
#include "shadow_dialog_controls.h"

#include "shadow_params.h"
#include "ui/controls/color_show.h"
#include "ui/controls/control.h"
#include "ui/controls/pick_list.h"
#include "ui/controls/slider.h"

int PickListSelection(HWND dialog, int id)
{
    // Narrowing to a signed 16-bit value first turns a low word of 0xFFFF into -1 instead of
    // 65535.
    return static_cast<int>(static_cast<int16_t>(SendDlgItemMessage(dialog, id, kPickGetCurrent, 0, 0)));
}

void SelectPickListItem(HWND dialog, int id, int index)
{
    SendDlgItemMessage(dialog, id, kPickSelect, 0, MAKELONG(static_cast<WORD>(index), 0));
}

void FillSwatch(HWND dialog, int swatch, std::initializer_list<COLORREF> colours, int pickList)
{
    SendDlgItemMessage(dialog, swatch, COLORSHOW_CLEAR, 0, 0);
    for (COLORREF colour : colours)
        SendDlgItemMessage(dialog, swatch, COLORSHOW_ADDCOLOR, 0, static_cast<LPARAM>(colour));
    SwatchFollowsPickList(dialog, swatch, pickList);
}

void SwatchFollowsPickList(HWND dialog, int swatch, int pickList)
{
    const int index = PickListSelection(dialog, pickList);
    SendDlgItemMessage(dialog, swatch, COLORSHOW_SELECT, 0, MAKELONG(static_cast<WORD>(index), 0));
}

void SetOffsetSlider(HWND dialog, int id, int value)
{
    if (!sliderClass)
        return;
    sliderClass->SetSlider(dialog, id, value, kShadowOffsetRange.low, kShadowOffsetRange.high);
    sliderClass->AddSliderBreakpoint(dialog, id, kOffsetLowBreakPercent, kOffsetLowBreakValue);
    sliderClass->AddSliderBreakpoint(dialog, id, kOffsetHighBreakPercent, kOffsetHighBreakValue);
}

bool IsChangeNotice(UINT message, LPARAM lParam)
{
    // The notification code sits in the high word of lParam, the 16-bit Windows packing, which
    // leaves wParam as the bare item id that FollowPickListChange compares.
    return message == WM_COMMAND && HIWORD(lParam) == CN_CHANGE;
}

void FollowPickListChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                          std::initializer_list<PickListSwatch> lists, std::int16_t* changed)
{
    if (!IsChangeNotice(message, lParam))
        return;
    for (const PickListSwatch& l : lists) {
        if (wParam != static_cast<WPARAM>(l.pickList))
            continue;
        // A list without a swatch still counts as a change. The flag is only ever set here, so
        // clearing it is up to the caller.
        if (l.swatch != 0)
            SwatchFollowsPickList(dialog, l.swatch, l.pickList);
        *changed = 1;
        return;
    }
}
