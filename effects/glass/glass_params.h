// The Glass parameter record, its default record, the preset defaults and ranges of its
// fields, and the clamped copy every hook works from.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct GlassParams {
    int32_t head;                 // owned by the shell (0, or its saved run state token)
    int16_t dropoff;              // profile shape: 0 button, 1 rounded, 2 mesa, 3 flat
    int16_t width;                // bevel width in pixels: how far in the glass thickens
    int16_t flawSpacing;          // flaw spacing in pixels; also the flaws' random seed
    int16_t flawThickness;        // flaw strength
    int16_t opacity;              // absorption strength
    int16_t refraction;           // refraction strength
    int16_t highlightBrightness;  // highlight strength, percent
    int16_t highlightSharpness;   // highlight tightness
    int16_t direction;            // light direction in degrees, 0 right, 90 up
    int16_t angle;                // light elevation in degrees
    int16_t color;                // tint: one of GlassTint
};
#pragma pack(pop)

static_assert(sizeof(GlassParams) == 26, "the host stores this record byte for byte");

inline constexpr int16_t kGlassParamsSize = sizeof(GlassParams);

// The glass's colour (`color`).
enum class GlassTint : int16_t {
    kLeaded = 0,      // a dark grey
    kForeground = 1,  // the host's foreground colour
    kBackground = 2,  // the host's background colour
};

// Fields of a new block; the shell zeroes the head itself.
inline constexpr GlassParams kGlassDefaultRecord = {0, 3, 20, 30, 30, 50, 30, 100, 40, 135, 45, 0};

struct GlassFieldRange {
    int16_t low;
    int16_t high;
};

// What a preset text gives a field: the value when the text lacks it, and the range the value
// read is held to.
struct GlassPresetField {
    int16_t presetDefault;
    GlassFieldRange range;
};

// Per field in record order (dropoff first, color last). The preset defaults differ from the
// default record in brightness (80), sharpness (50) and colour (1).
inline constexpr GlassPresetField kGlassPresetDropoff = {3, {0, 3}};
inline constexpr GlassPresetField kGlassPresetWidth = {20, {3, 400}};
inline constexpr GlassPresetField kGlassPresetFlawSpacing = {30, {1, 999}};
inline constexpr GlassPresetField kGlassPresetFlawThickness = {30, {0, 100}};
inline constexpr GlassPresetField kGlassPresetOpacity = {50, {0, 100}};
inline constexpr GlassPresetField kGlassPresetRefraction = {30, {0, 100}};
inline constexpr GlassPresetField kGlassPresetBrightness = {80, {1, 100}};
inline constexpr GlassPresetField kGlassPresetSharpness = {50, {1, 100}};
inline constexpr GlassPresetField kGlassPresetDirection = {135, {0, 359}};
inline constexpr GlassPresetField kGlassPresetAngle = {45, {0, 90}};
inline constexpr GlassPresetField kGlassPresetColor = {1, {0, 2}};

// The widest values a record may legitimately carry, which the render holds every field to:
// the preset ranges, joined with the toolbox sliders' 0-100 for the two highlight fields (a
// record saved from the dialog may carry 0 there).
inline constexpr GlassFieldRange kGlassBrightnessRange = {0, 100};
inline constexpr GlassFieldRange kGlassSharpnessRange = {0, 100};

// A copy of the record with every field after the head clamped into its range. The host
// hands back whatever block it kept, so the hooks never trust it: a corrupt block renders as
// a valid (if odd) pane, never with a zero or negative width or spacing. A null record reads
// as the default record. The head is copied as it is.
GlassParams ClampedGlassParams(const void* record);
// The same for a block known to hold only `available` bytes: the fields it does not hold
// whole take their defaults.
GlassParams ClampedGlassParams(const void* record, size_t available);

// The record the hooks work from: as ClampedGlassParams, reading no further than the end of
// the global memory block the record lies in (a block the host hands back may be shorter
// than the record).
GlassParams ReadGlassParams(const void* record);

// DefaultParams hook body: a new 26-byte block from pixel memory holding the default record.
// Returns 0, or the allocation's code (-108) with nothing set.
int16_t GlassDefaultParams(void** record, int16_t* size);
