// What the Motion trail and Swirl dialog tests share beyond the framework's script steps: waiting
// for a newly rendered preview, reading the controls, the template of a module, the dialog's
// picture against a golden.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dialog/dlg_template.h"
#include "dialog_script.h"
#include "script_pauses.h"
#include "shell/pixel_buffer.h"
#include "template_check.h"

// Waits for the preview to change: Mark notes the image shown now, Changed waits for another.
class PreviewWatch {
public:
    DialogScript::Step Mark();
    DialogScript::Step Changed();
    // The first rendered preview after opening: a view image, then the render a second later.
    std::vector<DialogScript::Step> FirstRender();

private:
    const PixelBuffer* seen = nullptr;
};

inline constexpr DWORD kChildStyle = 0x50000000, kTabStopStyle = 0x50010000, kDisabledStyle = 0x58000000,
                       kEditStyle = 0x50810080;
inline constexpr WORD kUnnamedItem = 65535;

// The module's "SETUP" template, parsed; empty items when it is missing.
zt::dialog::DialogTemplate ModuleSetupTemplate(HINSTANCE module);
// Checks that every named item of the table is a window of its class where the template puts it.
void ExpectItemsPlaced(HWND dialog, const SetupTemplate& want);

// The value controls as the dialog's hooks read them.
int SliderValue(int id);
int DialAngle(int id);
int Ticked(int id);

// Clicks a point of dialog item `id` (client coordinates of the item).
DialogScript::Step ClickAt(int id, int x, int y);
// Gives item `id` the focus by clicking it, then empties it and types `text`.
DialogScript::Step TypeInto(int id, const char* text);
// A step that waits until edit box `id` shows `text`.
DialogScript::Step EditShows(int id, std::string text);

// The dialog window's pixels against goldens/<name>.png (ZT_UPDATE_GOLDEN=1 writes it); the
// picture goes to the test's output folder too. Answers the number of differing pixels, -1
// without a golden of the dialog's size.
int DifferenceFromGolden(HWND dialog, const std::string& name);

// The width of the sprite-thumb sliders' thumb ("SpriteThumb" of the resource library beside
// the plug-in), 0 when it cannot be read.
int ThumbWidth(const std::string& pluginPath);
// The x of a thumb-slider's track point at `percent` of its travel, in its client coordinates.
int TrackPointAt(HWND slider, int thumbWidth, int percent);

struct Image;
// A 160 by 120 RGB scene: a soft diagonal gradient with a red disc and a blue bar, so that a
// trail or a swirl shows in the preview.
Image SceneImage();
