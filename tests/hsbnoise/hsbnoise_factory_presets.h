// HSB noise's factory presets as the module must carry them: each name with the variations its
// text reads as, in the string table's order.
#pragma once

#include <cstdint>

#include "hsbnoise_params.h"

struct HsbNoiseFactoryPreset {
    const char* name;
    std::int16_t h, s, b;
};

inline constexpr HsbNoiseFactoryPreset kHsbNoiseFactoryPresets[kHsbNoisePresetCount] = {
    {"Typical", 5, 10, 20},
    {"A little hue protected noise", 0, 30, 30},
    {"More hue protected noise", 0, 60, 60},
    {"Lots of hue protected noise", 0, 100, 100},
    {"Vary hue", 30, 0, 0},
    {"Vary saturation", 0, 80, 0},
    {"Vary brightness", 0, 0, 50},
    {"Really noisy", 30, 90, 60},
    {"Clown barf", 100, 100, 0},
};
