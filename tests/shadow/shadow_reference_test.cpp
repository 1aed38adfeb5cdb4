// The three renders against a pixel-by-pixel reference built from their formulas, on images
// whose widths do not divide into tiles, with a transparency plane and with many planes, and
// with the kernels' work split over 1, 3 and every core: the row compositor's runs, copies and
// fills must give exactly the bytes of compositing every pixel of the affected area on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glow_render.h"
#include "kernels/blur.h"
#include "kernels/dropoff.h"
#include "kernels/parallel.h"
#include "shadow_composite.h"
#include "shadow_modules.h"
#include "shadow_params.h"
#include "shadow_test_fixture.h"
#include "shell/filter_record.h"
#include "shell/grey_levels.h"
#include "shell/pixel_buffer.h"

namespace {

using ShadowReferenceTest = ShadowRenderTest;

constexpr uint8_t kFore[4] = {200, 30, 90, 10};  // a host foreground colour that shows in every plane

struct Scene {
    HostImage source;
    HostImage mask;
    Rect32 filterRect;
    int16_t mode;
    int16_t hasAlpha;
};

Scene MakeScene(int32_t width, int32_t height, int16_t planes, int16_t mode, int16_t hasAlpha)
{
    // The ellipse spans about 0.15 to 0.75 of the width and 0.27 to 0.83 of the height, so the
    // selection stays clear of the image's borders. CutoutReference relies on that, as it walks
    // the selection's bounds without clipping them.
    Scene s {PatternImage(width, height, planes),
             EllipseMask(width, height, width * 0.45, height * 0.55, width * 0.3, height * 0.28),
             {},
             mode,
             hasAlpha};
    s.filterRect = MaskBounds(s.mask);
    return s;
}

// The host's colour (four bytes, further planes 0) or a grey level, as doubles of byte / 255.
std::vector<double> Colour(const Scene& s, int16_t n, const uint8_t* host, int16_t grey)
{
    // At least four bytes, because the host's colour is copied as four bytes even for a one-plane
    // image; the loop below then takes only the first n.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int16_t>(n, 4)), 0);
    if (host != nullptr)
        std::memcpy(bytes.data(), host, 4);
    else
        GreyToNative(s.mode, n, grey, bytes.data());
    std::vector<double> values(static_cast<size_t>(n));
    for (int16_t c = 0; c < n; ++c)
        values[c] = kByteUnit[bytes[c]];
    return values;
}

// Reads as 0 outside the selection's bounds, and the range check comes first so that the mask is
// not touched there. The glow's window search depends on this, since it asks for coordinates up to
// the glow's width beyond the image.
uint8_t MaskAt(const Scene& s, int32_t x, int32_t y)
{
    const Rect32& r = s.filterRect;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? s.mask.at(x, y)[0] : 0;
}

// The selection's blurred shape over the image grown by `margin`, through one plane.
struct BlurredShape {
    PixelBuffer* plane = nullptr;
    BlurredShape(const Scene& s, int16_t blur, int32_t margin)
    {
        PixelBuffer mask {};
        ResetBuffer(&mask, 1, 1);
        // The buffer is laid over the scene's own mask bytes: it starts at the top left of the
        // selection's bounds, and its row step is the whole mask's width, not the selection's.
        AttachBuffer(&mask, &s.filterRect,
                     const_cast<uint8_t*>(s.mask.at(s.filterRect.left, s.filterRect.top)), s.mask.width);
        // Rect32 is ordered top, left, bottom, right, so the height comes before the width. The
        // margin must cover the blur's reach plus the largest offset a caller subtracts before
        // calling At.
        Rect32 all {-margin, -margin, s.source.height + margin, s.source.width + margin};
        EXPECT_EQ(NewAlphaBuffer(&plane, &all, &mask), 0);
        EXPECT_EQ(BlurPlane<double>(plane, static_cast<double>(blur), nullptr), 0);
        // The pixels belong to the scene, so this buffer gives back its row table and is not
        // deleted the way plane is.
        FreeRowTable(&mask);
    }
    ~BlurredShape() { DeleteBuffer(plane); }
    uint8_t At(int32_t x, int32_t y) const { return PixelAt(plane, x, y)[0]; }
};

// Composites every pixel of the area on its own with alpha(x, y) over the source.
template <typename Alpha>
HostImage LayEveryPixel(const Scene& s, const Rect32& area, const std::vector<double>& colour, Alpha alpha)
{
    // Starting from a copy keeps the source bytes outside the area, so the comparison over the
    // whole image also catches a render that writes too far.
    HostImage out = s.source;
    const RenderPlanes planes {static_cast<int16_t>(s.source.planes - s.hasAlpha), s.hasAlpha != 0};
    // A grown or moved area may reach past the image, so both loops are cut to it. On the 97-wide
    // image the ellipse starts near column 15, and a glow of 20 would begin at about -5.
    for (int32_t y = std::max(area.top, 0); y < std::min(area.bottom, s.source.height); ++y)
        for (int32_t x = std::max(area.left, 0); x < std::min(area.right, s.source.width); ++x)
            CompositeOverSource(colour.data(), planes, alpha(x, y), s.source.at(x, y), out.at(x, y));
    return out;
}

// The diffuse drop-off takes its strength from the blurred selection; the others look up a profile
// table by the distance to the selection. Either strength is multiplied by what the mask leaves
// uncovered, so a fully selected pixel gets alpha 0.
HostImage GlowReference(const Scene& s, const GlowParams& p)
{
    const int16_t n = static_cast<int16_t>(s.source.planes - s.hasAlpha);
    const std::vector<double> white = Colour(s, n, nullptr, 255);
    Rect32 area = s.filterRect;
    GrowRect32(&area, p.width);
    // The table drop-offs use the plain percentage and the diffuse one the quantised opacity. The
    // two are not interchangeable: at 1 percent the first is 0.01 and the second 2 / 255, about
    // 0.0078.
    const double factor = static_cast<double>(p.opacity) / 100.0;
    if (static_cast<GlowDropoff>(p.dropoff) == GlowDropoff::kDiffuse) {
        const BlurredShape shape(s, p.width, p.width);
        const double q = QuantisedOpacity(p.opacity);
        // Keep the grouping of the products here and in the other alpha formulas: the test asks
        // for equal bytes, and a different rounding in a double's last bit can carry a value
        // across the point where it is truncated.
        return LayEveryPixel(s, area, white, [&](int32_t x, int32_t y) {
            return (1.0 - kByteUnit[MaskAt(s, x, y)]) * (kByteUnit[shape.At(x, y)] * q);
        });
    }
    // Indexed by the record's drop-off value, which must be below 3 here; kDiffuse has already
    // returned.
    const DropoffShape shapes[] = {kDropoffButton, kDropoffRounded, kDropoffMesa};
    uint8_t* table = nullptr;
    EXPECT_EQ(MakeDropoffBytes(&table, p.width, shapes[p.dropoff]), 0);
    // Holds the table until the function returns, which is after LayEveryPixel has made its last
    // lookup through the lambda's reference.
    const OwnedBlock heldTable(table);
    const int32_t w = p.width;
    return LayEveryPixel(s, area, white, [&](int32_t x, int32_t y) {
        // The squared distance to the nearest selected pixel, capped at the width's square.
        int32_t d2 = w * w;
        // Tries each pixel of a square window reaching w to every side. For width 7, a selected
        // pixel 3 across and 4 down gives 25, while one in the window's corner gives 98 and the
        // starting 49 stands. Mask values below 128 do not count as selected, though they still
        // weaken the glow through the factor 1 - mask below.
        for (int32_t v = y - w; v <= y + w; ++v)
            for (int32_t u = x - w; u <= x + w; ++u)
                if (MaskAt(s, u, v) >= 128)
                    d2 = std::min(d2, (u - x) * (u - x) + (v - y) * (v - y));
        const uint8_t value = GlowProfileValue(table, w, d2);
        return (1.0 - kByteUnit[MaskAt(s, x, y)]) * (kByteUnit[value] * factor);
    });
}

HostImage DropShadowReference(const Scene& s, const DropShadowParams& p)
{
    const int16_t n = static_cast<int16_t>(s.source.planes - s.hasAlpha);
    const std::vector<double> black = Colour(s, n, nullptr, 0);
    Rect32 area = s.filterRect;
    OffsetRect32(&area, p.xOffset, p.yOffset);
    GrowRect32(&area, p.blur);
    // The lookup subtracts the offset, so with offset -13 and blur 0 the image's last column,
    // width - 1, reads column width + 12, which the margin of 13 just covers.
    const BlurredShape shape(s, p.blur, p.blur + std::max(std::abs(p.xOffset), std::abs(p.yOffset)));
    const double q = QuantisedOpacity(p.opacity);
    return LayEveryPixel(s, area, black, [&](int32_t x, int32_t y) {
        return (1.0 - kByteUnit[MaskAt(s, x, y)]) * (q * kByteUnit[shape.At(x - p.xOffset, y - p.yOffset)]);
    });
}

HostImage CutoutReference(const Scene& s, const CutoutParams& p)
{
    const int16_t n = static_cast<int16_t>(s.source.planes - s.hasAlpha);
    const RenderPlanes planes {n, s.hasAlpha != 0};
    const std::vector<double> black = Colour(s, n, nullptr, 0);
    const FillColour choice = static_cast<FillColour>(p.fillColor);
    // An empty vector means no fill. Every choice other than foreground and white ends up empty,
    // so a run with another fill colour needs its own arm here.
    const std::vector<double> fill = choice == FillColour::kForeground ? Colour(s, n, kFore, 0)
        : choice == FillColour::kWhite                                 ? Colour(s, n, nullptr, 255)
                                                                       : std::vector<double> {};
    const BlurredShape shape(s, p.blur, p.blur + std::max(std::abs(p.xOffset), std::abs(p.yOffset)));
    const double q = QuantisedOpacity(p.opacity);
    HostImage out = s.source;
    const Rect32& area = s.filterRect;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            const uint8_t m = MaskAt(s, x, y), b = shape.At(x - p.xOffset, y - p.yOffset);
            const double inside = kByteUnit[m];
            // The surround casts the shadow, hence 255 - b: where the moved shape still covers the
            // pixel (b 255) nothing falls, and where it has moved away (b 0) a fully selected
            // pixel at 80 percent gets alpha 204 / 255.
            const double a = inside * (kByteUnit[255 - b] * q);
            const uint8_t* src = s.source.at(x, y);
            // The empty case must be caught here, because the other branch reads fill[c]. With m 0
            // the fill has no share in the pixel and a is 0 as well.
            if (fill.empty() || m == 0) {
                CompositeOverSource(black.data(), planes, a, src, out.at(x, y));
            } else {
                // The shadow is laid on a backdrop that mixes fill and source by the mask, so a
                // half selected edge pixel shows about half of each beneath the shadow.
                CompositePixel(
                    black.data(), planes, a,
                    [&](int c) { return fill[c] * inside + kByteUnit[src[c]] * (1.0 - inside); }, src,
                    out.at(x, y));
            }
        }
    return out;
}

// Each reference is computed once per image and compared with renders under three worker limits
// and two tile sizes: 6 images, 8 runs, 3 limits and 2 tiles make 288 renders.
TEST_F(ShadowReferenceTest, RendersEqualCompositingEveryPixelOnItsOwn)
{
    struct Image {
        int32_t width, height;
        int16_t planes, mode, hasAlpha;
    };
    // A width of 131 splits into 128 + 3 with the larger tile and into three tiles of 37 and one
    // of 20 with the smaller.
    const Image images[] = {
        {131, 77, 1, kModeGrayScale, 0},     // odd sizes: tiles cut short on both sides
        {157, 93, 3, kModeRGBColor, 0},      //
        {122, 101, 4, kModeRGBColor, 1},     // a transparency plane
        {109, 87, 9, kModeMultichannel, 0},  // many planes
        {97, 129, 2, kModeGrayScale, 1},     // grey with transparency
        {143, 66, 4, kModeCMYKColor, 0},     //
    };
    for (const Image& im : images) {
        const Scene s = MakeScene(im.width, im.height, im.planes, im.mode, im.hasAlpha);
        // The void pointer hides the record's type, so params must point at the record its module
        // expects, and that record must outlive the runs.
        struct Run {
            std::string name;
            const ShadowModule* module;
            const void* params;
            HostImage want;
        };
        const GlowParams fat {0, 20, 100, static_cast<int16_t>(GlowColour::kWhite),
                              static_cast<int16_t>(GlowDropoff::kFat)};
        // 37 percent is 94.35 of 255, not a whole number, so this run can tell the plain factor of
        // the table drop-offs from a quantised opacity.
        const GlowParams thin {0, 7, 37, static_cast<int16_t>(GlowColour::kWhite),
                               static_cast<int16_t>(GlowDropoff::kThin)};
        const GlowParams diffuse {0, 9, 80, static_cast<int16_t>(GlowColour::kWhite),
                                  static_cast<int16_t>(GlowDropoff::kDiffuse)};
        const DropShadowParams drop {0, 10, 10, 5, 80, static_cast<int16_t>(ShadowColour::kBlack)};
        const DropShadowParams dropLeft {0, -13, 4, 0, 100, static_cast<int16_t>(ShadowColour::kBlack)};
        const CutoutParams cutWhite {0,
                                     10,
                                     10,
                                     5,
                                     80,
                                     static_cast<int16_t>(ShadowColour::kBlack),
                                     static_cast<int16_t>(FillColour::kWhite)};
        const CutoutParams cutNone {0,
                                    -6,
                                    9,
                                    3,
                                    55,
                                    static_cast<int16_t>(ShadowColour::kBlack),
                                    static_cast<int16_t>(FillColour::kNone)};
        const CutoutParams cutFore {0,
                                    4,
                                    -8,
                                    0,
                                    100,
                                    static_cast<int16_t>(ShadowColour::kBlack),
                                    static_cast<int16_t>(FillColour::kForeground)};
        const Run runs[] = {
            {"Glow fat 20", &kGlow, &fat, GlowReference(s, fat)},
            {"Glow thin 7 at 37%", &kGlow, &thin, GlowReference(s, thin)},
            {"Glow diffuse 9", &kGlow, &diffuse, GlowReference(s, diffuse)},
            {"Drop shadow 10,10 blur 5", &kDropShadow, &drop, DropShadowReference(s, drop)},
            {"Drop shadow -13,4 blur 0", &kDropShadow, &dropLeft, DropShadowReference(s, dropLeft)},
            {"Cutout white fill", &kCutout, &cutWhite, CutoutReference(s, cutWhite)},
            {"Cutout without fill", &kCutout, &cutNone, CutoutReference(s, cutNone)},
            {"Cutout foreground fill", &kCutout, &cutFore, CutoutReference(s, cutFore)},
        };
        for (const Run& r : runs)
            for (int32_t threads : {1, 3, 0})
                for (int32_t tile : {128, 37}) {
                    SetParallelWorkerLimit(threads);
                    RunSetup setup = MaskedSetup(s.source, s.mask, r.params);
                    setup.imageMode = s.mode;
                    setup.hasAlpha = s.hasAlpha;
                    setup.foreColour = kFore;
                    const HostImage out = Render(*r.module, setup, tile);
                    EXPECT_EQ(FirstDifference(r.want, out, Rect32 {0, 0, s.source.height, s.source.width}),
                              "")
                        << r.name << ", " << im.planes << " planes"
                        << (im.hasAlpha ? " with transparency" : "") << ", " << im.width << "x" << im.height
                        << ", "
                        << (threads == 0 ? std::string("every core") : std::to_string(threads) + " threads")
                        << ", tiles of " << tile;
                }
    }
    // The worker limit outlasts the test, so it goes back to every core for whatever runs next.
    // The checks above are EXPECT, which carry on after a failure; an ASSERT would return early
    // and could leave a limit in force.
    SetParallelWorkerLimit(0);
}

}  // namespace
