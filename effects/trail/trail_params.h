// Motion trail's parameter record, its defaults and the ranges every field is held to before
// the hooks read it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TrailParams {
    int32_t head;       // owned by the shell (0, or its saved run state token)
    int16_t length;     // trail length in pixels
    int16_t opacity;    // trail strength, percent
    int16_t direction;  // degrees, 0 pointing right, 90 up; the trail extends toward it
    int16_t edgesOnly;  // 1: a fading trail from the trailing edges; 0: a box motion blur
};
#pragma pack(pop)

static_assert(sizeof(TrailParams) == 12, "the host stores this record byte for byte");

inline constexpr int16_t kTrailParamsSize = sizeof(TrailParams);

// Fields of a new block; the shell zeroes the head itself.
inline constexpr TrailParams kTrailDefaultRecord = {0, 20, 100, 270, 1};

struct TrailFieldRange {
    int16_t low;
    int16_t high;
};
inline constexpr TrailFieldRange kTrailLengthRange = {1, 999};
inline constexpr TrailFieldRange kTrailOpacityRange = {1, 100};
inline constexpr TrailFieldRange kTrailDirectionRange = {0, 359};
inline constexpr TrailFieldRange kTrailEdgesOnlyRange = {0, 1};

// A copy of the record with every field clamped into its range; fields beyond `available`
// bytes take their defaults, and a null record reads as the default record.
TrailParams ClampedTrailParams(const void* record, size_t available = sizeof(TrailParams));

// The record the hooks work from: as ClampedTrailParams, reading no further than the end of
// the global block the record lies in.
TrailParams ReadTrailParams(const void* record);

// DefaultParams hook body: a new 12-byte block from pixel memory with the default record.
// Returns 0, or the allocation's code with nothing set.
int16_t TrailDefaultParams(void** record, int16_t* size);
