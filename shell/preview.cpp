/*
 * Builds the image a settings dialog shows and drives that dialog one step at a time.
 * RenderPreview runs the effect over the current view between Begin and End, while
 * BuildSourcePreview copies the source unfiltered; RunSetupStep takes ownership of the image
 * passed to it. The file-wide preview record carries the window handles, the library hold and the
 * interruption flag from one step to the next. PreviewInterrupt raises that flag during a render,
 * and the following RunSetupStep turns it into ViewMoved. CloseSetupDialog undoes what an
 * unfinished sequence of steps left behind.
 */
#include "preview.h"

#include <cstring>
#include <optional>

#include "effect_hooks.h"
#include "grey_levels.h"
#include "shell_run.h"
#include "ui/controls/control_library.h"
#include "ui/dialog/dialog_hooks.h"
#include "ui/dialog/message_boxes.h"
#include "ui/dialog/setup_dialog.h"
#include "win/dialog.h"
#include "win/user.h"

namespace {

constexpr char kSetupTemplate[] = "Setup";
constexpr char kCannotInitialize[] = "Cannot initialize interface.";
constexpr uint8_t kOutsideImage = 255;  // preview pixels beyond the image: white

// Outlives the single step: a non-zero dialog means a later RunSetupStep continues with the open
// window instead of creating another.
struct PreviewDialog {
    HWND dialog = 0;
    HWND hostWindow = 0;
    // Tracked apart from the dialog so that CloseSetupDialog releases the library only while a
    // hold is still recorded.
    bool holdsLibrary = false;
    bool first = false;
    // Set by PreviewInterrupt and cleared when a step consumes it, when a dialog opens or when it
    // is closed.
    int16_t interrupted = 0;
} preview;

// A buffer without rows covers nothing whatever its rectangle says, so callers may use PixelAt as
// soon as this answers true.
bool Covers(const PixelBuffer* b, int32_t x, int32_t y)
{
    const Rect32& r = b->rect;
    return b->rows != nullptr && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// No mask, or a point outside it, counts as 0, which makes MaskPreview show the plain source
// there. Otherwise the last plane holds the value: index 3 of a four-plane buffer.
uint8_t MaskAt(const PixelBuffer* mask, int32_t x, int32_t y)
{
    if (!mask || !Covers(mask, x, y))
        return 0;
    return PixelAt(mask, x, y)[mask->planes - 1];
}

// A preview image over the view, every pixel white until something is put there; around a
// floating selection the checkerboard instead, as beyond the float nothing is opaque.
int16_t NewPreviewImage(PixelBuffer** image)
{
    int16_t code = NewBuffer(image, &gRun.previewView, gRun.record->planes, 1);
    if (code != 0)
        return code;
    const Rect32& r = (*image)->rect;
    const int16_t planes = (*image)->planes;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* row = PixelAt(*image, r.left, y);
        if (!gRun.record->isFloating) {
            std::memset(row, kOutsideImage, static_cast<size_t>(BufferRowBytes(*image)));
            continue;
        }
        // All planes of a pixel get the same checker value. Pixel (0, 0) gets 255 and (8, 0) gets
        // 128.
        for (int32_t x = r.left; x < r.right; ++x, row += planes)
            std::memset(row, CheckerAt(x, y), static_cast<size_t>(planes));
    }
    return 0;
}

// An owned copy of the attached source (floating selections are blended into the copy, never
// into the host's data).
int16_t CopyOfSource(const PixelBuffer* source, PixelBuffer** copy)
{
    // The copy keeps the source's rectangle, so the same image coordinates address both. It is
    // filled only when the allocation succeeded, and the caller must delete it.
    int16_t code = NewBuffer(copy, &source->rect, source->planes, 1);
    if (code == 0)
        CopyBuffer(source, *copy);
    return code;
}

// Pixels of the view outside the render rectangle, inside the source: the source.
void CopyUnrendered(PixelBuffer* image, const PixelBuffer* source)
{
    const Rect32& v = image->rect;
    const Rect32& r = gRun.renderRect;
    for (int32_t y = v.top; y < v.bottom; ++y)
        for (int32_t x = v.left; x < v.right; ++x) {
            // An all-zero render rectangle contains no pixel, so the whole view is then taken from
            // the source. View pixels beyond the source keep their white or checkerboard
            // background.
            bool rendered = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (!rendered && Covers(source, x, y))
                std::memcpy(PixelAt(image, x, y), PixelAt(source, x, y), static_cast<size_t>(image->planes));
        }
}

// Works in place: image holds the filtered values on entry and the masked ones on return. With
// filtered 200, source 100 and mask 128 the channel becomes 38427 / 255 = 150. Pixels beyond the
// source have nothing to blend with and are left alone.
void MaskPreview(PixelBuffer* image, const PixelBuffer* source, const PixelBuffer* mask)
{
    const Rect32& v = image->rect;
    for (int32_t y = v.top; y < v.bottom; ++y)
        for (int32_t x = v.left; x < v.right; ++x) {
            if (!Covers(source, x, y))
                continue;
            uint8_t m = MaskAt(mask, x, y);
            uint8_t* d = PixelAt(image, x, y);
            const uint8_t* s = PixelAt(source, x, y);
            for (int16_t c = 0; c < image->planes; ++c)
                d[c] = MaskBlend(d[c], s[c], m);
        }
}

bool ModuleHasDialog()
{
    return moduleDialogHooks != nullptr;
}

// Creates the settings dialog and disables the host's window; the step's answer when the run
// must end instead.
std::optional<SetupStepResult> OpenSetupDialog(void* params, HWND hostWindow)
{
    preview.holdsLibrary = true;
    if (!AcquireControlLibrary()) {
        ReleaseControlLibrary();
        preview.holdsLibrary = false;
        return SetupStepResult::NoLibrary;
    }
    // Without a stored instance the module is found from the address of a function inside it,
    // since the dialog template is looked up in that module's resources.
    HINSTANCE self =
        moduleInstance ? moduleInstance : ZtModuleFromAddress(reinterpret_cast<const void*>(&RunSetupStep));
    preview.dialog =
        CreateDialogParam(self, kSetupTemplate, hostWindow, SETUPDLGPROC, reinterpret_cast<LPARAM>(params));
    preview.hostWindow = hostWindow;
    if (!preview.dialog) {
        AlertBox(kCannotInitialize);
        ReleaseControlLibrary();
        preview.holdsLibrary = false;
        return SetupStepResult::Cancel;  // without a dialog nothing can answer: the run ends as cancelled
    }
    // The dialog is modeless, so disabling the host's window is what keeps the user from working
    // there meanwhile. It happens only after creation succeeded; a failed creation leaves the host
    // enabled.
    if (hostWindow)
        EnableWindow(hostWindow, FALSE);
    ShowWindow(preview.dialog, SW_SHOW);
    preview.first = true;
    preview.interrupted = 0;
    return std::nullopt;
}

}  // namespace

// Both peeks leave the message queued, so it can still be dispatched after the render stops. The
// second also finds input for the dialog's child windows, hence the msg.hwnd test: a click on a
// control does not interrupt. Once set, the flag makes later calls answer 1 without beeping again.
uint8_t PreviewInterrupt()
{
    MSG msg;
    if (PeekMessage(&msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) && msg.message == WM_KEYDOWN &&
        msg.wParam == VK_SPACE && !preview.interrupted) {
        MessageBeep(0);
        preview.interrupted = 1;
    }
    // Moves are passed over: a person's pointer always moves on its way to the click, and a move
    // left queued in front of it would hide every later click.
    if (preview.dialog && PeekMessage(&msg, preview.dialog, WM_LBUTTONDOWN, WM_MOUSELAST, PM_NOREMOVE) &&
        msg.hwnd == preview.dialog && (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) &&
        !preview.interrupted) {
        MessageBeep(0);
        MessageBeep(0);
        preview.interrupted = 1;
    }
    return static_cast<uint8_t>(preview.interrupted);
}

void CheckerboardTransparent(PixelBuffer* image, const PixelBuffer* mask, int16_t count, bool useMaskValues)
{
    const Rect32& r = image->rect;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            const Rect32& m = mask->rect;
            bool inside = x >= m.left && x < m.right && y >= m.top && y < m.bottom;
            // Without mask values the mask's rectangle alone decides: opaque inside, pure checker
            // outside. With them, a value of 0 over checker 128 at opacity 64 becomes 24575 / 255
            // = 96.
            uint8_t a = !inside ? 0 : (useMaskValues ? MaskAt(mask, x, y) : 255);
            uint8_t checker = CheckerAt(x, y);
            uint8_t* v = PixelAt(image, x, y);
            for (int16_t c = 0; c < count; ++c)
                v[c] = CheckerBlend(v[c], checker, a);
        }
}

int16_t RenderPreview(PixelBuffer** previewImage)
{
    *previewImage = nullptr;
    FilterRecord* record = gRun.record;
    void* params = CurrentParams();
    // A failed Begin returns before anything is allocated and without End; from here on every path
    // runs through the cleanup and End below.
    int16_t code = Begin(params);
    if (code != 0)
        return code;
    PixelBuffer* image = nullptr;
    PixelBuffer* sourceCopy = nullptr;
    PixelBuffer* maskImage = nullptr;
    code = NewPreviewImage(&image);
    if (code == 0)
        code = AttachHostData(&gRun.source, &gRun.inRect, nullptr, &gRun.outRect, &gRun.mask, &gRun.maskRect,
                              record->haveMask != 0);
    const PixelBuffer* sourceImage = &gRun.source;
    // From here sourceImage names the copy, so the effect, the unrendered border and the masking
    // all read the same checkerboarded pixels.
    if (code == 0 && record->isFloating) {
        code = CopyOfSource(&gRun.source, &sourceCopy);
        sourceImage = sourceCopy;
    }
    if (code == 0)
        code = ChooseMaskImage(&maskImage, gRun.maskMode, &gRun.filterRect, sourceImage, &gRun.mask);
    // Must follow ChooseMaskImage, whose result supplies the opacities, and precede the render,
    // which reads the blended copy.
    if (code == 0 && sourceCopy)
        CheckerboardTransparent(sourceCopy, maskImage, sourceCopy->planes, true);
    if (code == 0 && !RectIsEmpty(&gRun.renderRect)) {
        RenderArgs args {};
        args.bounds = &gRun.bounds;
        args.filterRect = &gRun.filterRect;
        args.outRect = &gRun.renderRect;
        args.source = sourceImage;
        args.dest = image;
        args.mask = maskImage;
        args.params = params;
        args.abortProc = gRun.effectAbortProc;
        args.maskMode = kMaskHost;
        args.hasAlpha = 0;
        args.imageMode = record->imageMode;
        args.foreColour = record->foreColor;
        args.backColour = record->backColor;
        int16_t rendered = Render(&args);
        if (rendered == kResultOutOfMemory)
            code = rendered;
        else if (rendered == 0) {
            // With equal rectangles the render covered the whole view and nothing is left to fill.
            // Filled pixels equal the source, so the masking that follows does not change them.
            if (std::memcmp(&gRun.renderRect, &gRun.previewView, sizeof(Rect32)) != 0)
                CopyUnrendered(image, sourceImage);
            if (gRun.autoMask && gRun.maskMode != kMaskNone)
                MaskPreview(image, sourceImage, maskImage);
        }
        // Any other code (5 after an interruption) is dropped: the partial image is shown.
    } else if (code == 0) {
        CopyUnrendered(image, sourceImage);
    }
    DeleteBuffer(sourceCopy);
    if (maskImage)
        FreeMaskImage(maskImage, &gRun.mask, nullptr);
    End(params);
    // The image changes hands only on success; on failure the caller's pointer stays null.
    if (code != 0) {
        DeleteBuffer(image);
        return code;
    }
    *previewImage = image;
    return 0;
}

int16_t BuildSourcePreview(PixelBuffer** previewImage)
{
    *previewImage = nullptr;
    FilterRecord* record = gRun.record;
    PixelBuffer* image = nullptr;
    int16_t code = NewPreviewImage(&image);
    if (code == 0)
        code = AttachHostData(&gRun.source, &gRun.inRect, nullptr, &gRun.outRect, &gRun.mask, &gRun.maskRect,
                              record->haveMask != 0);
    // Runs for a failure of either call above, so the image is given back here even when only
    // attaching the host's data failed.
    if (code != 0) {
        DeleteBuffer(image);
        return code;
    }
    if (gRun.source.rows)
        CopyBuffer(&gRun.source, image);
    if (record->isFloating)
        CheckerboardTransparent(image, &gRun.mask, image->planes, gRun.maskMode == kMaskHost);
    *previewImage = image;
    return 0;
}

// Each path either deletes previewImage or hands it to SetupDialogStep, so the caller must not use
// it afterwards.
SetupStepResult RunSetupStep(void* params, Rect32* view, PixelBuffer* previewImage, const Rect32* bounds,
                             const Rect32* filterRect, int16_t imageMode, HWND hostWindow)
{
    if (!ModuleHasDialog()) {
        DeleteBuffer(previewImage);
        return SetupStepResult::Ok;
    }
    if (!preview.dialog) {
        // An image made before the dialog existed is dropped, and the first step runs with null.
        DeleteBuffer(previewImage);
        previewImage = nullptr;
        // Before the dialog exists, so that its first sight of the settings shows them.
        FetchHostColours();
        if (const std::optional<SetupStepResult> failed = OpenSetupDialog(params, hostWindow))
            return *failed;
    }
    SetupStepResult result;
    // The image of an interrupted render is discarded and the dialog step skipped; the flag is
    // cleared so that the next step reaches the dialog.
    if (preview.interrupted) {
        DeleteBuffer(previewImage);
        preview.interrupted = 0;
        result = SetupStepResult::ViewMoved;
    } else {
        result = SetupDialogStep(preview.dialog, preview.first, previewImage, imageMode, bounds, filterRect,
                                 view, params);
        preview.first = false;
    }
    if (result == SetupStepResult::Ok || result == SetupStepResult::Cancel) {
        // The dialog enabled the host's window as it ended; a dialog destroyed from outside
        // could not, so it is done here as well.
        if (preview.hostWindow)
            EnableWindow(preview.hostWindow, TRUE);
        // Forgetting the handle makes a later CloseSetupDialog skip the window and lets the next
        // run open a new dialog.
        preview.dialog = 0;
        ReleaseControlLibrary();
        preview.holdsLibrary = false;
    }
    return result;
}

void CloseSetupDialog()
{
    if (preview.dialog) {
        // The host's window is enabled before the dialog is destroyed; while it was disabled,
        // Windows would activate some other window instead.
        if (preview.hostWindow)
            EnableWindow(preview.hostWindow, TRUE);
        DestroyWindow(preview.dialog);
        preview.dialog = 0;
        ForgetPreviewImage();
    }
    if (preview.holdsLibrary) {
        ReleaseControlLibrary();
        preview.holdsLibrary = false;
    }
    preview.interrupted = 0;
}

void DisplayBuffer(const PixelBuffer* buffer, int16_t imageMode, int32_t row, int32_t column, HDC dc)
{
    const FilterRecord* record = gRun.record;
    if (!record || !record->displayPixels || !buffer || !buffer->rows)
        return;
    // The map describes the buffer from its own corner, not in image coordinates: rows 100 to 164
    // and columns 40 to 168 give the source rectangle 0, 0, 64, 128. Planes are interleaved, so a
    // pixel step is the plane count and a plane step one byte.
    HostPixelMap map {};
    map.boundsBottom = RectHeight(&buffer->rect);
    map.boundsRight = RectWidth(&buffer->rect);
    map.imageMode = imageMode;
    map.rowBytes = static_cast<int32_t>(BufferRowBytes(buffer));
    map.colBytes = buffer->planes;
    map.planeBytes = 1;
    map.baseAddr = PixelAt(buffer, buffer->rect.left, buffer->rect.top);
    const int32_t source[4] = {0, 0, map.boundsBottom, map.boundsRight};
    record->displayPixels(&map, source, row, column, static_cast<intptr_t>(dc));
}
