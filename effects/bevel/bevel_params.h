// The parameter record shared by Carve, Inner bevel and Outer bevel, its default
// values and the ranges every field is held to before the render reads it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct BevelParams {
    int32_t head;                 // owned by the shell (0, or its saved run state token)
    int16_t width;                // bevel width in pixels
    int16_t shadowDepth;          // bevel height control, percent
    int16_t smoothness;           // blur radius in pixels
    int16_t dropoff;              // profile shape: 0 button, 1 rounded, 2 mesa, 3 flat
    int16_t highlightBrightness;  // highlight strength, percent
    int16_t highlightSharpness;   // highlight tightness
    int16_t direction;            // light direction in degrees, 0 right, 90 up
    int16_t angle;                // light elevation in degrees
    int16_t darkenDeep;           // Carve only: darkening of the deep floor, percent
};
#pragma pack(pop)

static_assert(sizeof(BevelParams) == 22, "the host stores this record byte for byte");

inline constexpr int16_t kBevelParamsSize = sizeof(BevelParams);

// Fields of a new block; the shell zeroes the head itself.
inline constexpr BevelParams kBevelDefaultRecord = {0, 20, 50, 3, 1, 80, 50, 135, 45, 50};

struct BevelFieldRange {
    int16_t low;
    int16_t high;
};

// The widest values a record may legitimately carry: the dialog's ranges (which let the
// highlight fields reach 0) joined with the preset ranges.
inline constexpr BevelFieldRange kBevelWidthRange = {3, 600};
inline constexpr BevelFieldRange kBevelShadowDepthRange = {0, 100};
inline constexpr BevelFieldRange kBevelSmoothnessRange = {0, 10};
inline constexpr BevelFieldRange kBevelDropoffRange = {0, 3};
inline constexpr BevelFieldRange kBevelBrightnessRange = {0, 100};
inline constexpr BevelFieldRange kBevelSharpnessRange = {0, 100};
inline constexpr BevelFieldRange kBevelDirectionRange = {0, 359};
inline constexpr BevelFieldRange kBevelAngleRange = {0, 90};
inline constexpr BevelFieldRange kBevelDarkenDeepRange = {0, 100};

// A copy of the record with every field after the head clamped into its range. The host
// hands back whatever block it kept, so the hooks never trust it: a corrupt block gives a
// valid (if odd) bevel instead of out-of-range tables, planes or windows. A null record
// reads as the default record.
BevelParams ClampedBevelParams(const void* record);
// The same for a block known to hold only `available` bytes: the fields it does not hold
// whole take their defaults.
BevelParams ClampedBevelParams(const void* record, size_t available);

// The record the hooks work from: as ClampedBevelParams, reading no further than the end of
// the global memory block the record lies in (a block the host hands back may be shorter
// than the record).
BevelParams ReadBevelParams(const void* record);

// DefaultParams hook body: a new 22-byte block from pixel memory holding the default
// record. Returns 0, or the allocation's code with nothing set.
int16_t BevelDefaultParams(void** record, int16_t* size);
