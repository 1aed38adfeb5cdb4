// The filters' preset text readers over arbitrary text: a record read from any text lies in the
// preset ranges, and writing it and reading that back gives the same record.
#include "bevel_presets.h"
#include "glass_preset_text.h"
#include "hsbnoise_params.h"
#include "shadow_presets.h"
#include "swirl_preset.h"
#include "trail_preset.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Record cannot be deduced from the arguments, so each call names it; the reader, writer and range
// check are deduced and may be functions or lambdas.
template <typename Record, typename Parse, typename Format, typename InRange>
void RoundTrip(const std::string& text, Parse parse, Format format, InRange inRange)
{
    // Both records start zeroed, so a field the reader leaves alone compares equal in the memcmp
    // below.
    Record record {};
    parse(text.c_str(), &record);
    if (!inRange(record))
        std::abort();
    char written[256];
    // Filling with a non-zero byte means a NUL found after format was put there by format, not
    // left over from the stack.
    std::memset(written, 0x7F, sizeof written);
    format(&record, written, sizeof written);
    if (std::memchr(written, 0, sizeof written) == nullptr)
        std::abort();  // the text must end inside its buffer
    Record again {};
    parse(written, &again);
    if (std::memcmp(&record, &again, sizeof record) != 0)
        std::abort();
}

bool HsbNoiseInRange(const HsbNoiseParams& r)
{
    for (int16_t v : {r.hueVariation, r.saturationVariation, r.brightnessVariation})
        if (v < kHsbNoiseVariationLow || v > kHsbNoiseVariationHigh)
            return false;
    return true;
}

// Both ends of the range are allowed.
bool InRange(int16_t v, ShadowFieldRange range)
{
    return v >= range.low && v <= range.high;
}

bool GlowInRange(const GlowParams& r)
{
    return InRange(r.width, kGlowWidthRange) && InRange(r.opacity, kOpacityRange) &&
        InRange(r.color, kGlowColourRange) && InRange(r.dropoff, kGlowDropoffRange);
}

bool DropShadowInRange(const DropShadowParams& r)
{
    return InRange(r.xOffset, kShadowOffsetRange) && InRange(r.yOffset, kShadowOffsetRange) &&
        InRange(r.blur, kShadowBlurRange) && InRange(r.opacity, kOpacityRange) &&
        InRange(r.shadowColor, kShadowColourRange);
}

bool CutoutInRange(const CutoutParams& r)
{
    // The fields shared with a drop shadow go through that check, so the two filters are held to
    // the same ranges; only the fill colour needs its own test.
    const DropShadowParams common {r.head, r.xOffset, r.yOffset, r.blur, r.opacity, r.shadowColor};
    return DropShadowInRange(common) && InRange(r.fillColor, kFillColourRange);
}

bool GlassInRange(const GlassParams& r)
{
    const std::pair<int16_t, GlassFieldRange> fields[] = {
        {r.dropoff, kGlassPresetDropoff.range},
        {r.width, kGlassPresetWidth.range},
        {r.flawSpacing, kGlassPresetFlawSpacing.range},
        {r.flawThickness, kGlassPresetFlawThickness.range},
        {r.opacity, kGlassPresetOpacity.range},
        {r.refraction, kGlassPresetRefraction.range},
        {r.highlightBrightness, kGlassPresetBrightness.range},
        {r.highlightSharpness, kGlassPresetSharpness.range},
        {r.direction, kGlassPresetDirection.range},
        {r.angle, kGlassPresetAngle.range},
        {r.color, kGlassPresetColor.range},
    };
    for (const auto& [v, range] : fields)
        if (v < range.low || v > range.high)
            return false;
    // The head is no preset field with a range: it must still be zero once the text is read.
    return r.head == 0;
}

bool BevelInRange(const BevelParams& r)
{
    // A record is in range when clamping leaves every byte of it unchanged. The two highlight
    // fields must also be at least 1, whatever the clamp itself would let through.
    const BevelParams clamped = ClampedBevelParams(&r);
    return std::memcmp(&clamped, &r, sizeof r) == 0 && r.highlightBrightness >= 1 &&
        r.highlightSharpness >= 1;
}

// The bevel readers cut the text in place, so they read a copy.
template <void (*Parse)(char*, void*)> void ReadBevelText(const char* text, BevelParams* record)
{
    // The copy lives until Parse returns, so its cuts never reach the text RoundTrip passes in,
    // which on the second read is the written buffer.
    std::string copy(text);
    Parse(copy.data(), record);
}

}  // namespace

// The same text goes through all nine reader and writer pairs in turn, whichever filter it
// resembles; the first broken rule aborts the process, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);  // cut at a NUL, as a C string is
    RoundTrip<HsbNoiseParams>(text, HsbNoiseParseParams, HsbNoiseFormatParams, HsbNoiseInRange);
    // Carve and bevel share one record type and one range check, but each has its own text reader
    // and writer, so both pairs are run.
    RoundTrip<BevelParams>(text, ReadBevelText<CarveParseParams>, CarveFormatParams, BevelInRange);
    RoundTrip<BevelParams>(text, ReadBevelText<BevelParseParams>, BevelFormatParams, BevelInRange);
    RoundTrip<GlowParams>(text, GlowParseParams, GlowFormatParams, GlowInRange);
    RoundTrip<CutoutParams>(text, CutoutParseParams, CutoutFormatParams, CutoutInRange);
    RoundTrip<DropShadowParams>(text, DropShadowParseParams, DropShadowFormatParams, DropShadowInRange);
    // The temporary string gives the reader a writable copy and lasts until the end of the full
    // expression, thus for the whole call.
    RoundTrip<TrailParams>(
        text, [](const char* t, TrailParams* r) { TrailParseParams(std::string(t).data(), r); },
        [](const TrailParams* r, char* out, std::size_t n) {
            // The writer takes its size as an int; RoundTrip passes 256, so the cast loses
            // nothing.
            TrailFormatParams(r, out, static_cast<int>(n));
        },
        [](const TrailParams& r) {
            // As with the bevel, a record that clamping would change counts as out of range, so no
            // limits are repeated here.
            const TrailParams clamped = ClampedTrailParams(&r);
            return std::memcmp(&r, &clamped, sizeof r) == 0;
        });
    // Swirl follows the trail's pattern: a writable copy for the reader, an int size for the
    // writer, and its own clamp as the range check.
    RoundTrip<SwirlParams>(
        text, [](const char* t, SwirlParams* r) { SwirlParseParams(std::string(t).data(), r); },
        [](const SwirlParams* r, char* out, std::size_t n) {
            SwirlFormatParams(r, out, static_cast<int>(n));
        },
        [](const SwirlParams& r) {
            const SwirlParams clamped = ClampedSwirlParams(&r);
            return std::memcmp(&r, &clamped, sizeof r) == 0;
        });
    RoundTrip<GlassParams>(text, GlassParseParams, GlassFormatParams, GlassInRange);
    return 0;
}
