/*
 * Builds random tables and evaluates gradient noise from them, for float and double separately.
 * NoiseInit fills the tables of one precision; NoiseHash maps a lattice cell to an index into
 * them, CornerValue turns that index into a corner's contribution, and Noise2D blends four of
 * these. The direction field and the height flaws sample Noise2D, while the streak bytes look up
 * the hash directly. The hash reads the permutation without a null check, so NoiseInit must have
 * succeeded for the same precision before any of them runs.
 */
#include "kernels/noise.h"

#include <algorithm>
#include <cmath>

#include "shell/numeric_utils.h"
#include "shell/pixel_memory.h"
#include "shell/random.h"

namespace {

// One set per precision: building the float tables leaves the double ones untouched.
template <typename Real> NoiseTables<Real> tables;

// Lattice cell of a coordinate: rounded down, so points left of or above the origin fall into
// the cell that contains them.
std::int32_t LatticeCell(double v)
{
    const double f = std::floor(v);
    // The negated comparisons also catch a NaN, which ends up at the lower limit. Limits of 2^30
    // keep the cast defined and leave room for the ix + 1 and iy + 1 in Noise2D.
    if (!(f > -1073741824.0))
        return -1073741824;
    if (!(f < 1073741824.0))
        return 1073741824;
    return static_cast<std::int32_t>(f);
}

// The buffers a caller gets for an empty request cover no pixels at all.
Rect32 NormalisedRect(const Rect32* r)
{
    if (r->top >= r->bottom || r->left >= r->right)
        return Rect32 {0, 0, 0, 0};
    return *r;
}

// A component in units of 1/127, truncated into a signed byte. Only a degenerate spacing can
// push it out of range (or make it not a number); such a component is stored as 0.
template <typename Real> std::uint8_t DirectionByte(Real v)
{
    // Truncation goes toward zero, so values just above -129 still become -128 and those just
    // below 128 become 127. Negative results are stored modulo 256: -1 becomes 255.
    if (!(v > Real(-129) && v < Real(128)))
        return 0;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(v));
}

}  // namespace

template <typename Real> const NoiseTables<Real>& CurrentNoiseTables()
{
    return tables<Real>;
}

template <typename Real> std::int16_t NoiseInit(Real amplitude, std::int16_t detail)
{
    NoiseTables<Real>& t = tables<Real>;
    // Detail 50 gives h = 63 and m = 127, the number of whole offsets from -63 to 63. Detail 0
    // gives m = 1, so the remainder below is 0 and the offsets vanish.
    const std::int16_t h = static_cast<std::int16_t>(std::clamp<std::int16_t>(detail, 0, 100) * 127 / 100);
    const std::int16_t m = static_cast<std::int16_t>(2 * h + 1);
    // The old permutation is released and its pointer cleared before the allocation, so a failure
    // leaves null and not a pointer to freed memory.
    if (t.permutation != nullptr) {
        BufferFree(t.permutation);
        t.permutation = nullptr;
    }
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, kNoisePermutationSize * 2); code != 0)
        return code;
    std::uint16_t* p = static_cast<std::uint16_t*>(block);
    for (int i = 0; i < kNoisePermutationSize; ++i)
        p[i] = static_cast<std::uint16_t>(i);
    // Swapping keeps every value from 0 to 4095 present exactly once, which NoiseHash relies on
    // for its second index. The shuffle, gradients and offsets draw from one generator in this
    // order; changing the order changes the pattern for a given seed.
    for (int i = 0; i < kNoisePermutationSize; ++i) {
        const int j = NextRandom() % kNoisePermutationSize;
        std::swap(p[i], p[j]);
    }
    for (int i = 0; i < kNoiseTableSize; ++i)
        t.gradients[i] = RandomRange<Real>(-amplitude, amplitude);
    for (int i = 0; i < kNoiseTableSize; ++i) {
        std::int16_t v = static_cast<std::int16_t>(NextRandom() & 0xFFFF);
        // The remainder takes the sign of v, so negative draws are turned positive first. With h =
        // 63, a draw of -200 becomes 200, and 200 % 127 - 63 stores 10.
        if (v < 0 && v != -32768)
            v = static_cast<std::int16_t>(-v);
        const std::int32_t offset = (v % m) - h;
        t.offsets[i] = static_cast<std::int8_t>(static_cast<std::uint8_t>(offset & 0xFF));
    }
    t.permutation = p;
    return 0;
}

void NoiseFree()
{
    if (tables<float>.permutation != nullptr)
        BufferFree(tables<float>.permutation);
    if (tables<double>.permutation != nullptr)
        BufferFree(tables<double>.permutation);
    // Cleared pointers let a repeated call find nothing to free and let NoiseInit build again.
    tables<float>.permutation = nullptr;
    tables<double>.permutation = nullptr;
}

template <typename Real> std::int32_t NoiseHash(std::int32_t x, std::int32_t y)
{
    const std::uint16_t* p = tables<Real>.permutation;
    // The mask wraps negative coordinates too (-1 becomes 4095), so the pattern repeats every 4096
    // cells along each axis. Permutation values stay below 4096, so the XOR with a masked y is
    // again a valid index.
    return p[p[x & 0xFFF] ^ (y & 0xFFF)] & 0xFF;
}

namespace {

// The value at a corner is half of one gradient entry, plus a slope in x and one in y from the
// next two. dx and dy are measured from that corner. The hash is at most 255, so k + 2 reaches
// 257, inside the 264 entries.
template <typename Real> inline Real CornerValue(std::int32_t cx, std::int32_t cy, Real dx, Real dy)
{
    const Real* g = tables<Real>.gradients;
    const std::int32_t k = NoiseHash<Real>(cx, cy);
    return Real(0.5) * g[k] + dx * g[k + 1] + dy * g[k + 2];
}

}  // namespace

template <typename Real> Real Noise2D(Real x, Real y)
{
    const std::int32_t ix = LatticeCell(x);
    const std::int32_t iy = LatticeCell(y);
    const Real fx = x - static_cast<Real>(ix);
    const Real fy = y - static_cast<Real>(iy);
    // Offsets from the right and lower corners are zero or negative: x = 2.25 gives fx = 0.25 and
    // gx = -0.75.
    const Real gx = x - static_cast<Real>(ix + 1);
    const Real gy = y - static_cast<Real>(iy + 1);
    // The weight runs from 0 to 1 with zero slope at both ends, so neighbouring cells meet without
    // a crease. For fx = 0.25 it is 0.0625 * 2.5 = 0.15625, leaving cx = 0.84375.
    const Real sx = fx * fx * (Real(3) - Real(2) * fx);
    const Real sy = fy * fy * (Real(3) - Real(2) * fy);
    const Real cx = Real(1) - sx;
    const Real cy = Real(1) - sy;
    return CornerValue<Real>(ix, iy, fx, fy) * cx * cy + CornerValue<Real>(ix + 1, iy, gx, fy) * sx * cy +
        CornerValue<Real>(ix, iy + 1, fx, gy) * cx * sy + CornerValue<Real>(ix + 1, iy + 1, gx, gy) * sx * sy;
}

// Keeps three rows of noise samples and takes each pixel's gradient as right minus left and below
// minus above. The extra column on either side and the rows just outside the rectangle give border
// pixels real neighbours, so their direction matches what an adjoining tile computes.
template <typename Real>
std::int16_t NoiseDirectionField(PixelBuffer** out, const Rect32* rect, std::int16_t spacing,
                                 std::int16_t twist)
{
    const Rect32 r = NormalisedRect(rect);
    const std::int32_t width = r.right - r.left;
    void* block = nullptr;
    if (std::int16_t code = BufferNew(&block, 3 * (width + 2) * static_cast<std::int64_t>(sizeof(Real)));
        code != 0)
        return code;
    PixelBuffer* field = nullptr;
    if (std::int16_t code = NewBuffer(&field, &r, 2, 1); code != 0) {
        BufferFree(block);
        return code;
    }
    // Row arrays indexed by column from r.left - 1 to r.right.
    Real* base = static_cast<Real*>(block);
    Real* above = base + 1 - r.left;
    Real* current = above + (width + 2);
    Real* below = current + (width + 2);

    // Each lattice coordinate is the pixel's own index times 1 / spacing, never a running sum
    // from the call's corner: a sum rounds differently in every tile and preview.
    const Real d = SafeReciprocal(static_cast<Real>(spacing));
    const auto lattice = [d](std::int32_t index) { return static_cast<Real>(index) * d; };
    const Real theta = static_cast<Real>(twist) * Real(0.017453292);
    const Real sinT = std::sin(theta);
    const Real cosT = std::cos(theta);

    for (std::int32_t l = r.left; l < r.right; ++l)
        above[l] = Noise2D<Real>(lattice(l), lattice(r.top - 1));
    for (std::int32_t py = r.top; py < r.bottom; ++py) {
        const Real y = lattice(py);
        const Real yBelow = lattice(py + 1);
        // Seeds the two leftmost samples; the inner loop then stays one column ahead by filling
        // current[l + 1] before it is read.
        current[r.left - 1] = Noise2D<Real>(lattice(r.left - 1), y);
        current[r.left] = Noise2D<Real>(lattice(r.left), y);
        std::uint8_t* px = PixelAt(field, r.left, py);
        for (std::int32_t l = r.left; l < r.right; ++l) {
            below[l] = Noise2D<Real>(lattice(l), yBelow);
            current[l + 1] = Noise2D<Real>(lattice(l + 1), y);
            Real dx = current[l + 1] - current[l - 1];
            Real dy = below[l] - above[l];
            const Real sq = dx * dx + dy * dy;
            // On flat noise both differences are 0, and both bytes end up 0 whatever the
            // reciprocal returns.
            const Real len = sq > Real(0) ? std::sqrt(sq) : Real(0);
            const Real k = SafeReciprocal(len);
            dx = dx * k;
            dy = dy * k;
            // Rotates the unit vector: with a twist of 90, (1, 0) becomes (0, -1).
            const Real ex = dx * cosT + dy * sinT;
            const Real ey = dy * cosT - dx * sinT;
            // Half is added before the truncation toward zero, so 1 is stored as 127 and -1 as
            // -126.
            px[0] = DirectionByte(ex * Real(127) + Real(0.5));
            px[1] = DirectionByte(ey * Real(127) + Real(0.5));
            px += 2;
        }
        // The rows rotate by pointer: the finished row becomes the one above, and the oldest is
        // overwritten as the next row below.
        Real* reused = above;
        above = current;
        current = below;
        below = reused;
    }
    // Freed through block, since the row pointers are offset and have been rotated.
    BufferFree(block);
    *out = field;
    return 0;
}

template <typename Real> std::int16_t NoiseStreakBytes(PixelBuffer** out, const Rect32* rect)
{
    const Rect32 r = NormalisedRect(rect);
    PixelBuffer* streaks = nullptr;
    if (std::int16_t code = NewBuffer(&streaks, &r, 1, 1); code != 0)
        return code;
    const NoiseTables<Real>& t = tables<Real>;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        std::uint8_t* px = PixelAt(streaks, r.left, y);
        for (std::int32_t x = r.left; x < r.right; ++x)
            *px++ = static_cast<std::uint8_t>(t.offsets[NoiseHash<Real>(x, y)]);
    }
    *out = streaks;
    return 0;
}

template <typename Real>
void NoiseAddFlaws(PixelBuffer* plane, Real cap, std::int16_t spacing, std::int16_t amount)
{
    const Rect32& r = plane->rect;
    const Real d = SafeReciprocal(static_cast<Real>(spacing));
    // At amount 60 the noise is scaled by the full cap; at 30, by half of it.
    const Real g = cap * (static_cast<Real>(amount) / Real(60.0));
    // Each lattice coordinate is the pixel's own index times d, never a sum stepped from the
    // plane's corner: a sum rounds differently from each corner, and tiles would not join.
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        float* h = FloatPixelAt(plane, 0, y);
        const Real v = static_cast<Real>(y) * d;
        for (std::int32_t x = r.left; x < r.right; ++x) {
            const Real sample = static_cast<Real>(h[x]);
            // Only the upper side is limited, so negative noise can take a flat sample below its
            // old height.
            if (sample < Real(0.01))
                h[x] = static_cast<float>(
                    std::min(sample + g * Noise2D<Real>(static_cast<Real>(x) * d, v), cap));
        }
    }
}

#define ZT_NOISE_INSTANTIATE(Real)                                                                           \
    template const NoiseTables<Real>& CurrentNoiseTables<Real>();                                            \
    template std::int16_t NoiseInit<Real>(Real, std::int16_t);                                               \
    template std::int32_t NoiseHash<Real>(std::int32_t, std::int32_t);                                       \
    template Real Noise2D<Real>(Real, Real);                                                                 \
    template std::int16_t NoiseDirectionField<Real>(PixelBuffer**, const Rect32*, std::int16_t,              \
                                                    std::int16_t);                                           \
    template std::int16_t NoiseStreakBytes<Real>(PixelBuffer**, const Rect32*);                              \
    template void NoiseAddFlaws<Real>(PixelBuffer*, Real, std::int16_t, std::int16_t);
// The template bodies are visible only here, so other files link against these instantiations. A
// new template declared in the header needs its line in the macro.
ZT_NOISE_INSTANTIATE(float)
ZT_NOISE_INSTANTIATE(double)
