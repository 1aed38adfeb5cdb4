// The two-pass run of effects that draw outside the selection: the mask pass copies the
// host's mask into a buffer of the shell's own, Finish stores the run state and makes the
// host deselect and run the filter again, and the second invocation's Prepare restores it.
//
// Between the two invocations the state is reached through a 32-bit token from the platform's
// token registry, the far pointer of this system: kept in the parameter record's head or, for the
// hosts that keep it in the settings file, in [Temp] Save (SaveStateBlockPointer). A token is redeemed only by the filter, host window and host
// kind that stored it; anything else found there is ignored and the run starts afresh.
//
// The state and the saved mask's pixels wait in own handles on the global heap, not in blocks
// of the host's buffer procedures: a host may free a filter's buffers between invocations.
#pragma once

#include <cstdint>

#include "host_detection.h"
#include "pixel_buffer.h"
#include "rect32.h"

// The saved run state: 74 bytes, little-endian, in this order. The places that held far
// pointers hold tokens (0 for none).
#pragma pack(push, 1)
struct SavedRunState {
    Rect32 maskRect;              //  0: the saved mask's header: its rectangle,
    int16_t maskPlanes;           // 16:   planes,
    int16_t maskBytesPerChannel;  // 18:   bytes per channel,
    uint32_t maskDataToken;       // 20:   and its pixels (rows of the rectangle's width)
    uint32_t reserved;            // 24: 0, ignored on restore
    int32_t totalTiles;           // 28
    int32_t doneTiles;            // 32
    Rect32 filterRect;            // 36
    Rect32 affectedRect;          // 52
    int16_t maskMode;             // 68
    uint32_t paramsToken;         // 70: the settings-file hosts only: a handle with a copy of the
                                  //     parameter record; 0 for every other host
};
#pragma pack(pop)
static_assert(sizeof(SavedRunState) == 74, "the saved run state is 74 bytes");

// The mask pass's saved mask: one plane of bytes over rect, its pixels in an own handle from
// the start, so that the state stored after the pass takes them over without a copy. 0 or -108
// (then the saved mask is empty).
int16_t NewSavedMask(const Rect32* rect);
// Copies the mask rectangle's rows from the host's mask data into the saved mask (only the
// part inside the saved mask's own rectangle).
int16_t CopyMaskTile(PixelBuffer* savedMask, const Rect32* maskRect, const void* maskData,
                     int32_t maskRowBytes);

// Where the saved run state waits between the two invocations (the parameter record's head; a
// module global when the host gave no parameter block; [Temp] Save for the settings-file hosts).
// Store issues a token for the state handle (null clears the place) and answers 0, or -108 when
// no token can be had; Fetch
// answers the state handle of a token that is live and bound to this filter and host, else null.
int16_t StoreSavedRunState(void* state);
void* FetchSavedRunState();

// Prepare: restores the run globals from a state found by FetchSavedRunState, frees it,
// clears the stored token and sets RunState to restored. Returns 0 (a state that turns out
// unusable is discarded and the run goes on afresh) or -108.
int16_t RestoreSavedRunState(void* state);
// Finish in the mask pass: stores the run state and posts deselect and re-run.
// Returns 0 or -108 (then nothing is stored or posted and the saved mask is freed).
int16_t StoreRunStateAndRerun();
// Posts the host's deselect command, then the command that runs this filter again.
void DeselectAndRerun();
// Frees the saved mask, wherever its pixels live, and empties its header.
void FreeSavedMask();
