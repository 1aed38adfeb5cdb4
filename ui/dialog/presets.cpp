/*
 * Keeps a filter's presets in its section of the settings file and the dialog's pick list in step
 * with them. SeedPresets must come first: it stores the section, the callbacks and the first
 * string id in `manager`, which the later operations use, and writes factory presets that have no
 * value yet. FillPresetList then builds the list and loads the selected entry. After that
 * HandlePresetMessages turns button and list commands into applying, saving and deleting, and OK
 * into a "Last Used" entry.
 */
#include "ui/dialog/presets.h"

#include <cstring>
#include <vector>

#include "ui/controls/control_library.h"
#include "ui/controls/pick_list.h"
#include "ui/dialog/message_boxes.h"
#include "ui/dialog/settings_file.h"

namespace {

// One set per module, replaced whole by SeedPresets. The callbacks stay null until then, and
// SaveControls and LoadText do nothing without them.
struct PresetManager {
    std::string section;
    PresetLoadProc load = nullptr;
    PresetSaveProc save = nullptr;
    int firstId = kFirstFactoryPreset;
} manager;

HINSTANCE OwnInstance()
{
    // Factory presets belong to the filter module, not to the resource library. If moduleInstance
    // is not set, the module is found from the address of one of its own functions.
    return moduleInstance ? moduleInstance : ZtModuleFromAddress(reinterpret_cast<const void*>(&SeedPresets));
}

// Compared without regard to case, as the private-profile functions treat keys.
bool SameName(const std::string& a, LPCSTR b)
{
    return CompareNoCase(a.c_str(), b) == 0;
}

bool IsReservedKey(const std::string& key)
{
    return SameName(key, kLastUsedKey) || SameName(key, kLightPosKey);
}

struct FactoryPreset {
    std::string name;
    std::string text;
};

// The factory preset string `id` split at its last "="; false when the string table ends there.
// A string without "=" (or one cut short by an embedded terminator) gives an empty name.
bool LoadFactoryPreset(int id, FactoryPreset* preset)
{
    char buffer[kPresetTextBuffer + 1] = {};
    if (LoadString(OwnInstance(), static_cast<UINT>(id), buffer, sizeof buffer) <= 0)
        return false;
    preset->name.clear();
    preset->text.clear();
    // Split at the last "=": "A=B=1, 2" gives the name "A=B" and the text "1, 2". SeedPresets then
    // refuses that name because of its "=".
    if (LPSTR equals = std::strrchr(buffer, '=')) {
        preset->name.assign(buffer, equals);
        preset->text.assign(equals + 1);
    }
    return true;
}

HWND PresetListOf(HWND dialog)
{
    return GetDlgItem(dialog, kPresetList);
}

// Tells only whether the list has a current entry, as 1 or 0; it is not a number of entries.
int ListCount(HWND list)
{
    char probe[kPickTextBufferSize];
    return static_cast<int>(
               SendMessage(list, kPickGetText, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(probe))) < 0
        ? 0
        : 1;
}

// The preset text of the controls, or empty when the dialog gives none.
std::string SaveControls(HWND dialog)
{
    char text[kPresetTextBuffer + 1] = {};
    if (!manager.save || manager.save(dialog, text, sizeof text) != 1)
        return {};
    return text;
}

// Takes the text by value because the load callback gets a writable pointer and the field readers
// cut the text in place.
void LoadText(HWND dialog, std::string text)
{
    if (manager.load && !text.empty())
        manager.load(dialog, text.data());
}

void StoreLastUsed(HWND dialog)
{
    if (ListCount(PresetListOf(dialog)) == 0)
        return;
    std::string text = SaveControls(dialog);
    if (text.empty())
        return;
    std::string name;
    // Two forms are stored: "~" and a name when the controls match a preset exactly, otherwise the
    // settings text itself. With the "~" form, a later change to that preset also changes what is
    // loaded next time. FillPresetList tells the two apart by the first character.
    std::string value = FindPresetByValues(manager.section.c_str(), text.c_str(), &name) ? "~" + name : text;
    WriteSetting(manager.section.c_str(), kLastUsedKey, value.c_str());
    FlushSettingsFile();
}

std::string Trimmed(LPCSTR text)
{
    std::string s(text);
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

void SeedPresets(LPCSTR section, PresetLoadProc load, PresetSaveProc save, int firstId)
{
    manager.section = section;
    manager.load = load;
    manager.save = save;
    manager.firstId = firstId;
    FactoryPreset preset;
    // The ids must follow one another without a gap, since the first missing string ends the loop.
    // An unusable string is merely skipped and still takes up its id.
    for (int id = firstId; LoadFactoryPreset(id, &preset); ++id) {
        if (preset.name.empty() || preset.text.empty() || PresetNameRefusal(preset.name.c_str()))
            continue;
        // Only a missing or empty value is filled in. This keeps a preset the user saved under a
        // factory name, and the kDeletedMarker of a deleted one, through every later start.
        if (ReadSetting(section, preset.name.c_str()).empty())
            WriteSetting(section, preset.name.c_str(), preset.text.c_str());
    }
    FlushSettingsFile();
}

BOOL FillPresetList(HWND dialog, HWND list, LPCSTR section)
{
    std::vector<std::string> keys = ListSettingKeys(section);
    // A section without keys leaves the list and the controls untouched.
    if (keys.empty())
        return 0;
    SendMessage(list, kPickDeleteAll, 0, 0);
    for (const std::string& key : keys) {
        if (IsReservedKey(key) || key.size() > static_cast<std::size_t>(kPresetNameLength))
            continue;
        std::string value = ReadSetting(section, key.c_str());
        // Deleted factory presets still have a key in the file, so the marker has to be filtered
        // out here.
        if (!value.empty() && CompareNoCase(value.c_str(), kDeletedMarker) != 0)
            SendMessage(list, kPickAddItem, 0, reinterpret_cast<LPARAM>(key.c_str()));
    }
    std::string lastUsed = ReadSetting(section, kLastUsedKey);
    if (lastUsed.empty()) {
        SelectPickListItem(list, "Typical");
    } else if (lastUsed[0] == '~') {
        SelectPickListItem(list, lastUsed.c_str() + 1);
    } else {
        // Plain settings text belongs to no preset, so "Last Used" itself becomes an entry. As the
        // entry's text is also its key, the load below needs no special case.
        SendMessage(list, kPickAddItem, 0, reinterpret_cast<LPARAM>(kLastUsedKey));
        SelectPickListItem(list, kLastUsedKey);
    }
    std::string name;
    if (GetPickListSelection(list, &name) >= 0)
        LoadText(dialog, ReadSetting(section, name.c_str()));
    return 1;
}

BOOL FindPresetByValues(LPCSTR section, LPCSTR text, std::string* name)
{
    for (const std::string& key : ListSettingKeys(section)) {
        if (IsReservedKey(key))
            continue;
        // The fallback is a text that no preset produces, so a key that cannot be read matches
        // nothing, not even an empty `text`.
        std::string value = ReadSetting(section, key.c_str(), "\x01no match");
        if (value == text) {
            *name = key;
            return 1;
        }
    }
    return 0;
}

// Returns 0 in every case, so the dialog procedure goes on with the message. The list is filled in
// phase 1 because SeedPresets runs in the dialog's own WM_INITDIALOG handling. Commands are taken
// in phase 0 because OK must read the controls before that handling destroys the window.
BOOL HandlePresetMessages(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int phase)
{
    if (phase == 1) {
        if (message == WM_INITDIALOG)
            FillPresetList(dialog, PresetListOf(dialog), manager.section.c_str());
        return 0;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (wParam) {
    case IDOK: StoreLastUsed(dialog); break;
    case kPresetNewButton: SavePresetAs(dialog, PresetListOf(dialog)); break;
    case kPresetDeleteButton:
        // Once the entry is gone, the controls are loaded from whatever entry the list now has
        // selected.
        if (DeletePreset(dialog, PresetListOf(dialog)))
            ApplySelectedPreset(dialog);
        break;
    case kPresetList:
        if (HIWORD(lParam) == CN_CHANGE)
            ApplySelectedPreset(dialog);
        break;
    default: break;
    }
    return 0;
}

BOOL ApplySelectedPreset(HWND dialog)
{
    std::string name;
    if (GetPickListSelection(PresetListOf(dialog), &name) >= 0)
        LoadText(dialog, ReadSetting(manager.section.c_str(), name.c_str()));
    return 1;
}

// The selected name is offered as the proposal, and `name` brings the accepted one back. The
// controls are read only after the box was confirmed. Nothing is written when the dialog gives no
// text.
BOOL SavePresetAs(HWND dialog, HWND list)
{
    std::string proposal;
    GetPickListSelection(list, &proposal);
    char name[kPresetNameBuffer] = {};
    lstrcpyn(name, proposal.c_str(), sizeof name);
    if (RunResourceDialog("NewParam", NEWPARAMDLGPROC, dialog, reinterpret_cast<LPARAM>(name)) != IDOK)
        return 1;
    std::string text = SaveControls(dialog);
    if (text.empty())
        return 1;
    UpdateWindow(dialog);
    WriteSetting(manager.section.c_str(), name, text.c_str());
    FlushSettingsFile();
    // Saving under a name already in the list replaces its text in the file and must not add a
    // second entry.
    if (SendMessage(list, kPickFindText, 0, reinterpret_cast<LPARAM>(name)) < 0)
        SendMessage(list, kPickAddItem, 0, reinterpret_cast<LPARAM>(name));
    SelectPickListItem(list, name);
    return 1;
}

BOOL DeletePreset(HWND dialog, HWND list)
{
    std::string name;
    if (GetPickListSelection(list, &name) < 0)
        return 0;
    if (RunResourceDialog("DeleteParam", DELETEPARAMDLGPROC, dialog,
                          reinterpret_cast<LPARAM>(name.c_str())) != IDYES)
        return 0;
    int index = FactoryPresetIndex(name.c_str());
    // The first factory preset cannot be deleted, so at least that one remains; the user's Yes
    // then has no effect.
    if (index == 0)
        return 0;
    UpdateWindow(dialog);
    // A user's preset, or the "Last Used" entry, loses its key. A factory preset gets the marker
    // instead, because SeedPresets would write a missing key back at the next start.
    if (index < 0)
        DeleteSetting(manager.section.c_str(), name.c_str());
    else
        WriteSetting(manager.section.c_str(), name.c_str(), kDeletedMarker);
    FlushSettingsFile();
    SendMessage(list, kPickDeleteText, 0, reinterpret_cast<LPARAM>(name.c_str()));
    return 1;
}

// Counts ids, including strings skipped when seeding: with a first id of 1000, string 1003 has
// index 3. DeletePreset relies on 0 meaning the first string.
int FactoryPresetIndex(LPCSTR name)
{
    FactoryPreset preset;
    for (int id = manager.firstId; LoadFactoryPreset(id, &preset); ++id)
        if (!preset.name.empty() && SameName(preset.name, name))
            return id - manager.firstId;
    return -1;
}

int GetPickListSelection(HWND list, std::string* name)
{
    char buffer[kPickTextBufferSize] = {};
    int index = static_cast<int>(
        SendMessage(list, kPickGetText, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(buffer)));
    name->assign(index >= 0 ? buffer : "");
    return index;
}

// Returns the entry that is current after the request, which need not be the one named.
int SelectPickListItem(HWND list, LPCSTR name)
{
    SendMessage(list, kPickSelectText, 0, reinterpret_cast<LPARAM>(name));
    return static_cast<int>(SendMessage(list, kPickGetCurrent, 0, 0));
}

// Trims the name itself, so callers may pass it with blanks. The result points to a constant text
// and must not be freed. SeedPresets puts factory names through the same test.
LPCSTR PresetNameRefusal(LPCSTR name)
{
    std::string trimmed = Trimmed(name);
    if (trimmed.empty() || trimmed.find('=') != std::string::npos || trimmed[0] == ';' || trimmed[0] == '[' ||
        trimmed.find_first_of("\r\n") != std::string::npos)
        return kRefusedNameCharacters;
    if (IsReservedKey(trimmed))
        return kRefusedReservedName;
    return nullptr;
}
