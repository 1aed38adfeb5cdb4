// The dialog side of a run: the About box, the preview states, the dialog step and the drawing
// of a preview through the host. A module without a settings dialog of its own answers its
// dialog step as a dialog would whose user pressed OK at once.
#pragma once

#include <cstdint>

#include "pixel_buffer.h"
#include "rect32.h"
#include "shell/setup_step.h"
#include "win/types.h"

// The abort procedure handed to effects during a preview: a queued space-bar key-down (one
// beep) or a button pressed on the dialog itself (two beeps) stops the render.
uint8_t PreviewInterrupt();
// State 2: renders the preview of the current view into a new preview image. Non-zero codes
// end the Continue call. In both states the view beyond the image shows white, or, around a
// floating selection, the checkerboard (a float is all the image there is).
int16_t RenderPreview(PixelBuffer** previewImage);
// State 3: the unfiltered source of the current view as a new preview image.
int16_t BuildSourcePreview(PixelBuffer** previewImage);
// One dialog step. Takes over `previewImage`.
SetupStepResult RunSetupStep(void* params, Rect32* view, PixelBuffer* previewImage, const Rect32* bounds,
                             const Rect32* filterRect, int16_t imageMode, HWND hostWindow);
// Closes a settings dialog that is still up when a run ends early: the host's window enabled
// again, the dialog and its last preview gone, the control library released.
void CloseSetupDialog();
// Blends the first `count` channels of every pixel of `image` toward an 8 x 8 checkerboard of
// 128 and 255 where `mask` is not opaque (outside mask's rectangle: fully transparent).
void CheckerboardTransparent(PixelBuffer* image, const PixelBuffer* mask, int16_t count, bool useMaskValues);
// Draws `buffer` at (row, column) of the device context through the host's displayPixels.
void DisplayBuffer(const PixelBuffer* buffer, int16_t imageMode, int32_t row, int32_t column, HDC dc);

// The preview's masking of one channel: m = 0 keeps the source, m = 255 the filtered value, and
// between them the nearest value, as the host masks the final result, so that a preview shows
// what the run will give.
inline uint8_t MaskBlend(uint8_t filtered, uint8_t source, uint8_t m)
{
    return static_cast<uint8_t>((filtered * m + source * (255 - m) + 127) / 255);
}
// The checkerboard's blend of one channel with the opacity a, rounded to nearest: an opaque
// pixel shows its value exactly and a transparent one the checker's own 128 or 255.
inline uint8_t CheckerBlend(uint8_t value, uint8_t checker, uint8_t a)
{
    return static_cast<uint8_t>(((255 - a) * checker + a * value + 127) / 255);
}
// The checkerboard's value at (x, y) of the image: 8 x 8 cells of 128 and 255, aligned to the
// image's coordinates (negative ones continue the pattern).
inline uint8_t CheckerAt(int32_t x, int32_t y)
{
    return (((x >> 3) ^ (y >> 3)) & 1) ? 128 : 255;
}
