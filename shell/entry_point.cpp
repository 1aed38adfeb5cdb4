// The entry point and the selector handlers other than Prepare and Continue.
#include <cstring>

#include "effect_hooks.h"
#include "host_detection.h"
#include "pixel_memory.h"
#include "preview.h"
#include "scoped_memory.h"
#include "shell_run.h"
#include "show_message.h"
#include "two_pass.h"
#include "ui/dialog/message_boxes.h"

extern "C" void ENTRYPOINT1(int16_t selector, FilterRecord* record, int32_t* data, int16_t* result)
{
    (void)data;
    gRun.record = record;
    gRun.result = kResultOK;
    // No exception leaves the module: the host's interface has no way to carry one. The only
    // ones the shell and its effects can meet are the standard library's allocation failures.
    try {
        switch (selector) {
        case kSelectorAbout: DoAbout(); break;
        case kSelectorParameters: DoParameters(); break;
        case kSelectorPrepare: DoPrepare(); break;
        case kSelectorStart: DoStart(); break;
        case kSelectorContinue: DoContinue(); break;
        case kSelectorFinish: DoFinish(); break;
        default: gRun.result = kResultBadSelector; break;
        }
    } catch (...) {
        gRun.result = kResultOutOfMemory;
    }
    if (gRun.result != kResultOK) {
        // The host calls no Finish after a non-zero result: the run ends here.
        ReleaseRun();
        gRun.runState = kRunIdle;
    }
    if (result)
        *result = gRun.result;
}

void* CurrentParams()
{
    const FilterRecord* record = gRun.record;
    return record && record->parameters ? record->parameters->data : nullptr;
}

void DoAbout()
{
    ShowAboutBox();
}

void DoParameters()
{
    FilterRecord* record = gRun.record;
    gRun.runState = kRunDialogWanted;
    if (HostCannotRun())
        return;
    if (!CheckTransparencyMask()) {
        ShowMessage(kMsgTransparencyMask);
        gRun.result = kResultRefused;
        return;
    }
    if (record->parameters)
        return;  // the host kept a block from an earlier run: it stays as it is
    BindHostCallbacks(record);
    void* newDefaults = nullptr;
    int16_t size = 0;
    int16_t code = DefaultParams(&newDefaults, &size);
    ScopedBlock<void> defaults(newDefaults);
    if (code != 0) {
        gRun.result = code;
        return;
    }
    MemHandle handle = NewMemHandle(size);
    if (!handle) {
        gRun.result = kResultOutOfMemory;
        return;
    }
    std::memcpy(handle->data, defaults.get(), static_cast<size_t>(size > 0 ? size : 0));
    if (size >= static_cast<int16_t>(sizeof(FilterParamsHead)))
        static_cast<FilterParamsHead*>(handle->data)->head = 0;
    record->parameters = handle;
}

void DoStart()
{
    FilterRecord* record = gRun.record;
    HostRect one = record->filterRect;
    one.bottom = static_cast<int16_t>(one.top + 1);
    one.right = static_cast<int16_t>(one.left + 1);
    record->inRect = one;
    record->outRect = one;
    record->inLoPlane = 0;
    record->inHiPlane = static_cast<int16_t>(record->planes - 1);
    record->outLoPlane = 0;
    record->outHiPlane = static_cast<int16_t>(record->planes - 1);
}

int16_t StartFinalRun()
{
    gRun.inRect = Rect32 {};
    gRun.outRect = Rect32 {};
    gRun.maskRect = Rect32 {};
    gRun.effectAbortProc = HostAbortProc();
    if (gRun.drawsOutside) {
        gRun.runState = kRunMaskPass;
        if (gRun.maskMode == kMaskHost)
            return NewSavedMask(&gRun.filterRect);
        gRun.savedMask.rect = gRun.filterRect;
        return 0;
    }
    gRun.runState = kRunFinalRender;
    return 0;
}

void EndOfData()
{
    FilterRecord* record = gRun.record;
    record->inRect = HostRect {};
    record->outRect = HostRect {};
    record->maskRect = HostRect {};
    ReportProgress(gRun.totalTiles, gRun.totalTiles);
}

void DetachHostData()
{
    FreeRowTable(&gRun.source);
    FreeRowTable(&gRun.dest);
    FreeRowTable(&gRun.mask);
}

void FreeConstantMask()
{
    DeleteBuffer(gRun.constantMask);
    gRun.constantMask = nullptr;
}

void DoFinish()
{
    DetachHostData();
    FreeConstantMask();
    if (gRun.drawsOutside) {
        if (gRun.runState == kRunMaskPass) {
            int16_t code = StoreRunStateAndRerun();
            if (code != 0) {
                gRun.result = code;
                return;
            }
        } else if (gRun.runState == kRunFinalRender) {
            if (gRun.maskMode == kMaskHost)
                FreeSavedMask();
            HostUndoMask();
        }
    }
    if (gRun.beginRan) {
        gRun.beginRan = 0;
        End(CurrentParams());
    }
    gRun.runState = kRunIdle;
}

void ReleaseRun()
{
    CloseSetupDialog();
    DetachHostData();
    FreeConstantMask();
    if (gRun.beginRan) {
        gRun.beginRan = 0;
        End(CurrentParams());
    }
    // The saved mask belongs to this run from the start of the mask pass (or its restore) on;
    // before that it may still be referenced by a stored run state.
    bool holdsSavedMask = gRun.drawsOutside && gRun.maskMode == kMaskHost &&
        (gRun.runState == kRunMaskPass || gRun.runState == kRunRestored || gRun.runState == kRunFinalRender);
    if (holdsSavedMask)
        FreeSavedMask();
}
