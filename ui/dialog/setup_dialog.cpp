/*
 * Drives a filter's settings dialog in steps shared with a host-side caller. The first
 * SetupDialogStep only places the view and reports ViewMoved; each later call installs the image
 * made for that view and pumps messages until there is a result. SETUPDLGPROC and its helpers
 * produce that result in `state.stepResult`: Refresh or ViewMoved ask for a new image while the
 * dialog stays up, Ok and Cancel end it. The parameter record, the preview timer and the preview
 * image are shared through `state`. Filter-specific work goes through moduleDialogHooks, which may
 * be null.
 */
#include "ui/dialog/setup_dialog.h"

#include <optional>
#include <vector>

#include "effect_hooks.h"
#include "host_detection.h"
#include "preview.h"
#include "ui/controls/control.h"
#include "ui/controls/control_library.h"
#include "ui/controls/preview.h"
#include "ui/controls/slider.h"
#include "ui/dialog/center_window.h"
#include "ui/dialog/dialog_hooks.h"
#include "ui/dialog/message_boxes.h"
#include "ui/dialog/presets.h"

namespace {

// The dialog's state, one set per module (at most one settings dialog at a time).
struct SetupDialogState {
    void* params = nullptr;                     // the host's record while the dialog is up; null once it ends
    std::optional<SetupStepResult> stepResult;  // none while the dialog is still being used
    // 0 while no timer is running.
    UINT previewTimer = 0;
    // Registered when the dialog procedure gets its first message; 0 until then.
    UINT forcePreviewMessage = 0;
    // The cursor that the wait cursor replaced at the end of the last step; 0 before the first
    // pumped step.
    HCURSOR savedCursor = 0;
    // Owns its image. The preview pane is given the address of this record, so it must stay in
    // place while the pane exists.
    PreviewImageRef previewImage {};
} state;

constexpr std::size_t kAboutTextLength = 47;

void DeletePreviewImage()
{
    DeleteBuffer(state.previewImage.image);
    // The pane still holds the record's address; the null makes PaintPreviewImage draw nothing
    // instead of using a deleted buffer.
    state.previewImage.image = nullptr;
}

void ReadView(HWND pane, Rect32* viewRect)
{
    RECT view {};
    SendMessage(pane, kPreviewGetView, 0, reinterpret_cast<LPARAM>(&view));
    RectToHostRect(&view, viewRect);
}

// The first step: the view placed on the filter rectangle, nothing pumped.
void PlaceFirstView(HWND pane, const Rect32* bounds, const Rect32* filter)
{
    state.previewImage = PreviewImageRef {};
    int16_t drawsOutside = 0, autoMask = 0;
    MaskPolicy(&drawsOutside, &autoMask);
    POINT centre {};
    // Here the centre is half the size of the bounds, whatever the filter rectangle is.
    if (drawsOutside && IsHostKind(kHostKindRerunFirst)) {
        centre.x = static_cast<int16_t>((bounds->right - bounds->left) / 2);
        centre.y = static_cast<int16_t>((bounds->bottom - bounds->top) / 2);
    } else if (drawsOutside) {
        RECT v {};
        SendMessage(pane, kPreviewGetView, 0, reinterpret_cast<LPARAM>(&v));
        // Half a view from the filter's corner puts the view's own corner there: with filter->left
        // 100 and a view 64 wide, the centre is 132.
        centre.x = static_cast<int16_t>(filter->left + (v.right - v.left) / 2);
        centre.y = static_cast<int16_t>(filter->top + (v.bottom - v.top) / 2);
    } else {
        // Otherwise the view is centred on the filter rectangle: 100 to 300 gives 200.
        centre.x = static_cast<int16_t>(filter->left + (filter->right - filter->left) / 2);
        centre.y = static_cast<int16_t>(filter->top + (filter->bottom - filter->top) / 2);
    }
    SendMessage(pane, kPreviewSetCentre, 0, reinterpret_cast<LPARAM>(&centre));
}

// Takes over `image` when both pointers are set, and deletes the one before it. Without a pane
// nothing is taken, so SetupDialogStep deletes the buffer itself in that case.
void InstallImage(HWND pane, PixelBuffer* image, int16_t imageMode)
{
    if (!pane || !image)
        return;
    DeletePreviewImage();
    state.previewImage.image = image;
    state.previewImage.imageMode = imageMode;
    SendMessage(pane, kPreviewSetPaintData, 1, reinterpret_cast<LPARAM>(&state.previewImage));
}

bool IsSliderEdit(WPARAM id)
{
    if (!moduleDialogHooks)
        return false;
    for (int i = 0; i < moduleDialogHooks->sliderEditCount; ++i)
        if (moduleDialogHooks->sliderEdits[i] == static_cast<int16_t>(id))
            return true;
    return false;
}

// Ends the dialog: the host's window back in charge before the dialog goes.
void EndSetupDialog(HWND dialog, SetupStepResult result)
{
    // Cleared first, so edit changes or slider messages that arrive during the destruction no
    // longer start the timer or touch the record.
    state.params = nullptr;
    // The parent must be enabled before the dialog is destroyed, or the system would pass the
    // activation to some other window.
    if (HWND parent = GetParent(dialog))
        EnableWindow(parent, TRUE);
    DestroyWindow(dialog);
    state.previewTimer = 0;  // the timer went with the window
    // Ends the loop in PumpUntilResult, which tests this after each message.
    state.stepResult = result;
}

// Returns only with `state.stepResult` set, which lets SetupDialogStep read it without a test. The
// result usually appears while a message is being dispatched, since the dialog procedure runs
// inside these calls.
void PumpUntilResult(HWND dialog)
{
    while (!state.stepResult) {
        if (!IsWindow(dialog)) {
            // Destroyed from outside: nobody is left to answer, so it counts as Cancel.
            state.params = nullptr;
            state.stepResult = SetupStepResult::Cancel;
            break;
        }
        MSG msg;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            continue;
        if (msg.message == WM_QUIT) {
            // The application is closing: the quit goes back to its own loop, the dialog ends.
            PostQuitMessage(static_cast<int>(msg.wParam));
            EndSetupDialog(dialog, SetupStepResult::Cancel);
            break;
        }
        // The dialog may be gone once it has answered: IsDialogMessage only while it exists.
        if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

void ShowAboutKeepingFocus()
{
    HWND focus = GetFocus();
    ShowAboutBox();
    // The window that had the focus may have been destroyed while the box was up.
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

// The order matters: the filter's SetupInit comes before the presets are seeded, and seeding sets
// the section that HandlePresetMessages needs when it fills the list in phase 1, right after this
// function.
void OnInitDialog(HWND dialog, LPARAM lParam)
{
    state.params = reinterpret_cast<void*>(lParam);
    LowerFramePanels(dialog);
    if (moduleDialogHooks && moduleDialogHooks->SetupInit)
        moduleDialogHooks->SetupInit(dialog, state.params);
    SeedPresets(kFilterNameString, PresetTextToDialog, DialogToPresetText, kFirstFactoryPreset);
    AddAboutMenuItem(resourceInstance, dialog);
    SendDlgItemMessage(dialog, kSetupPreviewPane, kPreviewSetPaintProc, 0,
                       reinterpret_cast<LPARAM>(&PaintPreviewImage));
    CenterWindow(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
}

// The dialog's own handling; true when the message is answered (with 1).
bool OnCommand(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (IsSliderEdit(wParam) && HIWORD(lParam) == EN_CHANGE) {
        // Edit boxes also report changes while no record is set, before WM_INITDIALOG and once the
        // dialog is ending; those are ignored.
        if (state.params) {
            if (sliderClass)
                sliderClass->OnSliderEditChange(dialog, wParam);
            RestartPreviewTimer(dialog, &state.previewTimer);
        }
        // Left unanswered, so the filter's SetupCommand also sees the change.
        return false;
    }
    switch (wParam) {
    case IDOK:
        // The controls must be read before EndSetupDialog, which clears `state.params` and
        // destroys them.
        if (moduleDialogHooks && state.params)
            moduleDialogHooks->DialogToParams(dialog, state.params);
        EndSetupDialog(dialog, SetupStepResult::Ok);
        // Answering here also keeps the later stages of SETUPDLGPROC away from a window that no
        // longer exists.
        return true;
    case IDCANCEL: EndSetupDialog(dialog, SetupStepResult::Cancel); return true;
    case kSetupLogoButton: ShowAboutBox(); return true;
    case kSetupPreviewPane:
        // These results leave the dialog open: the pump returns, the caller makes an image for the
        // view, and the next step goes on pumping.
        if (HIWORD(lParam) == CN_CHANGE)
            state.stepResult = SetupStepResult::ViewMoved;
        else if (HIWORD(lParam) == CN_RELEASE)
            state.stepResult = SetupStepResult::Refresh;
        return false;
    default: return false;
    }
}

void OnTimer(HWND dialog)
{
    // A window timer repeats, so it is stopped at its first tick to give one refresh per restart.
    if (state.previewTimer)
        KillTimer(dialog, state.previewTimer);
    state.previewTimer = 0;
    if (GetCapture()) {
        RestartPreviewTimer(dialog, &state.previewTimer);  // the refresh waits for the drag's end
        return;
    }
    // The caller makes its next image from the host's record, so the controls are copied there
    // before the refresh is reported.
    if (moduleDialogHooks && state.params)
        moduleDialogHooks->DialogToParams(dialog, state.params);
    state.stepResult = SetupStepResult::Refresh;
}

}  // namespace

void ForgetPreviewImage()
{
    DeletePreviewImage();
}

// Each coordinate goes through 16 bits and must lie in -32768 to 32767 to arrive unchanged.
// RectToHostRect has the same limit.
void HostRectToRect(const Rect32* source, RECT* destination)
{
    destination->left = static_cast<int16_t>(source->left);
    destination->top = static_cast<int16_t>(source->top);
    destination->right = static_cast<int16_t>(source->right);
    destination->bottom = static_cast<int16_t>(source->bottom);
}

void RectToHostRect(const RECT* source, Rect32* destination)
{
    destination->left = static_cast<int16_t>(source->left);
    destination->top = static_cast<int16_t>(source->top);
    destination->right = static_cast<int16_t>(source->right);
    destination->bottom = static_cast<int16_t>(source->bottom);
}

// Each call begins the whole period anew, so a quick series of changes leads to a single refresh
// after the last one.
void RestartPreviewTimer(HWND dialog, UINT* timer)
{
    if (*timer)
        KillTimer(dialog, *timer);
    *timer = SetTimer(dialog, kPreviewTimerId, kPreviewTimerPeriod, nullptr);
}

// Called by the preview pane with the record that InstallImage gave it. Returns 0 when there is no
// image to draw. DisplayBuffer takes the row before the column, hence y before x.
BOOL PaintPreviewImage(HWND, HDC dc, int x, int y, LPVOID data)
{
    auto* ref = static_cast<PreviewImageRef*>(data);
    if (!ref || !ref->image)
        return 0;
    DisplayBuffer(ref->image, ref->imageMode, y, x, dc);
    return 1;
}

void AddAboutMenuItem(HINSTANCE resources, HWND dialog)
{
    char text[kAboutTextLength + 1] = {};
    // The text is loaded before the menu is touched, so a missing string does not leave a lone
    // separator behind.
    if (!resources || LoadString(resources, kAboutMenuCommand, text, sizeof text) <= 0)
        return;
    // FALSE gives the dialog its own copy of the system menu, so the new entries appear in this
    // window only.
    HMENU menu = GetSystemMenu(dialog, FALSE);
    if (!menu)
        return;
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kAboutMenuCommand, text);
}

// The load callback of the preset manager. It parses into a zeroed scratch record and passes that
// to the controls; the host's record is written only later, by the timer or by OK.
BOOL PresetTextToDialog(HWND dialog, LPSTR text)
{
    if (!moduleDialogHooks)
        return 1;
    std::vector<unsigned char> record(static_cast<std::size_t>(moduleDialogHooks->recordSize), 0);
    moduleDialogHooks->ParseParams(text, record.data());
    moduleDialogHooks->ParamsToDialog(dialog, record.data());
    return 1;
}

BOOL DialogToPresetText(HWND dialog, LPSTR buffer, int size)
{
    // With 0 the preset manager gets an empty text and stores nothing.
    if (!moduleDialogHooks)
        return 0;
    std::vector<unsigned char> record(static_cast<std::size_t>(moduleDialogHooks->recordSize), 0);
    moduleDialogHooks->DialogToParams(dialog, record.data());
    moduleDialogHooks->FormatParams(record.data(), buffer, size);
    return 1;
}

// `newImage` belongs to this function from the call on: it is either installed in the pane or
// deleted. `viewRect` is written only for Refresh and ViewMoved; after Ok or Cancel the pane is
// gone and its image is deleted instead.
SetupStepResult SetupDialogStep(HWND dialog, BOOL firstCall, PixelBuffer* newImage, std::int16_t imageMode,
                                const Rect32* imageBounds, const Rect32* filterRect, Rect32* viewRect, void*)
{
    HWND pane = GetDlgItem(dialog, kSetupPreviewPane);
    if (firstCall)
        state.savedCursor = 0;
    RECT bounds;
    HostRectToRect(imageBounds, &bounds);
    SendMessage(pane, kPreviewSetBounds, 0, reinterpret_cast<LPARAM>(&bounds));
    if (firstCall) {
        PlaceFirstView(pane, imageBounds, filterRect);
        DeleteBuffer(newImage);  // the shell makes none before the view exists
        ReadView(pane, viewRect);
        // ViewMoved without pumping makes the caller prepare an image for the view just read and
        // call again.
        return SetupStepResult::ViewMoved;
    }
    if (pane)
        InstallImage(pane, newImage, imageMode);
    else
        DeleteBuffer(newImage);
    // Must come before the pump, which would otherwise return at once with the previous step's
    // result.
    state.stepResult.reset();
    if (state.savedCursor)
        SetCursor(state.savedCursor);
    PumpUntilResult(dialog);
    // The wait cursor stays while the caller works on the next image; the next step puts the saved
    // one back.
    state.savedCursor = SetCursor(LoadCursor(0, IDC_WAIT));
    const SetupStepResult result = *state.stepResult;
    if (result == SetupStepResult::Refresh || result == SetupStepResult::ViewMoved)
        ReadView(pane, viewRect);
    else
        DeletePreviewImage();
    return result;
}

// Each message passes the preset manager's phase 0, the dialog's own handling, phase 1 and then
// the filter's SetupCommand, unless a stage answers it with 1.
BOOL CALLBACK SETUPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!state.forcePreviewMessage)
        state.forcePreviewMessage = RegisterWindowMessage(kForcePreviewMessageName);
    else if (message == state.forcePreviewMessage)
        RestartPreviewTimer(dialog, &state.previewTimer);
    if (message == SliderNotifyMessage() && state.params && sliderClass)
        sliderClass->OnSliderNotify(dialog, wParam, HIWORD(lParam), static_cast<int16_t>(LOWORD(lParam)));
    HandlePresetMessages(dialog, message, wParam, lParam, 0);
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog, lParam); break;
    case WM_COMMAND:
        if (OnCommand(dialog, wParam, lParam))
            return 1;
        break;
    case WM_SYSCOMMAND:
        if (wParam == kAboutMenuCommand)
            ShowAboutKeepingFocus();
        break;
    case WM_TIMER: OnTimer(dialog); break;
    default: break;
    }
    HandlePresetMessages(dialog, message, wParam, lParam, 1);
    if (moduleDialogHooks && moduleDialogHooks->SetupCommand) {
        int16_t changed = 0;
        if (moduleDialogHooks->SetupCommand(dialog, message, wParam, lParam, &changed))
            return 1;
        // `changed` is looked at only when SetupCommand returned 0; a hook that answers the
        // message leaves the timer as it is.
        if (changed)
            RestartPreviewTimer(dialog, &state.previewTimer);
    }
    return 0;
}
