// The filter's side of its settings dialog: the hooks through which the dialog and the preset
// manager read and write the filter's parameter record, and the controls whose changes refresh
// the preview. A module with a settings dialog defines moduleDialogHooks; the default (null)
// means the module has no dialog of its own, and its dialog step accepts the settings at once.
#pragma once

#include <windows.h>

#include <cstdint>

struct SetupDialogHooks {
    std::int16_t recordSize;  // bytes of the filter's record, head included
    // Preset text -> record: every field through NextIntField, defaults and ranges applied.
    void (*ParseParams)(LPSTR text, void* record);
    // Record -> controls (ranges and scale points included).
    void (*ParamsToDialog)(HWND dialog, const void* record);
    // Controls -> record (the head is left alone).
    void (*DialogToParams)(HWND dialog, void* record);
    // Record -> preset text, cut to `size` - 1 characters.
    void (*FormatParams)(const void* record, LPSTR buffer, int size);
    // Optional: at WM_INITDIALOG before the presets are seeded.
    void (*SetupInit)(HWND dialog, void* params);
    // Optional: every message the dialog does not answer itself; nonzero answers it. Setting
    // *changed restarts the preview timer.
    BOOL (*SetupCommand)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, std::int16_t* changed);
    // The edit boxes that follow their sliders (slider id + 100).
    const std::int16_t* sliderEdits;
    int sliderEditCount;
};

extern const SetupDialogHooks* const moduleDialogHooks;
