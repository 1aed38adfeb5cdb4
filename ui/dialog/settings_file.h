// The settings file "Vornell2.INI", shared by every filter: one section per filter (its presets
// and "Last Used"), the Glass toolbox position, [Temp] Save and the host-detection sections. It is
// named without a directory, so the private-profile functions keep it in the Windows directory.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

inline constexpr char kSettingsFileName[] = "Vornell2.INI";
inline constexpr char kLastUsedKey[] = "Last Used";
inline constexpr char kLightPosKey[] = "Light_Pos";
inline constexpr char kDeletedMarker[] = "<deleted>";

// "Vornell2.INI", from a module buffer of 40 characters filled on first use.
LPCSTR GetSettingsFileName();
// Writes the file out now (a write with null section, key and value).
void FlushSettingsFile();
// The value of section/key, read whole however long; `fallback` when the key is missing.
std::string ReadSetting(LPCSTR section, LPCSTR key, LPCSTR fallback = "");
// The section's keys in file order, read whole however many.
std::vector<std::string> ListSettingKeys(LPCSTR section);
BOOL WriteSetting(LPCSTR section, LPCSTR key, LPCSTR value);
BOOL DeleteSetting(LPCSTR section, LPCSTR key);
