// Image modes made from ordinary PNG images and back.
//
//   gray          one plane; RGB becomes luminance (299 R + 587 G + 114 B + 500) / 1000.
//   rgb           three planes; a grey image gets its grey in every plane.
//   cmyk          four planes in the host convention where 255 is no ink: the ink amounts
//                 c = 255 - R, m = 255 - G, y = 255 - B, k = min(c, m, y) with k taken out
//                 of c, m and y (full grey component replacement); back R = 255 - (c + k)
//                 etc., which is exact.
//   lab           three planes: CIE L*a*b* of sRGB (D65), L* scaled to 0-255, a* and b*
//                 offset by 128; back through the inverse, rounded and clamped.
//   hsl, hsb      three planes: hue (0-255 for a full turn from red), saturation, and
//                 lightness (max + min) / 2 or brightness max; back through the inverse,
//                 rounded. Greys keep hue and saturation 0 and come back exactly.
//   multichannel  the PNG's own channels as independent planes; back as grey or RGB.
//   duotone       one plane, the grey image as the one ink; back as grey.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image.h"
#include "shell/filter_record.h"

namespace {

constexpr ModeEntry kModes[] = {{"gray", kModeGrayScale}, {"grey", kModeGrayScale},
                                {"rgb", kModeRGBColor},   {"cmyk", kModeCMYKColor},
                                {"hsl", kModeHSLColor},   {"hsb", kModeHSBColor},
                                {"lab", kModeLabColor},   {"multichannel", kModeMultichannel},
                                {"duotone", kModeDuotone}};

uint8_t Luminance(const uint8_t* p)
{
    return static_cast<uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
}

double SrgbToLinear(double c)
{
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double LinearToSrgb(double c)
{
    c = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return c * 255.0;
}
uint8_t ClampByte(double v)
{
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;
double LabF(double t)
{
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}
double LabFInv(double f)
{
    double f3 = f * f * f;
    return f3 > 216.0 / 24389.0 ? f3 : (116.0 * f - 16.0) * 27.0 / 24389.0;
}

void RgbToLab(const uint8_t* rgb, uint8_t* lab)
{
    double r = SrgbToLinear(rgb[0]), g = SrgbToLinear(rgb[1]), b = SrgbToLinear(rgb[2]);
    double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    double fx = LabF(x / kXn), fy = LabF(y / kYn), fz = LabF(z / kZn);
    lab[0] = ClampByte((116.0 * fy - 16.0) * 255.0 / 100.0);
    lab[1] = ClampByte(500.0 * (fx - fy) + 128.0);
    lab[2] = ClampByte(200.0 * (fy - fz) + 128.0);
}

void LabToRgb(const uint8_t* lab, uint8_t* rgb)
{
    double fy = (lab[0] * 100.0 / 255.0 + 16.0) / 116.0;
    double fx = fy + (lab[1] - 128.0) / 500.0;
    double fz = fy - (lab[2] - 128.0) / 200.0;
    double x = kXn * LabFInv(fx), y = kYn * LabFInv(fy), z = kZn * LabFInv(fz);
    double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    rgb[0] = ClampByte(LinearToSrgb(std::clamp(r, 0.0, 1.0)));
    rgb[1] = ClampByte(LinearToSrgb(std::clamp(g, 0.0, 1.0)));
    rgb[2] = ClampByte(LinearToSrgb(std::clamp(b, 0.0, 1.0)));
}

void RgbToCmyk(const uint8_t* rgb, uint8_t* cmyk)
{
    int c = 255 - rgb[0], m = 255 - rgb[1], y = 255 - rgb[2];
    int k = std::min({c, m, y});
    cmyk[0] = static_cast<uint8_t>(255 - (c - k));
    cmyk[1] = static_cast<uint8_t>(255 - (m - k));
    cmyk[2] = static_cast<uint8_t>(255 - (y - k));
    cmyk[3] = static_cast<uint8_t>(255 - k);
}

void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb)
{
    int k = 255 - cmyk[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>(255 - std::min(255, (255 - cmyk[i]) + k));
}

// Hue, saturation and lightness (or brightness) in bytes. The hue takes 255 steps to the turn:
// hue byte h stands for h * 360 / 255 degrees, so 0 and 255 are both red.
enum class HueModel { Lightness, Brightness };

void RgbToHue(HueModel model, const uint8_t* rgb, uint8_t* out)
{
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const int chroma = hi - lo;
    double hue = 0;  // in sixths of a turn
    if (chroma > 0) {
        if (hi == r)
            hue = static_cast<double>(g - b) / chroma;
        else if (hi == g)
            hue = 2.0 + static_cast<double>(b - r) / chroma;
        else
            hue = 4.0 + static_cast<double>(r - g) / chroma;
        if (hue < 0)
            hue += 6.0;
    }
    out[0] = ClampByte(hue * 255.0 / 6.0);
    if (model == HueModel::Brightness) {
        out[1] = hi == 0 ? 0 : ClampByte(255.0 * chroma / hi);
        out[2] = static_cast<uint8_t>(hi);
        return;
    }
    const int sum = hi + lo;  // twice the lightness, 0-510
    const int spread = sum <= 255 ? sum : 510 - sum;
    out[1] = spread == 0 ? 0 : ClampByte(255.0 * chroma / spread);
    out[2] = static_cast<uint8_t>((sum + 1) / 2);
}

void HueToRgb(HueModel model, const uint8_t* in, uint8_t* rgb)
{
    const double s = in[1] / 255.0, level = in[2] / 255.0;
    const double chroma =
        model == HueModel::Brightness ? level * s : (1.0 - std::fabs(2.0 * level - 1.0)) * s;
    const double lo = model == HueModel::Brightness ? level - chroma : level - chroma / 2.0;
    const double hue = std::fmod(in[0] * 6.0 / 255.0, 6.0);
    const double x = chroma * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
    }
    rgb[0] = ClampByte(255.0 * (r + lo));
    rgb[1] = ClampByte(255.0 * (g + lo));
    rgb[2] = ClampByte(255.0 * (b + lo));
}

HueModel HueModelOf(int16_t mode)
{
    return mode == kModeHSBColor ? HueModel::Brightness : HueModel::Lightness;
}

// Maps every pixel of `from` through `fn` into a new image of `planes` planes.
template <typename Fn> Image MapPixels(const Image& from, int32_t planes, int16_t mode, Fn fn)
{
    Image to;
    ResizeImage(to, from.width, from.height, planes, mode);
    const int64_t n = static_cast<int64_t>(from.width) * from.height;
    const uint8_t* s = from.pixels.data();
    uint8_t* d = to.pixels.data();
    for (int64_t i = 0; i < n; ++i, s += from.planes, d += planes)
        fn(s, d);
    return to;
}

}  // namespace

void ResizeImage(Image& image, int32_t width, int32_t height, int32_t planes, int16_t mode)
{
    image.width = width;
    image.height = height;
    image.planes = planes;
    image.mode = mode;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) *
                        static_cast<size_t>(planes));
}

int16_t ModeFromName(const std::string& name)
{
    for (const ModeEntry& m : kModes)
        if (name == m.name)
            return m.mode;
    return -1;
}

const std::string& ModeNameList()
{
    static const std::string list = [] {
        std::string names;
        for (const ModeEntry& m : kModes) {
            if (std::string(m.name) == "grey")
                continue;  // the other spelling of gray
            names += (names.empty() ? "" : ", ") + std::string(m.name);
        }
        return names;
    }();
    return list;
}

const char* ModeName(int16_t mode)
{
    for (const ModeEntry& m : kModes)
        if (m.mode == mode)
            return m.name;
    return "unknown";
}

Image ConvertToMode(Image&& png, int16_t mode)
{
    const bool grey = png.planes == 1;
    switch (mode) {
    case kModeGrayScale:
    case kModeDuotone:
        if (grey) {
            png.mode = mode;
            return std::move(png);
        }
        return MapPixels(png, 1, mode, [](const uint8_t* s, uint8_t* d) { d[0] = Luminance(s); });
    case kModeRGBColor:
        if (!grey) {
            png.mode = mode;
            return std::move(png);
        }
        return MapPixels(png, 3, mode, [](const uint8_t* s, uint8_t* d) { d[0] = d[1] = d[2] = s[0]; });
    case kModeCMYKColor:
        return MapPixels(png, 4, mode, [grey](const uint8_t* s, uint8_t* d) {
            uint8_t rgb[3] = {s[0], grey ? s[0] : s[1], grey ? s[0] : s[2]};
            RgbToCmyk(rgb, d);
        });
    case kModeLabColor:
        return MapPixels(png, 3, mode, [grey](const uint8_t* s, uint8_t* d) {
            uint8_t rgb[3] = {s[0], grey ? s[0] : s[1], grey ? s[0] : s[2]};
            RgbToLab(rgb, d);
        });
    case kModeHSLColor:
    case kModeHSBColor:
        return MapPixels(png, 3, mode, [grey, model = HueModelOf(mode)](const uint8_t* s, uint8_t* d) {
            uint8_t rgb[3] = {s[0], grey ? s[0] : s[1], grey ? s[0] : s[2]};
            RgbToHue(model, rgb, d);
        });
    default:  // multichannel: the channels as they are
        png.mode = mode;
        return std::move(png);
    }
}

Image ConvertToPng(Image&& image)
{
    switch (image.mode) {
    case kModeCMYKColor:
        return MapPixels(image, 3, kModeRGBColor, [](const uint8_t* s, uint8_t* d) { CmykToRgb(s, d); });
    case kModeLabColor:
        return MapPixels(image, 3, kModeRGBColor, [](const uint8_t* s, uint8_t* d) { LabToRgb(s, d); });
    case kModeHSLColor:
    case kModeHSBColor:
        return MapPixels(
            image, 3, kModeRGBColor,
            [model = HueModelOf(image.mode)](const uint8_t* s, uint8_t* d) { HueToRgb(model, s, d); });
    default:
        if (image.planes == 1 || image.planes == 3) {
            image.mode = image.planes == 1 ? kModeGrayScale : kModeRGBColor;
            return std::move(image);
        }
        return MapPixels(image, 3, kModeRGBColor, [n = image.planes](const uint8_t* s, uint8_t* d) {
            for (int c = 0; c < 3; ++c)
                d[c] = s[std::min(c, n - 1)];
        });
    }
}

void RgbToModeBytes(int16_t mode, const uint8_t rgb[3], uint8_t out[4])
{
    std::memset(out, 0, 4);
    switch (mode) {
    case kModeGrayScale:
    case kModeDuotone: out[0] = Luminance(rgb); break;
    case kModeCMYKColor: RgbToCmyk(rgb, out); break;
    case kModeLabColor: RgbToLab(rgb, out); break;
    case kModeHSLColor:
    case kModeHSBColor: RgbToHue(HueModelOf(mode), rgb, out); break;
    default: std::memcpy(out, rgb, 3); break;
    }
}
