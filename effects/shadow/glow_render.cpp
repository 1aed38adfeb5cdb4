#include "glow_render.h"

#include <algorithm>

#include "kernels/blur.h"
#include "kernels/dropoff.h"
#include "kernels/edge_distance.h"
#include "shadow_composite.h"
#include "shadow_params.h"

namespace {

Rect32 Grown(Rect32 r, int32_t n)
{
    GrowRect32(&r, n);
    return r;
}

DropoffShape ProfileShape(GlowDropoff dropoff)
{
    switch (dropoff) {
    case GlowDropoff::kMedium: return kDropoffRounded;
    case GlowDropoff::kThin: return kDropoffMesa;
    default: return kDropoffButton;
    }
}

ColourSource GlowColourSource(GlowColour colour)
{
    switch (colour) {
    case GlowColour::kForeground: return ColourSource::kForeground;
    case GlowColour::kBackground: return ColourSource::kBackground;
    default: return ColourSource::kGrey;
    }
}

// What the distance pass's callback needs, valid for one call of GlowRender: it only notes
// each pixel's profile value, and the glow is laid over the whole area afterwards.
struct ProfileCallbackState {
    uint8_t** rows;        // the value plane's row table (absolute coordinates)
    const uint8_t* table;  // the dropoff table, width + 1 bytes
    int32_t width;
    int32_t window;       // width^2
    const uint8_t* byD2;  // the profile value for every squared distance up to width^2
};

// The pass reports d2 <= width^2 by its contract; the bound only guards the table.
void NoteValueBySquare(void* context, int32_t x, int32_t y, int32_t d2)
{
    const ProfileCallbackState& g = *static_cast<const ProfileCallbackState*>(context);
    g.rows[y][x] = g.byD2[std::clamp(d2, 0, g.window)];
}

void NoteValue(void* context, int32_t x, int32_t y, int32_t d2)
{
    const ProfileCallbackState& g = *static_cast<const ProfileCallbackState*>(context);
    g.rows[y][x] = GlowProfileValue(g.table, g.width, d2);
}

// strength[v] = (v / 255) * (opacity / 100): the alpha of profile value v over an unselected pixel.
void FillStrengths(double* strength, int16_t opacity)
{
    for (int v = 0; v < 256; ++v)
        strength[v] = GlowProfileAlpha(0, static_cast<uint8_t>(v), opacity);
}

// Profile values by squared distance, worth making when there are no more of them than pixels
// the pass reports.
int16_t MakeValuesBySquare(OwnedBlock* held, const uint8_t* table, int32_t width, const Rect32& area)
{
    const int64_t window = static_cast<int64_t>(width) * width;
    const int64_t pixels = static_cast<int64_t>(area.bottom - area.top) * (area.right - area.left);
    if (window > pixels)
        return 0;
    void* block = nullptr;
    const int16_t code = BufferNew(&block, window + 1);
    if (code != 0)
        return code;
    held->reset(block);
    uint8_t* values = static_cast<uint8_t*>(block);
    for (int32_t d2 = 0; d2 <= window; ++d2)
        values[d2] = GlowProfileValue(table, width, d2);
    return 0;
}

int16_t RenderProfile(const RenderArgs* args, const GlowParams& p, const Rect32& area, RenderPlanes planes,
                      const double* colour, const PixelBuffer* selection)
{
    uint8_t* table = nullptr;
    int16_t code = MakeDropoffBytes(&table, p.width, ProfileShape(static_cast<GlowDropoff>(p.dropoff)));
    if (code != 0)
        return code;
    const OwnedBlock heldTable(table);
    OwnedBlock heldValues;
    code = MakeValuesBySquare(&heldValues, table, p.width, area);
    if (code != 0)
        return code;

    PixelBuffer* plane = nullptr;
    if ((code = NewBuffer(&plane, &area, 1, 1)) != 0)
        return code;
    const OwnedBuffer heldPlane(plane);
    ProfileCallbackState state;
    state.rows = plane->rows;
    state.table = table;
    state.width = p.width;
    state.window = p.width * p.width;
    state.byD2 = static_cast<const uint8_t*>(heldValues.get());
    // Every pixel of the area is reported once; a stopped pass leaves the destination as it was.
    code = DistanceOutsideSelection(selection, &area, p.width,
                                    state.byD2 != nullptr ? NoteValueBySquare : NoteValue, &state,
                                    args->abortProc);
    if (code != 0)
        return code;
    double strength[256];
    FillStrengths(strength, p.opacity);
    LayColourByValue(args, area, planes, colour, strength, selection, plane, 0, 0);
    return 0;
}

int16_t RenderDiffuse(const RenderArgs* args, const GlowParams& p, const Rect32& area, RenderPlanes planes,
                      const double* colour, const PixelBuffer* selection)
{
    const Rect32 grown = Grown(area, p.width);
    PixelBuffer* plane = nullptr;
    int16_t code = NewAlphaBuffer(&plane, &grown, selection);
    if (code != 0)
        return code;
    const OwnedBuffer heldPlane(plane);
    code = BlurPlane<double>(plane, static_cast<double>(p.width), args->abortProc);
    if (code != 0)
        return code;

    // (1 - s) (b q) for the blurred selection's byte b.
    const double q = QuantisedOpacity(p.opacity);
    double strength[256];
    for (int b = 0; b < 256; ++b)
        strength[b] = kByteUnit[b] * q;
    LayColourByValue(args, area, planes, colour, strength, selection, plane, 0, 0);
    return 0;
}

}  // namespace

double GlowProfileAlpha(uint8_t selection, uint8_t profile, int16_t opacity)
{
    const double factor = static_cast<double>(opacity) / 100.0;
    return (1.0 - kByteUnit[selection]) * (kByteUnit[profile] * factor);
}

uint8_t GlowProfileValue(const uint8_t* table, int32_t width, int32_t d2)
{
    // d2 * 1024 stays below 2^30 for every width up to 999.
    const int32_t s32 = IntSqrt(std::clamp(d2, 0, width * width) * 1024);
    const int32_t i = s32 >> 5;
    const int32_t f = s32 - 32 * i;
    if (i >= width)
        return table[width];
    return static_cast<uint8_t>((table[i] * (32 - f) + table[i + 1] * f) >> 5);
}

void GlowAffectedRect(Rect32* affected, const Rect32* filterRect, const void* params)
{
    *affected = Grown(*filterRect, ReadGlowParams(params).width);
}

void GlowNeededRects(const Rect32* tile, Rect32* inRect, Rect32* maskRect, const void* params,
                     int16_t maskMode)
{
    const int32_t width = ReadGlowParams(params).width;
    if (maskMode == 0) {
        *inRect = Grown(*tile, width);
    } else {
        *inRect = *tile;
        *maskRect = Grown(*tile, width);
    }
}

int16_t GlowBegin(const void* params)
{
    return 0;
}
void GlowEnd(const void* params) {}

void GlowMaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 1;
    *autoMask = 0;
}

int16_t GlowRender(const RenderArgs* args)
{
    const GlowParams p = ReadGlowParams(args->params);
    Rect32 area;
    if (!WritableArea(args, &area))
        return 0;
    const RenderPlanes planes = PlanesOf(args);
    if (planes.colours == 0)
        return 0;

    OwnedBuffer heldSelection;
    const PixelBuffer* selection = nullptr;
    int16_t code = SelectionBufferFor(args, &heldSelection, &selection);
    if (code != 0)
        return code;
    if (selection == nullptr || selection->bytesPerChannel != 1) {
        CopySourceArea(args, area);  // nothing selected: no edge to glow from
        return 0;
    }
    ColourTable colour;
    code = MakeColourTable(&colour, args, planes.colours, GlowColourSource(static_cast<GlowColour>(p.color)),
                           255);
    if (code != 0)
        return code;
    if (static_cast<GlowDropoff>(p.dropoff) == GlowDropoff::kDiffuse)
        return RenderDiffuse(args, p, area, planes, colour.values, selection);
    return RenderProfile(args, p, area, planes, colour.values, selection);
}
