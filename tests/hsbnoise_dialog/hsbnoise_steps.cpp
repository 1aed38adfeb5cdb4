/*
 * Reads the settings dialog's edit boxes and sliders and builds the steps that drive it. The
 * dialog is looked up through SetupBox() at each use, so no step keeps a window handle from an
 * earlier one, and both checks answer false when there is no dialog.
 */
#include "hsbnoise_steps.h"

#include <windows.h>

#include "hsbnoise_dialog.h"
#include "zt/test_driver.h"

std::string Number(int v)
{
    return std::to_string(v);
}

bool ControlsShow(int16_t h, int16_t s, int16_t b)
{
    HWND d = SetupBox();
    return d != 0 && ItemText(d, kHueEdit) == Number(h) && ItemText(d, kSaturationEdit) == Number(s) &&
        ItemText(d, kBrightnessEdit) == Number(b);
}

bool SlidersAt(int16_t h, int16_t s, int16_t b)
{
    HWND d = SetupBox();
    return d != 0 && SendDlgItemMessage(d, kHueSlider, kSliderGetValue, 0, 0) == h &&
        SendDlgItemMessage(d, kSaturationSlider, kSliderGetValue, 0, 0) == s &&
        SendDlgItemMessage(d, kBrightnessSlider, kSliderGetValue, 0, 0) == b;
}

DialogScript::Step PastDoubleClickTime()
{
    return [start = DWORD {0}]() mutable {
        if (start == 0)
            start = GetTickCount() | 1;
        if (GetTickCount() - start <= static_cast<DWORD>(GetDoubleClickTime()) + 50)
            return false;
        RECT corner {310, 127, 0, 0};  // dialog units, clear of every item
        // Converts the point from dialog units to pixels in place; the click uses left and top
        // alone.
        MapDialogRect(SetupBox(), &corner);
        ZtTestClickWindow(SetupBox(), corner.left, corner.top, ZT_BUTTON_LEFT);
        return true;
    };
}

std::vector<DialogScript::Step> TypeInto(int edit, const char* text)
{
    // The first step reports whether the click really moved the focus, which the typing step after
    // it depends on.
    return {[edit] {
                ClickItem(SetupBox(), edit);
                return GetFocus() == GetDlgItem(SetupBox(), edit);
            },
            ClearAndType(text)};
}
