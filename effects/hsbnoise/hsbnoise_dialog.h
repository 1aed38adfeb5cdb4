// HSB noise's settings dialog: the items of its "SETUP" template that its hooks read and write.
#pragma once

#include "ui/controls/slider.h"

enum HsbNoiseDialogItem : int {
    kHueSlider = 200,
    kSaturationSlider = 201,
    kBrightnessSlider = 202,
    kHueEdit = kHueSlider + kSliderEditOffset,
    kSaturationEdit = kSaturationSlider + kSliderEditOffset,
    kBrightnessEdit = kBrightnessSlider + kSliderEditOffset,
};

// The settings file's section, and the dialog's caption.
inline constexpr char kHsbNoiseSection[] = "HSB noise";
inline constexpr char kHsbNoiseCaption[] = "HSB Noise";
