// The effect hooks: the seven functions every effect supplies, resolved when the module is
// linked (one effect per module). The shell calls them in a fixed order:
//   Parameters (host has no block yet):  DefaultParams once
//   every Prepare:                       MaskPolicy, then AffectedRect
//   a preview render:                    Begin; Render when the render rectangle is not
//                                        empty; End after a successful Begin
//   after every dialog step:             AffectedRect
//   final run:                           NeededRects per output tile (in the call that
//                                        requests it), Begin before the first tile, Render
//                                        per tile, End in Finish only when Begin ran
// Codes: 0 success, 5 stopped by the abort procedure, -108 an allocation failed; any other
// code passes through to the host.
#pragma once

#include <cstdint>

#include "filter_record.h"
#include "pixel_buffer.h"
#include "rect32.h"

// The shell's part of every parameter record: a 32-bit head the effect never touches
// (0 when created; the saved run state's token between the two passes of an effect that
// draws outside the selection), followed by the filter's own signed 16-bit settings.
struct FilterParamsHead {
    int32_t head;
};

// Built by the shell for one Render call; the effect must not keep pointers into it.
struct RenderArgs {
    const Rect32* bounds;       // (0, 0, height, width) of the image (the whole image when floating)
    const Rect32* filterRect;   // the selection's bounding box in image coordinates
    const Rect32* outRect;      // what Render must write
    const PixelBuffer* source;  // covers NeededRects' input, clipped to the bounds
    PixelBuffer* dest;          // covers outRect
    const PixelBuffer* mask;    // one byte plane, 255 selected; counts as 0 outside its rect
    void* params;               // the filter's parameter record
    AbortProc abortProc;        // non-zero: stop and return 5
    int16_t maskMode;           // always 2: the mask buffer decides
    int16_t hasAlpha;           // always 0
    int16_t imageMode;          // host image mode (4 CMYK and 9 Lab need their own colours)
    const uint8_t* foreColour;  // 4 bytes of the image mode
    const uint8_t* backColour;
};

// The rectangle the effect changes for this filter rectangle and these parameters (the shell
// intersects it with the bounds).
void AffectedRect(Rect32* affected, const Rect32* filterRect, void* params);
// The source rectangle needed to render `tile`, and with a non-zero mask mode the mask
// rectangle (which may be left empty in a preview).
void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t maskMode);
int16_t Begin(void* params);
int16_t Render(RenderArgs* args);
void End(void* params);
// Constant per effect: whether it writes outside the selection, and whether the host should
// mask its output with the selection.
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask);
// A new record from BufferNew with every field at its default, and its size in bytes; the
// shell copies it into the parameter handle and frees it.
int16_t DefaultParams(void** record, int16_t* size);

// The module's name for itself ("Inner bevel", "Glass 2.0", ...): the item text looked for in
// the host's menu and the section of its settings. Defined in each module's generated source.
extern const char kFilterNameString[];
