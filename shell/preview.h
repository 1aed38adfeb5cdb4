// The dialog side of a run: the About box, the preview states and the dialog step. Until the
// settings dialog exists these answer as a dialog would whose user pressed OK at once.
#pragma once

#include <cstdint>

#include "pixel_buffer.h"
#include "rect32.h"
#include "win/types.h"

void ShowAboutBox();
// The abort procedure handed to effects during a preview.
uint8_t PreviewInterrupt();
// State 2: renders the preview of the current view into a new preview image. Non-zero codes
// end the Continue call.
int16_t RenderPreview(PixelBuffer** previewImage);
// State 3: the unfiltered source of the current view as a new preview image.
int16_t BuildSourcePreview(PixelBuffer** previewImage);
// What one dialog step answers.
inline constexpr int16_t kSetupStepOK = 0;
inline constexpr int16_t kSetupStepCancel = 1;
inline constexpr int16_t kSetupStepRefresh = 2;     // render the preview again
inline constexpr int16_t kSetupStepViewMoved = 3;   // show the source of the moved view first
inline constexpr int16_t kSetupStepNoLibrary = -1;  // the resource library is missing
// One dialog step (an answer above). Takes over `previewImage`.
int16_t RunSetupStep(void* params, Rect32* view, PixelBuffer* previewImage, const Rect32* bounds,
                     const Rect32* filterRect, int16_t imageMode, HWND hostWindow);
