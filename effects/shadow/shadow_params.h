// The parameter records of Glow, Cutout and Drop shadow, their default values, the parse
// defaults of their preset texts and the ranges every field is held to before a hook reads it.
#pragma once

#include <cstddef>
#include <cstdint>

// Glow's colour: the host's foreground or background colour, or white.
enum class GlowColour : int16_t { kForeground = 0, kBackground = 1, kWhite = 2 };
// How the glow fades: three dropoff profiles over the edge distance, or the blurred selection.
enum class GlowDropoff : int16_t { kFat = 0, kMedium = 1, kThin = 2, kDiffuse = 3 };
// The shadow's colour: the host's foreground or background colour, or black.
enum class ShadowColour : int16_t { kForeground = 0, kBackground = 1, kBlack = 2 };
// What Cutout lays into the hole before its shadow: nothing, or one of three colours.
enum class FillColour : int16_t { kNone = 0, kForeground = 1, kBackground = 2, kWhite = 3 };

#pragma pack(push, 1)
struct GlowParams {
    int32_t head;     // owned by the shell (0, or its saved run state token)
    int16_t width;    // reach of the glow in pixels
    int16_t opacity;  // percent
    int16_t color;    // GlowColour
    int16_t dropoff;  // GlowDropoff
};
struct CutoutParams {
    int32_t head;
    int16_t xOffset;      // shadow offset to the right, pixels
    int16_t yOffset;      // shadow offset downward, pixels
    int16_t blur;         // blur amount, pixels
    int16_t opacity;      // percent
    int16_t shadowColor;  // ShadowColour
    int16_t fillColor;    // FillColour
};
struct DropShadowParams {
    int32_t head;
    int16_t xOffset;
    int16_t yOffset;
    int16_t blur;
    int16_t opacity;
    int16_t shadowColor;  // ShadowColour
};
#pragma pack(pop)

static_assert(sizeof(GlowParams) == 12, "the host stores this record byte for byte");
static_assert(sizeof(CutoutParams) == 16, "the host stores this record byte for byte");
static_assert(sizeof(DropShadowParams) == 14, "the host stores this record byte for byte");

// What DefaultParams writes into a new block (the shell zeroes the head itself).
inline constexpr GlowParams kGlowDefaultRecord = {0, 20, 100, 2, 0};
inline constexpr CutoutParams kCutoutDefaultRecord = {0, 10, 10, 5, 80, 2, 3};
inline constexpr DropShadowParams kDropShadowDefaultRecord = {0, 10, 10, 5, 80, 2};

// What a preset text's missing fields take.
inline constexpr GlowParams kGlowParseDefaults = {0, 10, 100, 2, 1};
inline constexpr CutoutParams kCutoutParseDefaults = {0, 10, 10, 5, 80, 2, 0};
inline constexpr DropShadowParams kDropShadowParseDefaults = {0, 10, 10, 5, 80, 2};

struct ShadowFieldRange {
    int16_t low;
    int16_t high;
};
inline constexpr ShadowFieldRange kGlowWidthRange = {1, 999};
inline constexpr ShadowFieldRange kOpacityRange = {1, 100};
inline constexpr ShadowFieldRange kGlowColourRange = {0, 2};
inline constexpr ShadowFieldRange kGlowDropoffRange = {0, 3};
inline constexpr ShadowFieldRange kShadowOffsetRange = {-600, 600};
inline constexpr ShadowFieldRange kShadowBlurRange = {0, 100};
inline constexpr ShadowFieldRange kShadowColourRange = {0, 2};
inline constexpr ShadowFieldRange kFillColourRange = {0, 3};

// Copies of a record with every field after the head clamped into its range. The host hands
// back whatever block it kept, so the hooks never trust it: a corrupt block gives a valid
// effect instead of a division by a zero width, a negative plane or a colour past its table.
// A null record reads as the default record; only the first `available` bytes are read, and
// the fields they do not hold whole take their defaults.
GlowParams ClampedGlowParams(const void* record, size_t available = sizeof(GlowParams));
CutoutParams ClampedCutoutParams(const void* record, size_t available = sizeof(CutoutParams));
DropShadowParams ClampedDropShadowParams(const void* record, size_t available = sizeof(DropShadowParams));

// The records the hooks work from: as above, reading no further than the end of the global
// memory block the record lies in (a block the host hands back may be shorter than the record).
GlowParams ReadGlowParams(const void* record);
CutoutParams ReadCutoutParams(const void* record);
DropShadowParams ReadDropShadowParams(const void* record);

// DefaultParams hook bodies: a new block from pixel memory holding the default record and its
// size. Return 0, or the allocation's code with neither output written.
int16_t GlowDefaultParams(void** record, int16_t* size);
int16_t CutoutDefaultParams(void** record, int16_t* size);
int16_t DropShadowDefaultParams(void** record, int16_t* size);
