// HSB noise's parameter record, its defaults, its preset text and its factory presets.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct HsbNoiseParams {
    int32_t head;                 // owned by the shell
    int16_t hueVariation;         // 0-100: the hue moves by up to ±0.2 of the circle at 100
    int16_t saturationVariation;  // 0-100: the saturation scales by 0.5 to 1.5 at 100
    int16_t brightnessVariation;  // 0-100: the brightness moves by up to ±0.5 at 100
};
#pragma pack(pop)

static_assert(sizeof(HsbNoiseParams) == 10, "the host stores this record byte for byte");

inline constexpr int16_t kHsbNoiseParamsSize = sizeof(HsbNoiseParams);

// What DefaultParams writes, and what a preset text's missing field becomes: the two differ.
inline constexpr HsbNoiseParams kHsbNoiseDefaultRecord = {0, 5, 30, 20};
inline constexpr HsbNoiseParams kHsbNoiseParseDefaults = {0, 0, 10, 10};
inline constexpr int16_t kHsbNoiseVariationLow = 0;
inline constexpr int16_t kHsbNoiseVariationHigh = 100;

// The first factory preset's string id ("Typical=5, 10, 20"); the presets run to 1008.
inline constexpr int kHsbNoiseFirstPreset = 1000;
inline constexpr int kHsbNoisePresetCount = 9;

// A copy of the record with every variation clamped to 0-100; fields beyond `available` bytes
// take their defaults, and a null record reads as the default record.
HsbNoiseParams ClampedHsbNoiseParams(const void* record, size_t available = sizeof(HsbNoiseParams));
// The record the hooks work from, reading no further than the end of its global block.
HsbNoiseParams ReadHsbNoiseParams(const void* record);

// Preset text "h, s, b", read with NextIntField: each field a decimal number after any blanks
// (no digits give 0), clamped to 0-100; a missing field takes its parse default; the text is
// left as it was. Returns 1.
int16_t HsbNoiseParseParams(const char* text, HsbNoiseParams* record);
// Writes "%d, %d, %d" with the three fields into text, cut to size - 1 characters. Returns 1.
int16_t HsbNoiseFormatParams(const HsbNoiseParams* record, char* text, size_t size);
