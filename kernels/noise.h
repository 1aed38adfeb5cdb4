// Seeded two-dimensional gradient noise over absolute image coordinates, so every tile of a run
// and every preview see the same pattern. The tables are module state: NoiseInit builds them
// from the random generator's current state (seed it first), NoiseFree releases them.
#pragma once

#include <cstdint>

#include "shell/pixel_buffer.h"
#include "shell/rect32.h"

inline constexpr int kNoisePermutationSize = 4096;
inline constexpr int kNoiseTableSize = 264;  // 256 hash values plus room for k + 2

template <typename Real> struct NoiseTables {
    std::uint16_t* permutation = nullptr;       // 4096 entries in pixel memory; null when not built
    Real gradients[kNoiseTableSize] = {};       // uniform in [-amplitude, amplitude]
    std::int8_t offsets[kNoiseTableSize] = {};  // streak offsets, uniform over [-h, h]
};

// The module's tables for the precision in use.
template <typename Real> const NoiseTables<Real>& CurrentNoiseTables();

// Builds the tables (detail 0 to 100 sets the streak offsets' reach). Returns 0 or -108.
template <typename Real> std::int16_t NoiseInit(Real amplitude, std::int16_t detail);
// Releases the permutation of either precision and clears the pointer.
void NoiseFree();

// Lattice hash, 0 to 255: P[P[x & 0xFFF] ^ (y & 0xFFF)] & 0xFF.
template <typename Real> std::int32_t NoiseHash(std::int32_t x, std::int32_t y);

// Noise at a real point: smooth blend of the four surrounding lattice corners' gradients.
template <typename Real> Real Noise2D(Real x, Real y);

// *out := a new two-channel byte buffer over r with the noise's unit gradient per pixel turned by
// twist degrees, in units of 1/127 (signed bytes). The caller deletes it (DeleteBuffer).
// Returns 0 or -108 (nothing kept).
template <typename Real>
std::int16_t NoiseDirectionField(PixelBuffer** out, const Rect32* r, std::int16_t spacing,
                                 std::int16_t twist);

// *out := a new one-channel byte buffer over r holding offset[NoiseHash(x, y)] as a signed byte.
template <typename Real> std::int16_t NoiseStreakBytes(PixelBuffer** out, const Rect32* r);

// Adds cap * amount / 60 * Noise2D(x / spacing, y / spacing) to the flat part (samples below
// 0.01) of a single-precision height plane, capped above at cap. The lattice coordinates are
// each pixel's own column and row times 1 / spacing, so a sample's flaw does not depend on
// the plane it lies in: planes of adjacent tiles join without seams.
template <typename Real>
void NoiseAddFlaws(PixelBuffer* plane, Real cap, std::int16_t spacing, std::int16_t amount);
