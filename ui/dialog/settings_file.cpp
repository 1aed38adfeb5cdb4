/*
 * Reads and writes the shared settings file through the private-profile functions. Both readers go
 * through ReadWhole, which repeats the call with a larger buffer until nothing is cut off. The
 * file name comes from GetSettingsFileName on each call, and writers call FlushSettingsFile when
 * their changes must reach the file.
 */
#include "ui/dialog/settings_file.h"

#include <cstring>

namespace {
char settingsFileName[40];

// Reads through `read` into a buffer that grows until the answer no longer fills it: the
// private-profile functions answer size - 1 (a value) or size - 2 (a key list) when they cut.
template <class Read> std::string ReadWhole(Read read, int slack)
{
    std::string buffer(256, '\0');
    for (;;) {
        int n = read(buffer.data(), static_cast<int>(buffer.size()));
        // With 256 bytes and slack 1, an answer of 254 is complete, while 255 may have been cut
        // and is read again with 512. Growth stops at 1 MB, where the answer is taken as it is.
        if (n < static_cast<int>(buffer.size()) - slack || buffer.size() >= (1u << 20)) {
            buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}
}  // namespace

LPCSTR GetSettingsFileName()
{
    if (settingsFileName[0] == '\0')
        lstrcpy(settingsFileName, kSettingsFileName);
    return settingsFileName;
}

void FlushSettingsFile()
{
    WritePrivateProfileString(nullptr, nullptr, nullptr, GetSettingsFileName());
}

std::string ReadSetting(LPCSTR section, LPCSTR key, LPCSTR fallback)
{
    return ReadWhole(
        [&](LPSTR buffer, int size) {
            return GetPrivateProfileString(section, key, fallback, buffer, size, GetSettingsFileName());
        },
        1);
}

std::vector<std::string> ListSettingKeys(LPCSTR section)
{
    // A null key asks for all key names, each ended by a zero character, so "A", 0, "BC", 0 gives
    // "A" and "BC".
    std::string list = ReadWhole(
        [&](LPSTR buffer, int size) {
            return GetPrivateProfileString(section, nullptr, "", buffer, size, GetSettingsFileName());
        },
        2);
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < list.size();) {
        std::size_t end = list.find('\0', at);
        if (end == std::string::npos)
            end = list.size();
        if (end > at)
            keys.emplace_back(list, at, end - at);
        at = end + 1;
    }
    return keys;
}

BOOL WriteSetting(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileString(section, key, value, GetSettingsFileName());
}

// A null value makes the private-profile function remove the key, whereas an empty string would
// keep it.
BOOL DeleteSetting(LPCSTR section, LPCSTR key)
{
    return WritePrivateProfileString(section, key, nullptr, GetSettingsFileName());
}
