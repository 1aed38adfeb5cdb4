// The settings dialog of a filter: a modeless dialog from the module's "Setup" template that runs
// between the host's Continue calls. SetupDialogStep installs the preview image the shell has just
// made, pumps messages (never waiting) until the dialog has something to report, and answers it.
//
// Items of the template that the dialog relies on: OK (1), Cancel (2), the logo button (999), New
// and Delete (101, 102), the preset list (1000), the preview pane (4000), the filter's sliders
// (200 on) with their edit boxes (slider + 100).
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/pixel_buffer.h"
#include "shell/rect32.h"
#include "shell/setup_step.h"

enum SetupItem : int {
    kSetupLogoButton = 999,
    kSetupPreviewPane = 4000,
};
inline constexpr UINT kAboutMenuCommand = 20000;
inline constexpr char kForcePreviewMessageName[] = "VNForcePreview";
inline constexpr UINT kPreviewTimerId = 1;
inline constexpr UINT kPreviewTimerPeriod = 1000;

// What the dialog hands the preview pane as its paint data.
struct PreviewImageRef {
    PixelBuffer* image;
    std::int16_t imageMode;
};

SetupStepResult SetupDialogStep(HWND dialog, BOOL firstCall, PixelBuffer* newImage, std::int16_t imageMode,
                                const Rect32* imageBounds, const Rect32* filterRect, Rect32* viewRect,
                                void* params);
BOOL CALLBACK SETUPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void RestartPreviewTimer(HWND dialog, UINT* timer);
BOOL PaintPreviewImage(HWND pane, HDC dc, int x, int y, LPVOID data);
void HostRectToRect(const Rect32* source, RECT* destination);
void RectToHostRect(const RECT* source, Rect32* destination);
void AddAboutMenuItem(HINSTANCE resources, HWND dialog);
BOOL PresetTextToDialog(HWND dialog, LPSTR text);
BOOL DialogToPresetText(HWND dialog, LPSTR buffer, int size);
// Frees the last preview image when a dialog ended without a step that answered OK or Cancel.
void ForgetPreviewImage();
