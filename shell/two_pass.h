// The two-pass run of effects that draw outside the selection: the mask pass copies the
// host's mask into a buffer of the shell's own, Finish stores the run state and makes the
// host deselect and run the filter again, and the second invocation's Prepare restores it.
#pragma once

#include <cstdint>

#include "pixel_buffer.h"
#include "rect32.h"

// Copies the mask rectangle's rows from the host's mask data into the saved mask.
int16_t CopyMaskTile(PixelBuffer* savedMask, const Rect32* maskRect, const void* maskData, int32_t maskRowBytes);

// Where the saved run state waits between the two invocations.
void StoreSavedRunState(void* state);
void* FetchSavedRunState();
bool HostKeepsStateInSettings();

// Prepare: restores the run globals from a state found by FetchSavedRunState, frees it,
// clears the stored pointer and sets RunState to restored. Returns 0 or a failure code.
int16_t RestoreSavedRunState(void* state);
// Finish in the mask pass: stores the run state and posts deselect and re-run.
// Returns 0 or -108 (then nothing is stored or posted).
int16_t StoreRunStateAndRerun();
// Posts the host's deselect command, then the command that runs this filter again.
void DeselectAndRerun();
