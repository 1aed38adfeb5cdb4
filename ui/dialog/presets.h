// The preset manager of a settings dialog: factory presets from the module's string table (ids
// from 1000, "name=text" split at the last "="), the user's presets and "Last Used" in the
// filter's section of the settings file, shown in the dialog's sorted pick list 1000 with the New
// (101) and Delete (102) buttons. Every write is flushed; every operation reads the file afresh.
//
// Preset names are at most kPresetNameLength characters; longer keys of a hand-edited file are
// left out of the list. Names that the file cannot hold as keys ("=", a leading ";" or "[",
// only blanks) and the reserved keys "Last Used" and "Light_Pos" are refused with a message.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

inline constexpr int kFirstFactoryPreset = 1000;
inline constexpr int kPresetNameLength = 47;
inline constexpr int kPresetNameBuffer = kPresetNameLength + 1;
inline constexpr int kNewNameLength = 46;
inline constexpr int kPresetTextBuffer = 255;

// Dialog items of the settings dialog that the preset manager drives.
enum PresetItem : int {
    kPresetNewButton = 101,
    kPresetDeleteButton = 102,
    kPresetList = 1000,
};
// Dialog items of the two small preset dialogs.
inline constexpr int kNewParamEdit = 1003;
inline constexpr int kDeleteParamText = 103;

// The dialog's callbacks: show a preset text in the controls; write the controls as preset text.
using PresetLoadProc = BOOL (*)(HWND dialog, LPSTR text);
using PresetSaveProc = BOOL (*)(HWND dialog, LPSTR buffer, int size);

void SeedPresets(LPCSTR section, PresetLoadProc load, PresetSaveProc save, int firstId);
BOOL FillPresetList(HWND dialog, HWND list, LPCSTR section);
// 1 and the name of the first preset (file order, "Last Used" and "Light_Pos" skipped) whose
// text equals `text`; 0 when none does.
BOOL FindPresetByValues(LPCSTR section, LPCSTR text, std::string* name);
// The preset part of the dialog procedure: phase 0 before its own handling, 1 after it.
BOOL HandlePresetMessages(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int phase);
BOOL ApplySelectedPreset(HWND dialog);
BOOL SavePresetAs(HWND dialog, HWND list);
BOOL DeletePreset(HWND dialog, HWND list);
// Index from 0 of the factory preset named `name`, -1 when none.
int FactoryPresetIndex(LPCSTR name);
// The selected entry's index and its text (at most kPresetNameLength), -1 when the list is empty.
int GetPickListSelection(HWND list, std::string* name);
int SelectPickListItem(HWND list, LPCSTR name);

// Why a name cannot be a preset's key; null when it can. The name is taken as the user typed it,
// with leading and trailing blanks already removed.
LPCSTR PresetNameRefusal(LPCSTR name);
inline constexpr char kRefusedNameCharacters[] = "A preset name cannot contain \"=\", begin with \";\" or "
                                                 "\"[\", or be blank.  Please choose another name.";
inline constexpr char kRefusedReservedName[] =
    "That name is used by the filter itself.  Please choose another name.";

// The two small preset dialogs of the resource library.
BOOL CALLBACK NEWPARAMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DELETEPARAMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A modal dialog from a template of the resource library: its result, 2 when it cannot be run.
int RunResourceDialog(LPCSTR templateName, DLGPROC proc, HWND owner, LPARAM param);
