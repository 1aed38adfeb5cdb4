// Prepare: whether the run can go ahead, and the rectangles, mask mode and tiles it works
// from; the tile stepping and the two operations between the shell's rectangles and the
// host's areas.
#include <windows.h>

#include "effect_hooks.h"
#include "host_detection.h"
#include "pixel_memory.h"
#include "shell_run.h"
#include "show_message.h"
#include "two_pass.h"

namespace {

constexpr int16_t kHostKindRerunFirst = 3;

}  // namespace

int16_t GetMaskMode(uint8_t haveMask, const Rect32* filterRect, const Rect32* bounds)
{
    if (haveMask)
        return kMaskHost;
    return RectEqual(filterRect, bounds) ? kMaskNone : kMaskRectangular;
}

int32_t CountTiles(const Rect32* a, const Rect32* b, int16_t both)
{
    // Rounds each side up: 2 * kTileSize + 1 pixels need 3 tiles. The division truncates toward
    // zero, so with a tile size above 1 a side of 0 still counts as one tile.
    auto tiles = [](const Rect32* r) {
        int32_t across = (r->right - r->left - 1) / kTileSize + 1;
        int32_t down = (r->bottom - r->top - 1) / kTileSize + 1;
        return across * down;
    };
    int32_t total = tiles(a);
    if (both)
        total += tiles(b);
    return total;
}

void NextRenderTile(const Rect32* area, Rect32* tile)
{
    if (RectIsEmpty(tile)) {
        *tile = Rect32 {area->top, area->left, area->top + kTileSize, area->left + kTileSize};
    } else if (tile->right < area->right) {
        tile->left = tile->right;
        tile->right = tile->left + kTileSize;
    } else {
        tile->top = tile->bottom;
        tile->bottom = tile->top + kTileSize;
        tile->left = area->left;
        tile->right = tile->left + kTileSize;
    }
    IntersectRect32(tile, area, tile);
}

void NextMaskTile(const Rect32* area, Rect32* tile)
{
    NextRenderTile(area, tile);
}

// Needs gRun.filterRect and gRun.bounds set first. The clip keeps the effect's answer inside the
// image.
void ComputeAffectedRect()
{
    AffectedRect(&gRun.affectedRect, &gRun.filterRect, CurrentParams());
    IntersectRect32(&gRun.affectedRect, &gRun.bounds, &gRun.affectedRect);
}

// Fills gRun in order of dependency: procedures, image and filter rectangles, mask mode, affected
// rectangle, tile count. An early return leaves its code in gRun.result and skips the reset of
// rectangles and buffers at the end.
void DoPrepare()
{
    FilterRecord* record = gRun.record;
    gRun.beginRan = 0;
    FreeConstantMask();  // left by a run the host abandoned; freed through the procedures that made it
    BindHostCallbacks(record);
    if (HostCannotRun())
        return;
    if (gRun.runState == kRunIdle && !CheckTransparencyMask()) {
        ShowMessage(kMsgTransparencyMask);
        gRun.result = kResultRefused;
        return;
    }

    MaskPolicy(&gRun.drawsOutside, &gRun.autoMask);
    if (record->haveMask)
        record->autoMask = static_cast<uint8_t>(gRun.autoMask);
    gRun.effectAbortProc = record->abortProc;

    // A floating selection is placed inside the whole image: floatCoord v 20, h 30 with imageSize
    // v 50, h 40 gives top 20, left 30, bottom 70, right 70.
    if (record->isFloating) {
        SetRect32(&gRun.bounds, 0, 0, record->wholeSize.v, record->wholeSize.h);
        SetRect32(&gRun.filterRect, record->floatCoord.v, record->floatCoord.h,
                  record->floatCoord.v + record->imageSize.v, record->floatCoord.h + record->imageSize.h);
    } else {
        SetRect32(&gRun.bounds, 0, 0, record->imageSize.v, record->imageSize.h);
        FromHostRect(&record->filterRect, &gRun.filterRect);
    }
    gRun.maskMode = GetMaskMode(record->haveMask, &gRun.filterRect, &gRun.bounds);
    ComputeAffectedRect();
    gRun.totalTiles = CountTiles(&gRun.filterRect, &gRun.affectedRect, gRun.drawsOutside);
    gRun.doneTiles = 0;

    if (void* saved = FetchSavedRunState()) {
        int16_t code = RestoreSavedRunState(saved);
        if (code != 0) {
            gRun.result = code;
            return;
        }
    }

    // The global atom outlives this call and marks that a second run was asked for. The first pass
    // finds none, adds it, asks for the re-run and refuses; the next pass finds it, deletes it and
    // goes on. Deleting it lets a later run begin the same two steps afresh.
    if ((gRun.runState == kRunIdle || gRun.runState == kRunDialogWanted) && IsHostKind(kHostKindRerunFirst)) {
        if (ATOM atom = GlobalFindAtom(kRerunAtomName)) {
            GlobalDeleteAtom(atom);
        } else {
            GlobalAddAtom(kRerunAtomName);
            DeselectAndRerun();
            gRun.result = kResultRefused;
            return;
        }
    }

    if (gRun.drawsOutside && gRun.runState != kRunRestored) {
        if (gRun.maskMode == kMaskNone) {
            ShowMessage(kMsgNeedsSelection);
            gRun.result = kResultCancelled;
            return;
        }
        if (record->isFloating && ShowMessage(kMsgDrawsOutsideFloating) == IDNO) {
            gRun.result = kResultCancelled;
            return;
        }
    }

    gRun.inRect = Rect32 {};
    gRun.outRect = Rect32 {};
    gRun.maskRect = Rect32 {};
    gRun.previewView = Rect32 {};
    ResetBuffer(&gRun.source, record->planes, 1);
    ResetBuffer(&gRun.dest, record->planes, 1);
    ResetBuffer(&gRun.mask, 1, 1);
    record->bufferSpace = kBufferSpace;
}

int16_t AttachHostData(PixelBuffer* source, const Rect32* inRect, PixelBuffer* dest, const Rect32* outRect,
                       PixelBuffer* mask, const Rect32* maskRect, bool attachMask)
{
    const FilterRecord* record = gRun.record;
    if (!RectIsEmpty(inRect)) {
        // Must match the clip SetHostRects applies to a floating input, because inData starts at
        // the corner of the rectangle that was requested.
        Rect32 r = *inRect;
        if (record->isFloating)
            IntersectRect32(&r, &gRun.filterRect, &r);
        int16_t code = AttachBuffer(source, &r, record->inData, record->inRowBytes);
        if (code != 0)
            return code;
    }
    if (dest && !RectIsEmpty(outRect)) {
        int16_t code = AttachBuffer(dest, outRect, record->outData, record->outRowBytes);
        if (code != 0)
            return code;
    }
    // The row table is biased by the rectangle it was built for: drop it before the
    // rectangle changes.
    FreeRowTable(mask);
    mask->rect = *maskRect;
    if (!RectIsEmpty(maskRect) && attachMask)
        return AttachBuffer(mask, maskRect, record->maskData, record->maskRowBytes);
    return 0;
}

void SetHostRects(const Rect32* input, const Rect32* output, const Rect32* mask, const Rect32* clip,
                  bool floating, bool requestMask)
{
    FilterRecord* record = gRun.record;
    Rect32 in = *input;
    if (floating)
        IntersectRect32(&in, clip, &in);
    ToHostRect(&in, &record->inRect);
    ToHostRect(output, &record->outRect);
    if (requestMask)
        ToHostRect(mask, &record->maskRect);
    // The host counts from the float's own corner, so image positions lose floatCoord: top 25 with
    // floatCoord v 20 becomes 5. Empty rectangles are not shifted, which would turn 0, 0, 0, 0
    // into other numbers.
    if (floating) {
        auto shift = [&](HostRect* r) {
            r->top = static_cast<int16_t>(r->top - record->floatCoord.v);
            r->bottom = static_cast<int16_t>(r->bottom - record->floatCoord.v);
            r->left = static_cast<int16_t>(r->left - record->floatCoord.h);
            r->right = static_cast<int16_t>(r->right - record->floatCoord.h);
        };
        if (!RectIsEmpty(&in))
            shift(&record->inRect);
        if (!RectIsEmpty(output))
            shift(&record->outRect);
        if (requestMask && !RectIsEmpty(mask))
            shift(&record->maskRect);
    }
    // Asking for the mask alone would leave both image rectangles empty, so one input pixel is
    // requested with it.
    if (requestMask && RectIsEmpty(&in) && RectIsEmpty(output))
        record->inRect = HostRect {0, 0, 1, 1};
}

// Gives either the host's shared mask or a new buffer of 255 throughout; the caller releases both
// through FreeMaskImage, which tells them apart.
int16_t ChooseMaskImage(PixelBuffer** image, int16_t maskMode, const Rect32* filterRect,
                        const PixelBuffer* source, PixelBuffer* hostMask)
{
    (void)source;
    if (maskMode == kMaskHost) {
        *image = hostMask;
        return 0;
    }
    return NewConstantBuffer(image, filterRect, 255);
}

// Shared buffers are recognised by address and kept, since deleting the host's mask would free
// host data. Null is accepted, as a failed ChooseMaskImage leaves it.
void FreeMaskImage(PixelBuffer* image, const PixelBuffer* shared1, const PixelBuffer* shared2)
{
    if (image && image != shared1 && image != shared2)
        DeleteBuffer(image);
}
