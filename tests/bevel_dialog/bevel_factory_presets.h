// The factory presets of the three bevel filters as records, and their names, to check the
// modules' string tables and the preset readers against.
#pragma once

#include <vector>

#include "bevel_params.h"

struct FactoryPreset {
    const char* name;
    BevelParams record;  // the head is 0; darkenDeep 50 outside Carve
};

// Fields in record order: head, width, shadowDepth, smoothness, dropoff, highlightBrightness,
// highlightSharpness, direction, angle, darkenDeep.
inline const std::vector<FactoryPreset> kCarvePresets = {
    {"Typical", {0, 15, 50, 4, 3, 100, 30, 135, 45, 60}},
    {"Dark pits", {0, 15, 50, 4, 3, 100, 30, 135, 45, 100}},
    {"Shallow", {0, 8, 50, 5, 3, 100, 30, 135, 45, 30}},
    {"Scooped out", {0, 20, 50, 5, 2, 100, 30, 135, 45, 50}},
    {"Ugly ridges", {0, 15, 50, 0, 3, 100, 48, 135, 45, 50}},
    {"Very smooth", {0, 15, 50, 10, 1, 100, 48, 135, 45, 50}},
    {"Deep", {0, 50, 50, 5, 3, 100, 48, 135, 45, 60}},
};

inline const std::vector<FactoryPreset> kInnerBevelPresets = {
    {"Typical", {0, 20, 60, 4, 3, 80, 40, 135, 45, 50}},
    {"Smooth", {0, 20, 50, 5, 1, 80, 40, 135, 45, 50}},
    {"Low flat edge", {0, 8, 50, 4, 3, 100, 40, 135, 45, 50}},
    {"Mesa", {0, 30, 50, 4, 2, 100, 40, 135, 45, 50}},
    {"Button", {0, 14, 33, 4, 0, 100, 32, 135, 45, 50}},
    {"Rounded", {0, 14, 33, 4, 1, 100, 32, 135, 45, 50}},
    {"Wide bevel", {0, 30, 35, 4, 3, 100, 32, 135, 45, 50}},
    {"Shiny", {0, 20, 33, 5, 1, 100, 100, 135, 45, 50}},
    {"Dull", {0, 17, 33, 7, 3, 50, 14, 135, 45, 50}},
};

inline const std::vector<FactoryPreset> kOuterBevelPresets = {
    {"Typical", {0, 10, 60, 5, 3, 80, 55, 135, 45, 50}},
    {"Flat", {0, 20, 50, 4, 3, 80, 40, 135, 45, 50}},
    {"Mesa", {0, 20, 50, 4, 2, 80, 40, 135, 45, 50}},
    {"Button", {0, 20, 50, 4, 0, 80, 40, 135, 45, 50}},
    {"Rounded", {0, 20, 50, 5, 1, 80, 40, 135, 45, 50}},
    {"Ugly ridges", {0, 40, 70, 0, 3, 80, 12, 135, 45, 50}},
    {"Very rounded", {0, 40, 70, 10, 1, 80, 12, 135, 45, 50}},
    {"Slightly raised", {0, 10, 70, 5, 3, 80, 20, 135, 45, 50}},
    {"Dull", {0, 20, 70, 5, 3, 50, 5, 135, 45, 50}},
    {"Shiny", {0, 20, 70, 7, 1, 100, 43, 135, 45, 50}},
};
