// The Setup dialogs of Carve, Inner bevel and Outer bevel: the controls of the record's fields
// and the hooks that move values between the record and those controls.
//
// Every slider shows its value in edit box slider + 100; the light picker shows direction and
// elevation in its two edit boxes and previews the highlight typed or slid into the brightness
// and sharpness edit boxes; the film strip beside the dropoff pick list shows the chosen profile.
#pragma once

#include <windows.h>

#include <cstdint>

enum BevelDialogItem : int {
    kBevelWidthSlider = 200,
    kBevelShadowDepthSlider = 201,
    kBevelSmoothnessSlider = 202,
    kBevelBrightnessSlider = 203,
    kBevelSharpnessSlider = 204,
    kBevelDarkenDeepSlider = 205,  // Carve only
    kBevelLightPicker = 400,
    kBevelDirectionEdit = 401,
    kBevelAngleEdit = 402,
    kBevelDropoffList = 600,
    kBevelDropoffFilmStrip = 601,
};

// The width slider's scale: this share of its track covers the widths up to the scale point.
inline constexpr int kBevelWidthScalePercent = 80;
inline constexpr int kBevelWidthScaleValue = 180;

void CarveParamsToDialog(HWND dialog, const void* record);
void CarveDialogToParams(HWND dialog, void* record);
void BevelParamsToDialog(HWND dialog, const void* record);
void BevelDialogToParams(HWND dialog, void* record);
// After the dialog's own handling of every message: keeps the film strip on the dropoff chosen
// and the light picker in step with its edit boxes. Never claims the message.
BOOL BevelSetupCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed);
