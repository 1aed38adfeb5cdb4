// The module globals of one filter run (one run at a time per loaded module, all on the
// host's thread). Zero at module load.
#pragma once

#include <cstdint>

#include "filter_record.h"
#include "pixel_buffer.h"
#include "rect32.h"

// RunState values.
inline constexpr int16_t kRunIdle = 0;
inline constexpr int16_t kRunDialogWanted = 1;
inline constexpr int16_t kRunPreviewRender = 2;
inline constexpr int16_t kRunPreviewViewMoved = 3;
inline constexpr int16_t kRunMaskPass = 4;
inline constexpr int16_t kRunRestored = 5;
inline constexpr int16_t kRunFinalRender = 6;

// MaskMode values.
inline constexpr int16_t kMaskNone = 0;         // no selection: the whole image
inline constexpr int16_t kMaskRectangular = 1;  // a rectangular selection without a mask
inline constexpr int16_t kMaskHost = 2;         // the host's mask decides

inline constexpr int32_t kTileSize = 128;
inline constexpr int32_t kBufferSpace = 10000;

struct ShellRun {
    FilterRecord* record;  // of the current call
    int16_t result;        // of the current call
    int16_t runState;
    int16_t drawsOutside;  // the effect's MaskPolicy
    int16_t autoMask;
    int32_t totalTiles;
    int32_t doneTiles;
    Rect32 inRect;  // requested for the next call
    Rect32 maskRect;
    Rect32 outRect;
    PixelBuffer source;  // attached to the host's delivered areas
    PixelBuffer mask;
    PixelBuffer dest;
    Rect32 filterRect;  // image coordinates
    Rect32 affectedRect;
    Rect32 bounds;
    int16_t maskMode;
    AbortProc effectAbortProc;  // handed to effects: the host's, or the preview interrupt
    PixelBuffer savedMask;      // the mask pass's copy of the host mask
    Rect32 previewView;
    Rect32 renderRect;
    int16_t beginRan;
    PixelBuffer* constantMask;  // the full mask of a run without the host's mask, made once
};

extern ShellRun gRun;
