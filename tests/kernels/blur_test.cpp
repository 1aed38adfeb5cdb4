/*
 * Checks the plane blur against slow references written out sample by sample, one for the direct
 * path up to an amount of 25 and one for the spectral path above it. Both work with the amount
 * plus one, filter the rows and then the columns, and return doubles to compare with the blurred
 * plane. The blur works in place, so a reference is computed first, or a twin plane is made from
 * the same seed. The last tests drive the stop callback and a failing allocator. Planes belong to
 * the fixture, which deletes them and then expects no live block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kernels/blur.h"
#include "kernels/blur_detail.h"
#include "shell/numeric_utils.h"
#include "test_memory.h"

namespace {

// A plane's samples as doubles, row-major over its rectangle.
std::vector<double> Samples(const PixelBuffer* p)
{
    std::vector<double> v;
    // x and y are plane coordinates and may start below zero, while the result counts from 0: the
    // sample at (x, y) lands at (y - top) * width + (x - left). A double holds every byte and
    // every float exactly, so results can be compared with ==.
    for (std::int32_t y = p->rect.top; y < p->rect.bottom; ++y)
        for (std::int32_t x = p->rect.left; x < p->rect.right; ++x)
            v.push_back(p->bytesPerChannel == 4 ? double(FloatPixelAt(p, x, y)[0])
                                                : double(PixelAt(p, x, y)[0]));
    return v;
}

// Owns every plane made through Plane, so a test that leaves early through an ASSERT still frees
// them. The block count is read after the deletion and so also catches work memory that a blur
// kept.
class BlurTest : public ::testing::Test {
protected:
    void SetUp() override { test_memory::Install(); }
    void TearDown() override
    {
        for (PixelBuffer* b : buffers_)
            DeleteBuffer(b);
        EXPECT_EQ(test_memory::LiveBlocks(), 0);
    }
    // The same rectangle, depth and seed always give the same samples, which is how tests get an
    // untouched twin of a blurred plane. Rect32 is filled as top, left, bottom, right: {0, 0, 37,
    // 23} is 37 rows of 23 samples.
    PixelBuffer* Plane(const Rect32& r, int bytes, std::uint32_t seed)
    {
        PixelBuffer* b = test_memory::NewPlane(r, 1, bytes);
        buffers_.push_back(b);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> level(0, 255);
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x) {
                const int v = level(rng);
                // Float samples run from -1 (level 0) to 2 (level 255), beyond 0..1 at both ends,
                // so a blur that clamped them would not match the reference.
                if (bytes == 4)
                    FloatPixelAt(b, x, y)[0] = static_cast<float>(v) / 255.0f * 3.0f - 1.0f;
                else
                    PixelAt(b, x, y)[0] = static_cast<std::uint8_t>(v);
            }
        return b;
    }
    std::vector<PixelBuffer*> buffers_;
};

// ---- Direct path ---------------------------------------------------------------------------

// Plain evaluation of one line: centre, right-hand taps, left-hand taps, mirrored ends.
template <typename Real> std::vector<Real> PlainLine(const std::vector<Real>& in, const std::vector<Real>& k)
{
    const std::int32_t n = static_cast<std::int32_t>(in.size());
    const std::int32_t taps = static_cast<std::int32_t>(k.size());
    // The edge sample is repeated by the mirror: -1 reads 0, -2 reads 1, n reads n - 1. Only one
    // reflection is made, so a tap may reach at most n positions past an end; the blurs keep to
    // this by capping the reach at the shorter side.
    auto at = [&](std::int32_t p) { return in[p < 0 ? -1 - p : (p >= n ? 2 * n - 1 - p : p)]; };
    std::vector<Real> out(n);
    for (std::int32_t i = 0; i < n; ++i) {
        Real acc = k[0] * in[i];
        // All right-hand taps are added before the left-hand ones. Floating-point sums depend on
        // their order and the results are compared exactly, so pairing the taps here could change
        // the last bit.
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + k[j] * at(i + j);
        for (std::int32_t j = 1; j < taps; ++j)
            acc = acc + k[j] * at(i - j);
        out[i] = acc;
    }
    return out;
}

// The direct blur written out plainly: rows, then columns, each sample converted as the plane
// stores it (bytes truncated, floats rounded to single precision).
template <typename Real> std::vector<double> PlainDirectBlur(const PixelBuffer* p, Real w)
{
    const std::int32_t width = p->rect.right - p->rect.left;
    const std::int32_t height = p->rect.bottom - p->rect.top;
    const std::int32_t whole = static_cast<std::int32_t>(std::trunc(double(w)));
    // The width drops to the reach only where the plane is too small. 4.5 on 50 by 50 keeps its
    // fraction with a reach of 4, while 21 on 9 rows of 70 becomes 9 with a reach of 9.
    const std::int32_t reach = std::min({whole, width, height});
    if (whole > reach)
        w = static_cast<Real>(reach);
    std::vector<Real> k(reach);
    // The kernel maker returns how many taps it kept, and PlainLine takes its tap count from the
    // vector's size, so the vector is cut to that number.
    k.resize(MakeGaussKernel(k.data(), w, reach));
    const bool isFloat = p->bytesPerChannel == 4;
    auto store = [&](Real v) {
        return isFloat ? double(static_cast<float>(v)) : double(static_cast<std::int32_t>(v));
    };
    std::vector<double> s = Samples(p);
    for (std::int32_t y = 0; y < height; ++y) {
        std::vector<Real> line(width);
        for (std::int32_t x = 0; x < width; ++x)
            line[x] = static_cast<Real>(s[y * width + x]);
        const std::vector<Real> out = PlainLine(line, k);
        for (std::int32_t x = 0; x < width; ++x)
            s[y * width + x] = store(out[x]);
    }
    // The columns start from what the row pass stored, already truncated or rounded. Carrying full
    // precision from one pass to the next would give other samples.
    for (std::int32_t x = 0; x < width; ++x) {
        std::vector<Real> line(height);
        for (std::int32_t y = 0; y < height; ++y)
            line[y] = static_cast<Real>(s[y * width + x]);
        const std::vector<Real> out = PlainLine(line, k);
        for (std::int32_t y = 0; y < height; ++y)
            s[y * width + x] = store(out[y]);
    }
    return s;
}

TEST(GaussKernelTest, TapsAndNormalisation)
{
    struct Case {
        double w;
        std::int32_t count, taps;
    };
    // Within the blur the count is the reach (at most w), so no tap falls below the cut-off;
    // a longer count is cut where exp(-(2i/w)^2) drops below 1/300.
    const Case cases[] = {{11, 11, 11}, {26, 26, 26}, {2, 2, 2}, {11, 40, 14}, {5.5, 40, 7}, {3, 1, 1}};
    // For width 11 the cut-off is passed where 2i/11 exceeds the root of ln 300, about 2.388, so
    // from i = 14 on. Taps 0 to 13 stay, which makes 14. For width 5.5 the limit is i = 7, which
    // leaves 7.
    for (const Case& c : cases) {
        std::vector<float> kf(c.count);
        std::vector<double> kd(c.count);
        EXPECT_EQ(MakeGaussKernel(kf.data(), float(c.w), c.count), c.taps) << c.w;
        EXPECT_EQ(MakeGaussKernel(kd.data(), c.w, c.count), c.taps) << c.w;
        // The kernel stores the centre and one side only, so every tap but the centre counts twice
        // in the sum. A kernel of one tap must therefore be exactly the weight 1.
        double sum = kd[0];
        for (std::int32_t i = 1; i < c.taps; ++i)
            sum += 2 * kd[i];
        EXPECT_NEAR(sum, 1.0, 1e-12);
        for (std::int32_t i = 1; i < c.taps; ++i) {
            // Dividing by the centre tap removes the normalising factor and leaves the bare curve.
            EXPECT_NEAR(kd[i] / kd[0], std::exp(-std::pow(2.0 * i / c.w, 2)), 1e-12);
            EXPECT_NEAR(kf[i], kd[i], 1e-6);
        }
    }
}

TEST(GaussKernelTest, ConvolveLineMirroredReadsTheMirroredLine)
{
    const std::vector<double> k = {0.4, 0.2, 0.1};
    const std::vector<double> in = {1, 2, 3, 4, 5};
    std::vector<double> out(5);
    ConvolveLineMirrored<double>(5, 3, k.data(), in.data(), out.data());
    // Position 0: 0.4*1 + 0.2*2 + 0.1*3 + 0.2*1 (mirror) + 0.1*2.
    EXPECT_DOUBLE_EQ(out[0], 0.4 * 1 + 0.2 * 2 + 0.1 * 3 + 0.2 * 1 + 0.1 * 2);
    // At the right end positions 5 and 6 mirror to 4 and 3, so the right-hand taps read 5 and 4,
    // and the left-hand taps read 4 and 3.
    EXPECT_DOUBLE_EQ(out[4], 0.4 * 5 + 0.2 * 5 + 0.1 * 4 + 0.2 * 4 + 0.1 * 3);
    // This ties PlainLine to the sums worked by hand above, so the later tests can lean on it as
    // their reference.
    EXPECT_EQ(out, PlainLine(in, k));
}

TEST_F(BlurTest, DirectPathEqualsThePlainEvaluation)
{
    struct Case {
        Rect32 r;
        int bytes;
        double s;
    };
    // The rectangles include shifted and negative origins, single rows and columns, and planes
    // shorter than the blur is wide. 25 is the largest amount that still takes the direct path.
    const Case cases[] = {
        {{0, 0, 37, 23}, 4, 1.0},   {{-3, 5, 40, 61}, 4, 10.0}, {{0, 0, 50, 50}, 1, 3.5},
        {{2, 2, 31, 90}, 1, 25.0},  {{0, 0, 9, 70}, 4, 20.0},   {{0, 0, 64, 17}, 1, 12.0},
        {{0, 0, 1, 9}, 4, 4.0},     {{0, 0, 9, 1}, 1, 4.0},     {{5, 7, 38, 40}, 4, 7.25},
        {{0, 0, 100, 33}, 1, 25.0},
    };
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << " bytes " << c.bytes << " size "
                                        << c.r.right - c.r.left << "x" << c.r.bottom - c.r.top);
        PixelBuffer* single = Plane(c.r, c.bytes, seed);
        // BlurPlane takes the amount and the reference takes the width, which is one more. The
        // reference has to run first, since the blur overwrites its input.
        const auto want = PlainDirectBlur<float>(single, float(c.s + 1));
        ASSERT_EQ(BlurPlane<float>(single, float(c.s), nullptr), 0);
        EXPECT_EQ(Samples(single), want);
        // The first plane is blurred by now, so the double build gets a new one from the same
        // seed.
        PixelBuffer* twice = Plane(c.r, c.bytes, seed);
        const auto wantDouble = PlainDirectBlur<double>(twice, c.s + 1);
        ASSERT_EQ(BlurPlane<double>(twice, c.s, nullptr), 0);
        EXPECT_EQ(Samples(twice), wantDouble);
        ++seed;
    }
}

TEST_F(BlurTest, AmountsBelowOneLeaveThePlaneAndTakeNoMemory)
{
    PixelBuffer* p = Plane({0, 0, 20, 20}, 1, 9);
    const auto before = Samples(p);
    // Read after Plane, which allocates for itself; from here on the count must stand still.
    const int allocations = test_memory::Allocations();
    for (double s : {0.5, 0.0, -3.0, 0.999}) {
        EXPECT_EQ(BlurPlane<double>(p, s, nullptr), 0);
        EXPECT_EQ(BlurPlane<float>(p, float(s), nullptr), 0);
    }
    EXPECT_EQ(Samples(p), before);
    EXPECT_EQ(test_memory::Allocations(), allocations);
}

TEST_F(BlurTest, AThinPlaneIsReturnedUnchanged)
{
    for (Rect32 r : {Rect32 {0, 0, 1, 30}, Rect32 {0, 0, 30, 1}}) {
        // One side of 1 caps the reach at 1. The kernel is then a single tap of weight 1, and each
        // sample is multiplied by 1 in both passes.
        PixelBuffer* p = Plane(r, 1, 4);
        const auto before = Samples(p);
        EXPECT_EQ(BlurPlane<float>(p, 10.0f, nullptr), 0);
        EXPECT_EQ(Samples(p), before);
    }
}

TEST_F(BlurTest, ConstantBytePlaneComesBackAtMostItsValue)
{
    for (int v : {0, 1, 77, 128, 255}) {
        PixelBuffer* p = Plane({0, 0, 30, 30}, 1, 1);
        for (std::int32_t y = 0; y < 30; ++y)
            std::memset(PixelAt(p, 0, y), v, 30);
        // The taps add up to 1 only within rounding, so 77 may come out as 76.999 and be stored as
        // 76. The result can fall below the input but must not rise above it.
        ASSERT_EQ(BlurPlane<double>(p, 6.0, nullptr), 0);
        for (double got : Samples(p)) {
            ASSERT_LE(got, v);
            ASSERT_GE(got, v - 2);  // each pass may lose one by truncation
        }
    }
}

TEST_F(BlurTest, TheSwitchBetweenThePathsIsAt25)
{
    PixelBuffer* a = Plane({0, 0, 40, 40}, 4, 3);
    PixelBuffer* b = Plane({0, 0, 40, 40}, 4, 3);
    ASSERT_EQ(BlurPlane<float>(a, 25.0f, nullptr), 0);
    // The two path functions take the width, so 26 here stands against the amount 25 above, and
    // 26.5 against 25.5 below.
    ASSERT_EQ(BlurPlaneDirect<float>(b, 26.0f, nullptr), 0);
    EXPECT_EQ(Samples(a), Samples(b));
    PixelBuffer* c = Plane({0, 0, 40, 40}, 4, 3);
    PixelBuffer* d = Plane({0, 0, 40, 40}, 4, 3);
    ASSERT_EQ(BlurPlane<float>(c, 25.5f, nullptr), 0);
    ASSERT_EQ(BlurPlaneSpectral<float>(d, 26.5f, nullptr), 0);
    EXPECT_EQ(Samples(c), Samples(d));
    // The two amounts lie only half a step apart, yet the planes must differ; otherwise the
    // equalities above would say little about which path ran.
    EXPECT_NE(Samples(a), Samples(c));
}

// ---- Spectral path -------------------------------------------------------------------------

// The spectral path's convolution written out directly, sample by sample: the cut kernel over
// the mirrored line, bytes in whole kernel units (exact) and floats in double precision.
std::vector<double> PlainCutSpectralBlur(const PixelBuffer* p, double s)
{
    const std::int32_t width = p->rect.right - p->rect.left;
    const std::int32_t height = p->rect.bottom - p->rect.top;
    double w = s + 1;
    const std::int32_t whole = static_cast<std::int32_t>(std::trunc(w));
    const std::int32_t reach = std::min({whole, width, height});
    if (whole > reach)
        w = reach;
    const bool isFloat = p->bytesPerChannel == 4;
    std::vector<double> k(2 * reach);
    double total;
    // The float kernel is made in single precision and widened afterwards, so the taps equal those
    // of a single build and only the summing is done in double. For bytes the taps are whole
    // numbers held in doubles, and the returned total is their divisor.
    if (isFloat) {
        std::vector<float> kf(2 * reach);
        total = MakeCutSpectralKernel<float>(kf.data(), static_cast<float>(w), reach, 2 * reach, false);
        k.assign(kf.begin(), kf.end());
    } else {
        total = MakeCutSpectralKernel<double>(k.data(), w, reach, 2 * reach, true);
    }
    std::vector<double> v = Samples(p);
    auto line = [&](std::int32_t count, auto at) {
        std::vector<double> in(count), out(count);
        for (std::int32_t i = 0; i < count; ++i)
            in[i] = at(i);
        // The same mirror as in PlainLine. The taps go up to reach - 1 and the reach is at most
        // the line's length, so one reflection is enough.
        auto mirrored = [&](std::int32_t q) {
            return in[q < 0 ? -1 - q : (q >= count ? 2 * count - 1 - q : q)];
        };
        for (std::int32_t i = 0; i < count; ++i) {
            if (isFloat) {
                double acc = k[0] * in[i];
                for (std::int32_t j = 1; j < reach; ++j)
                    acc += k[j] * (mirrored(i + j) + mirrored(i - j));
                out[i] = static_cast<float>(acc);
            } else {
                // Sums of whole units in 64 bits are exact, and the division drops the fraction. A
                // line of equal samples v adds up to v times the total and so gives v back without
                // loss.
                std::int64_t acc = static_cast<std::int64_t>(k[0]) * static_cast<std::int64_t>(in[i]);
                for (std::int32_t j = 1; j < reach; ++j)
                    acc += static_cast<std::int64_t>(k[j]) *
                        static_cast<std::int64_t>(mirrored(i + j) + mirrored(i - j));
                out[i] = static_cast<double>(acc / static_cast<std::int64_t>(total));
            }
        }
        return out;
    };
    for (std::int32_t y = 0; y < height; ++y) {
        // The line function copies its input before it computes, so writing the result back over
        // the same row or column is harmless.
        const auto o = line(width, [&](std::int32_t x) { return v[y * width + x]; });
        for (std::int32_t x = 0; x < width; ++x)
            v[y * width + x] = o[x];
    }
    for (std::int32_t x = 0; x < width; ++x) {
        const auto o = line(height, [&](std::int32_t y) { return v[y * width + x]; });
        for (std::int32_t y = 0; y < height; ++y)
            v[y * width + x] = o[y];
    }
    return v;
}

TEST_F(BlurTest, FillWrappedLineBuildsTheWorkLine)
{
    // The -1 marks slots not yet written, and none may be left after the call.
    std::vector<float> work(16, -1.0f);
    for (int i = 0; i < 5; ++i)
        work[i] = float(i + 1);
    FillWrappedLine(work.data(), 16, 5, 3);
    // Behind the five samples come three mirrored from the right end (5, 4, 3), then filler
    // holding 1, the first sample's value. The last three slots stand for positions -3 to -1 of
    // the cyclic line and hold 3, 2, 1, the mirrored left end.
    EXPECT_EQ(work, (std::vector<float> {1, 2, 3, 4, 5, 5, 4, 3, 1, 1, 1, 1, 1, 3, 2, 1}));
}

TEST_F(BlurTest, SpectralPathEqualsTheCutConvolution)
{
    struct Case {
        Rect32 r;
        double s;
    };
    // The first two cases keep their full width of 27 and 41. In the last two the short side caps
    // it: 101 becomes 20 and 31 becomes 7.
    const Case cases[] = {{{0, 0, 40, 30}, 26.0},
                          {{3, -4, 50, 61}, 40.0},
                          {{0, 0, 20, 64}, 100.0},
                          {{0, 0, 7, 90}, 30.0}};
    std::uint32_t seed = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s);
        // Float planes: the same up to the transform's rounding.
        PixelBuffer* f = Plane(c.r, 4, seed);
        const auto want = PlainCutSpectralBlur(f, c.s);
        ASSERT_EQ(BlurPlane<float>(f, float(c.s), nullptr), 0);
        const auto got = Samples(f);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 2e-5) << i;
        // Byte planes, in either build: exactly the integer convolution.
        for (bool single : {false, true}) {
            PixelBuffer* b = Plane(c.r, 1, seed);
            const auto wantBytes = PlainCutSpectralBlur(b, c.s);
            // Both builds are held to one reference: whole-number results leave no room for a
            // difference between single and double.
            ASSERT_EQ(single ? BlurPlane<float>(b, float(c.s), nullptr) : BlurPlane<double>(b, c.s, nullptr),
                      0);
            ASSERT_EQ(Samples(b), wantBytes) << (single ? "single" : "double");
        }
        ++seed;
    }
}

// A tile, a preview and the whole image hand the blur planes of different extents around the
// same pixels; with at least the reach around them, those pixels come out the same.
TEST_F(BlurTest, SpectralResultDoesNotDependOnThePlanesExtent)
{
    struct Case {
        double s;
        Rect32 area;  // inside the whole plane, at least the reach from its edges
    };
    const Rect32 whole {0, 0, 420, 500};
    const Case cases[] = {{26.0, {40, 60, 90, 100}},
                          {60.0, {100, 130, 228, 258}},
                          {150.0, {160, 170, 260, 330}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s);
        // An output sample depends on input at most reach - 1 away in each direction. For amount
        // 26 the reach is 27, so the area of 50 by 40 needs a plane of 104 by 94 when nothing
        // extra is added.
        const std::int32_t reach = static_cast<std::int32_t>(c.s + 1);
        for (int bytes : {1, 4}) {
            PixelBuffer* all = Plane(whole, bytes, 7);
            ASSERT_EQ(BlurPlane<double>(all, c.s, nullptr), 0);
            // Planes from just the reach around the area up to far more, with their transform
            // lengths changing along the way.
            for (std::int32_t extra : {0, 3, 17, 40}) {
                Rect32 r = c.area;
                GrowRect32(&r, reach + extra);
                // Growing by 67 would take the first area's top from 40 to -27, so the part is
                // clipped to the whole plane. Where both planes end at the same edge they mirror
                // the same samples.
                IntersectRect32(&r, &whole, &r);
                PixelBuffer* part = Plane(r, bytes, 0);
                // The first plane already holds blurred samples, so the input is made again from
                // its seed. The rows copied from it replace everything the part was filled with.
                PixelBuffer* source = Plane(whole, bytes, 7);
                for (std::int32_t y = r.top; y < r.bottom; ++y)
                    std::memcpy(PixelAt(part, r.left, y), PixelAt(source, r.left, y),
                                static_cast<std::size_t>(r.right - r.left) * bytes);
                ASSERT_EQ(BlurPlane<double>(part, c.s, nullptr), 0);
                for (std::int32_t y = c.area.top; y < c.area.bottom; ++y)
                    for (std::int32_t x = c.area.left; x < c.area.right; ++x) {
                        // Bytes must agree exactly. Floats get a small tolerance, because another
                        // transform length rounds differently.
                        if (bytes == 1) {
                            ASSERT_EQ(PixelAt(part, x, y)[0], PixelAt(all, x, y)[0])
                                << x << "," << y << " extra " << extra;
                        } else {
                            ASSERT_NEAR(FloatPixelAt(part, x, y)[0], FloatPixelAt(all, x, y)[0], 1e-5)
                                << x << "," << y << " extra " << extra;
                        }
                    }
            }
        }
    }
}

TEST_F(BlurTest, SpectralConstantBytePlaneKeepsItsValue)
{
    for (std::uint8_t v : {std::uint8_t {0}, std::uint8_t {1}, std::uint8_t {128}, std::uint8_t {255}}) {
        PixelBuffer* p = Plane({0, 0, 90, 70}, 1, 1);
        for (std::int32_t y = 0; y < 90; ++y)
            std::memset(PixelAt(p, 0, y), v, 70);
        // No loss is allowed here, unlike on the direct path: whole kernel units divided by their
        // own total return the value itself.
        ASSERT_EQ(BlurPlane<double>(p, 33.0, nullptr), 0);
        for (double got : Samples(p))
            ASSERT_EQ(got, v);
    }
}

TEST_F(BlurTest, SpectralBytesAreClampedAndFloatsAreNot)
{
    // A hard edge rings slightly past the input range in a float plane.
    PixelBuffer* f = Plane({0, 0, 60, 60}, 4, 1);
    for (std::int32_t y = 0; y < 60; ++y)
        for (std::int32_t x = 0; x < 60; ++x)
            FloatPixelAt(f, x, y)[0] = x < 30 ? 0.0f : 1.0f;
    ASSERT_EQ(BlurPlane<float>(f, 40.0f, nullptr), 0);
    PixelBuffer* b = Plane({0, 0, 60, 60}, 1, 1);
    for (std::int32_t y = 0; y < 60; ++y)
        for (std::int32_t x = 0; x < 60; ++x)
            PixelAt(b, x, y)[0] = x < 30 ? 0 : 255;
    ASSERT_EQ(BlurPlane<double>(b, 40.0, nullptr), 0);
    for (double v : Samples(b)) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
    }
    const auto fs = Samples(f);
    // Indices 0 and 59 are the two ends of row 0, on either side of the edge between columns 29
    // and 30. The blur may soften the edge but must leave each end on its own side of one half.
    EXPECT_LT(fs[0], 0.5);
    EXPECT_GT(fs[59], 0.5);
}

TEST_F(BlurTest, SpectralLinesLongerThanAnyTileFitTheirTransform)
{
    // 40000 samples per row: the transform must be sized past 32768 for the line to fit.
    PixelBuffer* p = Plane({0, 0, 2, 40000}, 1, 1);
    for (std::int32_t y = 0; y < 2; ++y)
        std::memset(PixelAt(p, 0, y), 100, 40000);
    ASSERT_EQ(BlurPlane<double>(p, 30.0, nullptr), 0);
    for (double v : Samples(p))
        ASSERT_EQ(v, 100);
}

// ---- Abort and memory ----------------------------------------------------------------------

int pollsLeft = 0;
// Returns 0 for as many calls as the counter holds and 1 from then on: with 4, the fifth call
// stops the blur. The callback has no parameter, so the count lives in a global that each test
// sets just before the blur.
std::uint8_t StopAfterPolls()
{
    return pollsLeft-- <= 0 ? 1 : 0;
}

TEST_F(BlurTest, AbortKeepsTheFinishedLines)
{
    for (bool spectral : {false, true}) {
        const double s = spectral ? 30.0 : 6.0;
        SCOPED_TRACE(spectral ? "spectral" : "direct");
        // Stop before row 4 of 40: rows 0-3 blurred, the rest untouched.
        PixelBuffer* p = Plane({0, 0, 40, 35}, 4, 8);
        PixelBuffer* reference = Plane({0, 0, 40, 35}, 4, 8);
        const auto original = Samples(p);
        pollsLeft = 4;
        // The blur polls once before each line, so the fifth poll comes ahead of row 4. The stop
        // is reported as 5.
        ASSERT_EQ(BlurPlane<float>(p, float(s), StopAfterPolls), 5);
        const auto got = Samples(p);
        for (std::int32_t y = 0; y < 40; ++y) {
            for (std::int32_t x = 0; x < 35; ++x) {
                const std::size_t i = y * 35 + x;
                if (y >= 4) {
                    ASSERT_EQ(got[i], original[i]) << x << "," << y;
                }
            }
        }
        bool changed = false;
        // One changed sample in the first four rows is enough; it shows that finished rows were
        // written back before the stop.
        for (std::size_t i = 0; i < 4 * 35; ++i)
            changed |= got[i] != original[i];
        EXPECT_TRUE(changed);
        // Stop before column 10: every row and columns 0-9 done; columns 10 on equal the rows-only state.
        pollsLeft = 40 + 10;
        ASSERT_EQ(BlurPlane<float>(reference, float(s), StopAfterPolls), 5);
        PixelBuffer* full = Plane({0, 0, 40, 35}, 4, 8);
        ASSERT_EQ(BlurPlane<float>(full, float(s), nullptr), 0);
        // Each column is filtered on its own from the finished rows, so the first ten already
        // equal those of a complete blur. The others must still differ somewhere, or the stop came
        // too late.
        const auto partial = Samples(reference);
        const auto done = Samples(full);
        for (std::int32_t y = 0; y < 40; ++y)
            for (std::int32_t x = 0; x < 10; ++x)
                ASSERT_EQ(partial[y * 35 + x], done[y * 35 + x]) << x << "," << y;
        bool columnsLeft = false;
        for (std::int32_t y = 0; y < 40; ++y)
            for (std::int32_t x = 10; x < 35; ++x)
                columnsLeft |= partial[y * 35 + x] != done[y * 35 + x];
        EXPECT_TRUE(columnsLeft);
    }
}

TEST_F(BlurTest, OutOfMemoryReleasesEveryWorkBlock)
{
    for (double s : {6.0, 30.0}) {
        for (int successes = 0; successes < 4; ++successes) {
            PixelBuffer* p = Plane({0, 0, 30, 30}, 1, 2);
            const int live = test_memory::LiveBlocks();
            // Set after Plane, whose own allocation would otherwise use up one of the successes.
            // The -1 after the blur switches the failures off again, so the next plane can be
            // made.
            test_memory::FailAfter(successes);
            const std::int16_t code = BlurPlane<double>(p, s, nullptr);
            test_memory::FailAfter(-1);
            // The direct path takes three blocks; the spectral path two per pass.
            const int blocks = s < 25 ? 3 : 4;
            // With three successes the direct path has all its blocks and returns 0, while the
            // spectral path still fails on its fourth. Either way the live count must be back
            // where it was before the call.
            EXPECT_EQ(code, successes < blocks ? -108 : 0) << "s " << s << " after " << successes;
            EXPECT_EQ(test_memory::LiveBlocks(), live);
        }
    }
}

}  // namespace
