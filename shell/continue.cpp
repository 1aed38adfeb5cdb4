// Continue: the work of the current state, the dialog step, and the next request.
#include "effect_hooks.h"
#include "host_detection.h"
#include "pixel_memory.h"
#include "preview.h"
#include "shell_run.h"
#include "two_pass.h"

namespace {

// Renders the tile the host delivered for this call. 0 or the code that ends the call.
int16_t RenderFinalTile()
{
    FilterRecord* record = gRun.record;
    void* params = CurrentParams();
    if (!gRun.beginRan) {
        int16_t code = Begin(params);
        if (code != 0)
            return code;
        gRun.beginRan = 1;
    }
    ReportProgress(gRun.doneTiles, gRun.totalTiles);
    ++gRun.doneTiles;

    bool attachMask = record->haveMask && !gRun.drawsOutside;
    int16_t code = AttachHostData(&gRun.source, &gRun.inRect, &gRun.dest, &gRun.outRect, &gRun.mask,
                                  &gRun.maskRect, attachMask);
    if (code != 0)
        return code;
    // Without the host's mask every tile sees the same constant mask over the filter
    // rectangle: it is made at the first tile and kept to the end of the run.
    PixelBuffer* maskImage = gRun.constantMask;
    if (!maskImage) {
        PixelBuffer* hostMask = gRun.drawsOutside ? &gRun.savedMask : &gRun.mask;
        code = ChooseMaskImage(&maskImage, gRun.maskMode, &gRun.filterRect, &gRun.source, hostMask);
        if (code != 0)
            return code;
        if (maskImage != hostMask)
            gRun.constantMask = maskImage;
    }

    RenderArgs args {};
    args.bounds = &gRun.bounds;
    args.filterRect = &gRun.filterRect;
    args.outRect = &gRun.outRect;
    args.source = &gRun.source;
    args.dest = &gRun.dest;
    args.mask = maskImage;
    args.params = params;
    args.abortProc = gRun.effectAbortProc;
    args.maskMode = kMaskHost;
    args.hasAlpha = 0;
    args.imageMode = record->imageMode;
    args.foreColour = record->foreColor;
    args.backColour = record->backColor;
    code = Render(&args);
    return code;  // the mask image is shared: nothing to free per tile
}

// Step 1: the work of the current state. Returns false when the call ends here.
bool DoStateWork(PixelBuffer** previewImage)
{
    FilterRecord* record = gRun.record;
    int16_t code = 0;
    switch (gRun.runState) {
    case kRunIdle: code = StartFinalRun(); break;
    case kRunDialogWanted:
        gRun.runState = kRunPreviewRender;
        gRun.effectAbortProc = PreviewInterrupt;
        break;
    case kRunPreviewRender: code = RenderPreview(previewImage); break;
    case kRunPreviewViewMoved: code = BuildSourcePreview(previewImage); break;
    case kRunMaskPass:
        if (HostAskedToStop()) {
            gRun.runState = kRunFinalRender;
            code = kResultCancelled;
            break;
        }
        ReportProgress(gRun.doneTiles, gRun.totalTiles);
        ++gRun.doneTiles;
        code = CopyMaskTile(&gRun.savedMask, &gRun.maskRect, record->maskData, record->maskRowBytes);
        break;
    case kRunRestored:
        gRun.runState = kRunFinalRender;
        gRun.effectAbortProc = record->abortProc;
        break;
    case kRunFinalRender: code = RenderFinalTile(); break;
    default: break;
    }
    if (code != 0) {
        gRun.result = code;
        return false;
    }
    return true;
}

// Step 2: the dialog step, in the preview states. Returns false when the call ends here.
bool DoDialogStep(PixelBuffer* previewImage)
{
    if (gRun.runState != kRunPreviewRender && gRun.runState != kRunPreviewViewMoved) {
        DeleteBuffer(previewImage);
        return true;
    }
    FilterRecord* record = gRun.record;
    HWND hostWindow = record->platformData ? static_cast<HWND>(record->platformData->hwnd) : 0;
    const SetupStepResult step = RunSetupStep(CurrentParams(), &gRun.previewView, previewImage, &gRun.bounds,
                                              &gRun.filterRect, record->imageMode, hostWindow);
    ComputeAffectedRect();
    switch (step) {
    case SetupStepResult::Ok: {
        int16_t code = StartFinalRun();
        if (code != 0) {
            gRun.result = code;
            return false;
        }
        break;
    }
    case SetupStepResult::Cancel: gRun.result = kResultCancelled; return false;
    case SetupStepResult::Refresh: gRun.runState = kRunPreviewRender; break;
    case SetupStepResult::ViewMoved: gRun.runState = kRunPreviewViewMoved; break;
    case SetupStepResult::NoLibrary:
        // The resource library is missing and its box has been shown: trying again at every
        // Continue would only show it again, so the run ends here.
        gRun.result = kResultCancelled;
        return false;
    }
    return true;
}

// Step 3: the next request. Returns false when the data has ended.
bool ChooseNextRequest()
{
    FilterRecord* record = gRun.record;
    void* params = CurrentParams();
    switch (gRun.runState) {
    case kRunPreviewRender:
        IntersectRect32(&gRun.previewView, &gRun.affectedRect, &gRun.renderRect);
        gRun.maskRect = Rect32 {};
        gRun.inRect = Rect32 {};
        NeededRects(&gRun.renderRect, &gRun.inRect, &gRun.maskRect, params, gRun.maskMode);
        UnionRect32(&gRun.previewView, &gRun.inRect, &gRun.inRect);
        if (gRun.maskMode == kMaskHost && gRun.autoMask && RectIsEmpty(&gRun.maskRect))
            gRun.maskRect = gRun.renderRect;
        if (gRun.maskMode == kMaskRectangular)
            gRun.maskRect = gRun.filterRect;
        if (record->isFloating && gRun.maskMode == kMaskHost) {
            // The float is shown over the checkerboard by its mask wherever the view shows it.
            Rect32 shownFloat;
            IntersectRect32(&gRun.previewView, &gRun.filterRect, &shownFloat);
            if (RectIsEmpty(&gRun.maskRect))
                gRun.maskRect = shownFloat;
            else if (!RectIsEmpty(&shownFloat))
                UnionRect32(&shownFloat, &gRun.maskRect, &gRun.maskRect);
        }
        gRun.outRect = Rect32 {};
        break;
    case kRunPreviewViewMoved:
        gRun.inRect = gRun.previewView;
        IntersectRect32(&gRun.previewView, &gRun.filterRect, &gRun.maskRect);
        gRun.outRect = Rect32 {};
        break;
    case kRunMaskPass:
        if (gRun.maskMode != kMaskHost) {
            EndOfData();
            return false;
        }
        NextMaskTile(&gRun.filterRect, &gRun.maskRect);
        if (RectIsEmpty(&gRun.maskRect)) {
            EndOfData();
            return false;
        }
        gRun.inRect = Rect32 {};
        gRun.outRect = Rect32 {};
        break;
    case kRunFinalRender:
        NextRenderTile(&gRun.affectedRect, &gRun.outRect);
        if (RectIsEmpty(&gRun.outRect)) {
            EndOfData();
            return false;
        }
        gRun.inRect = Rect32 {};
        gRun.maskRect = Rect32 {};
        NeededRects(&gRun.outRect, &gRun.inRect, &gRun.maskRect, params, gRun.maskMode);
        break;
    default: break;
    }
    IntersectRect32(&gRun.inRect, &gRun.bounds, &gRun.inRect);
    IntersectRect32(&gRun.maskRect, &gRun.filterRect, &gRun.maskRect);
    bool finalOutside = gRun.drawsOutside && gRun.runState == kRunFinalRender;
    const Rect32* clip = finalOutside ? &gRun.affectedRect : &gRun.filterRect;
    bool requestMask = gRun.maskMode == kMaskHost && !finalOutside;
    SetHostRects(&gRun.inRect, &gRun.outRect, &gRun.maskRect, clip, record->isFloating != 0, requestMask);
    return true;
}

}  // namespace

void DoContinue()
{
    PixelBuffer* previewImage = nullptr;
    if (!DoStateWork(&previewImage)) {
        DeleteBuffer(previewImage);
        DetachHostData();
        return;
    }
    DetachHostData();
    if (!DoDialogStep(previewImage))
        return;
    ChooseNextRequest();
}
