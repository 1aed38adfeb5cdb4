#include "bevel_shade.h"

#include <algorithm>
#include <cstring>

#include "kernels/parallel.h"
#include "shell/grey_levels.h"

void BevelModeBlack(int16_t mode, int n, float* black)
{
    uint8_t bytes[kBevelMaxPlanes] = {};
    GreyToNative(mode, static_cast<int16_t>(n), 0, bytes);
    for (int p = 0; p < n; ++p)
        black[p] = static_cast<float>(bytes[p]) / 255.0f;
}

namespace {

struct ShadeRow {
    const float* up;
    const float* row;
    const float* down;
    const uint8_t* src;
    uint8_t* dst;
    int32_t left, right;  // columns
};

// What a pixel of a row needs, told from the plane around it.
enum PixelKind : uint8_t {
    kSlope,  // a slope: lit
    kKeep,   // no slope and no darkening: byte / 255 * 255 truncates to the byte again for
             // every byte value, so the pixel keeps its bytes (D is exactly 1 at the edge
             // height u)
    kFloor,  // Carve's floor: no slope at height 0, every pixel darkened alike
    kFlat,   // no slope anywhere else: darkened by its own height
};

// The floor's darkening per plane and byte value; `shared` when every plane has the same,
// and `scaled` when that one table is also (v * scale) >> 16 for every byte v, which
// vectorises where a lookup does not.
struct FloorTable {
    uint8_t byPlane[kBevelMaxPlanes][256];
    bool shared;
    bool scaled;
    uint16_t scale;
};

// Looks for the scale that gives the table exactly: each byte value bounds it from both
// sides, and any scale within all the bounds will do.
bool FindFloorScale(const uint8_t* table, uint16_t* scale)
{
    if (table[0] != 0)
        return false;
    uint32_t low = 0, high = 0xFFFF;
    for (uint32_t v = 1; v < 256; ++v) {
        const uint32_t t = table[v];
        low = std::max(low, (t * 65536 + v - 1) / v);
        high = std::min(high, ((t + 1) * 65536 - 1) / v);
    }
    if (low > high)
        return false;
    for (uint32_t v = 0; v < 256; ++v)
        if (((v * low) >> 16) != table[v])
            return false;
    *scale = static_cast<uint16_t>(low);
    return true;
}

// The length of the run of kinds equal to kinds[0], at most `count`, eight at a time while
// whole words match.
int32_t RunLength(const uint8_t* kinds, int32_t count)
{
    const uint64_t word = 0x0101010101010101ull * kinds[0];
    int32_t n = 1;
    while (n + 8 <= count) {
        uint64_t w;
        std::memcpy(&w, kinds + n, sizeof w);
        if (w != word)
            break;
        n += 8;
    }
    while (n < count && kinds[n] == kinds[0])
        ++n;
    return n;
}

// A copy through the C library's own: inlined, a copy of a size the compiler can bound
// becomes a string instruction that is slow for the short runs here.
[[gnu::noinline]] void CopyRun(uint8_t* d, const uint8_t* s, size_t bytes)
{
    std::memcpy(d, s, bytes);
}

// One row. N is the colour plane count when it is known at compile time (the common
// layouts, where the pixels are exactly the colour planes), 0 for any other. The row is
// classified a stretch at a time, without branches, then each run of one kind is shaded.
template <int N>
void ShadeRowOf(const BevelShading& shading, const FloorTable& floor, int n, int32_t srcStep, int32_t dstStep,
                const ShadeRow& r)
{
    if constexpr (N != 0)
        n = srcStep = dstStep = N;
    const bool darken = shading.darkenDeep;
    const float u = shading.height;
    const float* const up = r.up;
    const float* const row = r.row;
    const float* const down = r.down;
    const uint8_t* const src = r.src - static_cast<int64_t>(r.left) * srcStep;  // by column
    uint8_t* const dst = r.dst - static_cast<int64_t>(r.left) * dstStep;
    constexpr int32_t kStretch = 256;
    uint8_t kinds[kStretch];
    for (int32_t base = r.left; base < r.right; base += kStretch) {
        const int32_t count = std::min(kStretch, r.right - base);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = base + i;
            const bool flat = (row[x - 1] == row[x + 1]) & (up[x] == down[x]);
            const bool keep = flat & (!darken | (row[x] == u));
            const bool low = flat & darken & (row[x] == 0);
            kinds[i] = keep ? kKeep : low ? kFloor : flat ? kFlat : kSlope;
        }
        for (int32_t i = 0; i < count;) {
            const int32_t run = RunLength(kinds + i, count - i);
            const int32_t start = base + i, end = start + run;
            const uint8_t* s = src + static_cast<int64_t>(start) * srcStep;
            uint8_t* d = dst + static_cast<int64_t>(start) * dstStep;
            switch (kinds[i]) {
            case kKeep:
                if constexpr (N != 0) {
                    CopyRun(d, s, static_cast<size_t>(run) * N);
                } else {
                    for (int32_t c = 0; c < run; ++c, s += srcStep, d += dstStep)
                        for (int p = 0; p < n; ++p)
                            d[p] = s[p];
                }
                break;
            case kFloor:
                if constexpr (N != 0) {
                    // Byte by byte through the run; the tables are copied to registers' reach first,
                    // since stores to the destination could otherwise alias them.
                    const uint8_t* __restrict sb = s;
                    uint8_t* __restrict db = d;
                    const int64_t bytes = static_cast<int64_t>(run) * N;
                    if (floor.scaled) {
                        const uint32_t scale = floor.scale;
                        for (int64_t b = 0; b < bytes; ++b)
                            db[b] = static_cast<uint8_t>((sb[b] * scale) >> 16);
                        break;
                    }
                    if (floor.shared) {
                        const uint8_t* __restrict f = floor.byPlane[0];
                        for (int64_t b = 0; b < bytes; ++b)
                            db[b] = f[sb[b]];
                        break;
                    }
                    const uint8_t* __restrict f0 = floor.byPlane[0];
                    const uint8_t* __restrict f1 = floor.byPlane[N > 1 ? 1 : 0];
                    const uint8_t* __restrict f2 = floor.byPlane[N > 2 ? 2 : 0];
                    const uint8_t* __restrict f3 = floor.byPlane[N > 3 ? 3 : 0];
                    for (int32_t c = 0; c < run; ++c, sb += N, db += N) {
                        db[0] = f0[sb[0]];
                        if constexpr (N > 1)
                            db[1] = f1[sb[1]];
                        if constexpr (N > 2)
                            db[2] = f2[sb[2]];
                        if constexpr (N > 3)
                            db[3] = f3[sb[3]];
                    }
                } else {
                    for (int32_t c = 0; c < run; ++c, s += srcStep, d += dstStep)
                        for (int p = 0; p < n; ++p)
                            d[p] = floor.byPlane[p][s[p]];
                }
                break;
            case kFlat:
                for (int32_t x = start; x < end; ++x, s += srcStep, d += dstStep)
                    BevelShadeFlatPixel(shading, s, row[x], d);
                break;
            default:
                for (int32_t x = start; x < end; ++x, s += srcStep, d += dstStep)
                    BevelShadePixel(shading, s, row[x], row[x - 1], row[x + 1], up[x], down[x], d);
                break;
            }
            i += run;
        }
    }
}

// What the floor's darkening depends on; no padding, so that keys compare bytewise.
struct FloorKey {
    int32_t n;
    int32_t mode;
    float height;
    float darkening;
    float black[kBevelMaxPlanes];
};

// The floor's table for the shading. Every tile of a run asks for the same one, so the last
// made is kept and made again only when the values it depends on change.
const FloorTable& FloorTableFor(const BevelShading& shading, int n)
{
    static FloorKey lastKey;
    static FloorTable last;
    static bool made = false;
    FloorKey key {};
    key.n = n;
    key.mode = shading.mode;
    key.height = shading.height;
    key.darkening = shading.darkening;
    for (int p = 0; p < n; ++p)
        key.black[p] = shading.black[p];
    if (made && std::memcmp(&key, &lastKey, sizeof key) == 0)
        return last;
    FloorTable& floor = last;
    uint8_t src[kBevelMaxPlanes], dst[kBevelMaxPlanes];
    for (int v = 0; v < 256; ++v) {
        for (int p = 0; p < n; ++p)
            src[p] = static_cast<uint8_t>(v);
        BevelShadeFlatPixel(shading, src, 0.0f, dst);
        for (int p = 0; p < n; ++p)
            floor.byPlane[p][v] = dst[p];
    }
    floor.shared = true;
    for (int p = 1; p < n; ++p)
        floor.shared = floor.shared && std::memcmp(floor.byPlane[p], floor.byPlane[0], 256) == 0;
    floor.scale = 0;
    floor.scaled = floor.shared && FindFloorScale(floor.byPlane[0], &floor.scale);
    lastKey = key;
    made = true;
    return last;
}

}  // namespace

void BevelShadeRect(const BevelShading& shading, const PixelBuffer* source, PixelBuffer* dest,
                    const PixelBuffer* plane, const Rect32& rect)
{
    const int32_t top = std::max({rect.top, source->rect.top, dest->rect.top});
    const int32_t left = std::max({rect.left, source->rect.left, dest->rect.left});
    const int32_t bottom = std::min({rect.bottom, source->rect.bottom, dest->rect.bottom});
    const int32_t right = std::min({rect.right, source->rect.right, dest->rect.right});
    const int n = std::clamp(shading.n, 0, kBevelMaxPlanes);
    const int32_t srcStep = source->planes;
    const int32_t dstStep = dest->planes;

    // Most pixels have no slope. Without Carve's darkening they keep their bytes; with it,
    // those at the edge height u keep them too (D = 1 exactly) and those on the floor (height
    // 0) all take the same darkening, tabulated once per byte value and plane.
    static const FloorTable kNoFloor {};
    const FloorTable& floor = shading.darkenDeep ? FloorTableFor(shading, n) : kNoFloor;

    auto shade = &ShadeRowOf<0>;
    if (srcStep == n && dstStep == n) {  // at most four planes: the unrolled runs above
        if (n == 1)
            shade = &ShadeRowOf<1>;
        if (n == 3)
            shade = &ShadeRowOf<3>;
        if (n == 4)
            shade = &ShadeRowOf<4>;
    }
    // The rows of a tile lie far apart in the image: the next row's pixels are fetched while
    // this one is shaded. Each row depends only on the plane and its own pixels, so a large
    // rectangle's rows are split over the cores.
    const int64_t rowSpan = static_cast<int64_t>(std::max(0, right - left)) * std::max(srcStep, dstStep);
    auto shadeRows = [&](int32_t from, int32_t to, int32_t) {
        for (int32_t y = top + from; y < top + to; ++y) {
            if (y + 1 < top + to) {
                const uint8_t* nextSource = PixelAt(source, left, y + 1);
                const uint8_t* nextDest = PixelAt(dest, left, y + 1);
                for (int64_t b = 0; b < rowSpan; b += 64) {
                    __builtin_prefetch(nextSource + b);
                    __builtin_prefetch(nextDest + b, 1);
                }
            }
            const ShadeRow r {FloatPixelAt(plane, 0, y - 1),
                              FloatPixelAt(plane, 0, y),
                              FloatPixelAt(plane, 0, y + 1),
                              PixelAt(source, left, y),
                              PixelAt(dest, left, y),
                              left,
                              right};
            shade(shading, floor, n, srcStep, dstStep, r);
        }
    };
    if (bottom <= top)
        return;
    const bool large = static_cast<int64_t>(bottom - top) * std::max(0, right - left) >= (1 << 16);
    ParallelFor(bottom - top, large ? 0 : 1, shadeRows);
}
