// The run of a filter: the selector handlers and the operations that tie the shell's
// rectangles to the host's areas. State lives in gRun (run_state.h).
#pragma once

#include <cstdint>

#include "filter_record.h"
#include "pixel_buffer.h"
#include "rect32.h"
#include "run_state.h"

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT1(int16_t selector, FilterRecord* record,
                                                                   int32_t* data, int16_t* result);

void DoAbout();
void DoParameters();
void DoPrepare();
void DoStart();
void DoContinue();
void DoFinish();

// Clears the requests and starts the mask pass or the final render; 0 or a failure code.
int16_t StartFinalRun();
// Clears all twelve request values and reports (total, total): the filtering is done.
void EndOfData();
// Releases what the run holds after a selector ended with a non-zero result (the host calls
// no Finish then): End when Begin ran, the host headers' row tables, the saved mask.
void ReleaseRun();

// The parameter record inside the host's parameter block, null when there is none.
void* CurrentParams();

int16_t GetMaskMode(uint8_t haveMask, const Rect32* filterRect, const Rect32* bounds);
// Tiles of a, plus those of b when `both`; in 32 bits (a 16-bit count wraps on large images).
int32_t CountTiles(const Rect32* a, const Rect32* b, int16_t both);
void NextRenderTile(const Rect32* area, Rect32* tile);
void NextMaskTile(const Rect32* area, Rect32* tile);
int16_t AttachHostData(PixelBuffer* source, const Rect32* inRect, PixelBuffer* dest, const Rect32* outRect,
                       PixelBuffer* mask, const Rect32* maskRect, bool attachMask);
void SetHostRects(const Rect32* input, const Rect32* output, const Rect32* mask, const Rect32* clip,
                  bool floating, bool requestMask);
int16_t ChooseMaskImage(PixelBuffer** image, int16_t maskMode, const Rect32* filterRect,
                        const PixelBuffer* source, PixelBuffer* hostMask);
void FreeMaskImage(PixelBuffer* image, const PixelBuffer* shared1, const PixelBuffer* shared2);
// The affected rectangle of the filter rectangle under the current parameters, ∩ bounds.
void ComputeAffectedRect();
// Detaches the three host headers (frees their row tables).
void DetachHostData();
// Frees the constant mask of a run without the host's mask.
void FreeConstantMask();

// Message ids.
inline constexpr int16_t kMsgDrawsOutsideFloating = 16990;
inline constexpr int16_t kMsgEditsTransparency = 16991;
inline constexpr int16_t kMsgNeedsSelection = 16992;
inline constexpr int16_t kMsgTransparencyMask = 17006;
inline constexpr const char* kRerunAtomName = "VNCOREQTW";
