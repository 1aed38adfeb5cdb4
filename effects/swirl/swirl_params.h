// Swirl's parameter record, its defaults and the ranges every field is held to before the
// hooks read it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct SwirlParams {
    int32_t head;              // owned by the shell (0, or its saved run state token)
    int16_t whirlpoolSpacing;  // pixels per whirlpool (noise lattice cell); also the seed
    int16_t smearLength;       // steps of the walk each way
    int16_t twist;             // turn of the field from the noise's slope, degrees
    int16_t streakDetail;      // spread of the streak grain, 0 none to 100 (±127)
    int16_t warp;              // 1: smear forward only, twice as far
    int16_t smooth;            // 1: sample the source bilinearly
};
#pragma pack(pop)

static_assert(sizeof(SwirlParams) == 16, "the host stores this record byte for byte");

inline constexpr int16_t kSwirlParamsSize = sizeof(SwirlParams);

// Fields of a new block; the shell zeroes the head itself.
inline constexpr SwirlParams kSwirlDefaultRecord = {0, 30, 8, 70, 40, 0, 0};

struct SwirlFieldRange {
    int16_t low;
    int16_t high;
};
inline constexpr SwirlFieldRange kSwirlSpacingRange = {5, 999};
inline constexpr SwirlFieldRange kSwirlSmearLengthRange = {3, 100};
inline constexpr SwirlFieldRange kSwirlTwistRange = {0, 90};
inline constexpr SwirlFieldRange kSwirlStreakDetailRange = {0, 100};
inline constexpr SwirlFieldRange kSwirlFlagRange = {0, 1};

// A copy of the record with every field clamped into its range; fields beyond `available`
// bytes take their defaults, and a null record reads as the default record.
SwirlParams ClampedSwirlParams(const void* record, size_t available = sizeof(SwirlParams));

// The record the hooks work from, reading no further than the end of its global block.
SwirlParams ReadSwirlParams(const void* record);

// DefaultParams hook body: a new 16-byte block from pixel memory with the default record.
int16_t SwirlDefaultParams(void** record, int16_t* size);
