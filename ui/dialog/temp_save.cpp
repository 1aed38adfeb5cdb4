/*
 * Packs a 32-bit pointer and the host's identity into one comma-separated profile string, and
 * gives the pointer back only while that identity still matches. One cursor walks the text, so the
 * reader must take the fields in the order the writer prints them.
 */
#include "ui/dialog/temp_save.h"

#include "shell/host_detection.h"
#include "ui/dialog/preset_fields.h"
#include "ui/dialog/settings_file.h"

namespace {
constexpr int kEntryChars = 100;
// lo >= hi: the field readers leave the value unclamped.
constexpr std::int16_t kNoClampLo = 1, kNoClampHi = 0;
constexpr std::int16_t kNoKind = -1;
}  // namespace

BOOL SaveStateBlockPointer(StateBlockPointer pointer)
{
    // For example, 0x9ABC0010 is stored as "-25924, 16" ahead of the window and kind.
    char value[64] = "";
    if (pointer != 0)
        wsprintf(value, "%d, %d, %d, %d", static_cast<int>(static_cast<std::int16_t>(pointer >> 16)),
                 static_cast<int>(static_cast<std::int16_t>(pointer & 0xFFFF)),
                 static_cast<int>(GetHostWindow()), static_cast<int>(GetHostKind()));
    return WritePrivateProfileString(kTempSection, kTempSaveKey, value, GetSettingsFileName());
}

StateBlockPointer LoadStateBlockPointer()
{
    char value[kEntryChars] = {};
    GetPrivateProfileString(kTempSection, kTempSaveKey, "", value, sizeof value, GetSettingsFileName());
    if (value[0] == '\0')
        return 0;
    PresetFieldCursor cursor {value, nullptr};
    const std::int16_t selector = NextIntField(&cursor, 0, kNoClampLo, kNoClampHi);
    const std::int16_t offset = NextIntField(&cursor, 0, kNoClampLo, kNoClampHi);
    const std::int32_t window = NextLongField(&cursor, 0, kNoClampLo, kNoClampHi);
    const std::int16_t kind = NextIntField(&cursor, kNoKind, kNoClampLo, kNoClampHi);
    if (static_cast<std::uint16_t>(window) != static_cast<std::uint16_t>(GetHostWindow()) ||
        kind != GetHostKind())
        return 0;
    // Casting to unsigned first prevents sign extension: an offset of -16 must become 0xFFF0, or
    // its high bits would overwrite the selector.
    return (static_cast<StateBlockPointer>(static_cast<std::uint16_t>(selector)) << 16) |
        static_cast<std::uint16_t>(offset);
}
