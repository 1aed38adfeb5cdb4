#include "glass_lighting_toolbox.h"

#include "glass_dialog_items.h"
#include "ui/controls/check_box.h"
#include "ui/controls/control_library.h"
#include "ui/controls/light.h"
#include "ui/controls/slider.h"
#include "ui/dialog/center_window.h"
#include "ui/dialog/settings_file.h"
#include "ui/dialog/setup_dialog.h"
#include "window_pos.h"
#include "zt/kernel_ext.h"

namespace {

struct ToolboxState {
    HWND window = 0;
    BOOL visible = 0;
} toolbox;

UINT ForcePreviewMessage()
{
    static const UINT message = RegisterWindowMessage(kForcePreviewMessageName);
    return message;
}

// The settings dialog restarts its preview timer, as for a change of its own controls.
void AskForPreview(HWND window)
{
    if (HWND owner = GetWindow(window, GW_OWNER))
        PostMessage(owner, ForcePreviewMessage(), 0, 0);
}

bool IsHighlightEdit(WPARAM id)
{
    return id == kGlassBrightnessEdit || id == kGlassSharpnessEdit;
}

// The close box hides the toolbox and unticks its check box (which tells nobody).
void OnClose(HWND window)
{
    toolbox.visible = 0;
    if (HWND owner = GetWindow(window, GW_OWNER))
        SendDlgItemMessage(owner, kGlassToolboxCheckBox, CHECKBOX_SETTICK, 0, 0);
    ShowWindow(window, SW_HIDE);
}

}  // namespace

HWND GlassLightingToolbox()
{
    return toolbox.window;
}

BOOL GlassLightingToolboxVisible()
{
    return toolbox.visible;
}

BOOL GlassCreateLightingDialog(HWND dialog, void*)
{
    HINSTANCE self = moduleInstance ? moduleInstance
                                    : ZtModuleFromAddress(reinterpret_cast<const void*>(&LIGHTINGDLGPROC));
    toolbox.window = CreateDialog(self, kGlassToolboxTemplate, dialog, LIGHTINGDLGPROC);
    toolbox.visible = 0;
    return 1;
}

void GlassShowLightingToolbox(BOOL show)
{
    toolbox.visible = show ? 1 : 0;
    if (toolbox.window)
        ShowWindow(toolbox.window, show ? SW_SHOW : SW_HIDE);
}

BOOL CALLBACK LIGHTINGDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SliderNotifyMessage() && sliderClass)
        sliderClass->OnSliderNotify(window, wParam, HIWORD(lParam),
                                    static_cast<std::int16_t>(LOWORD(lParam)));
    bool askForPreview = lightClass && message != WM_INITDIALOG &&
        lightClass->HandleLightingCommand(window, message, wParam, lParam, kGlassLight, kGlassSharpnessEdit,
                                          kGlassBrightnessEdit);
    switch (message) {
    case WM_INITDIALOG:
        // The template lists its frame before the controls on it, as the settings dialog's does.
        LowerFramePanels(window);
        RestoreWindowPos(window, kGlassSettingsSection, kLightPosKey);
        break;
    case WM_DESTROY:
        SaveWindowPos(window, kGlassSettingsSection, kLightPosKey);
        if (toolbox.window == window) {
            toolbox.window = 0;
            toolbox.visible = 0;
        }
        break;
    case WM_CLOSE: OnClose(window); break;
    case WM_COMMAND:
        if (HIWORD(lParam) == CN_CHANGE) {
            // A typed highlight value moves its slider; the light picker's own boxes were kept in
            // step above.
            if (IsHighlightEdit(wParam) && sliderClass)
                sliderClass->OnSliderEditChange(window, static_cast<int>(wParam));
            askForPreview = true;
        }
        break;
    default: break;
    }
    if (askForPreview)
        AskForPreview(window);
    return 0;
}
