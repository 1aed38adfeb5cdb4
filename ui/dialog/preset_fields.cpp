/*
 * Reads a preset text field by field for the ParseParams hooks. NextToken cuts the next token and
 * moves the cursor on, ParseNumber converts it, and NextField chooses between the fallback and the
 * clamped value. The two public readers differ only in the integer type and its limits.
 */
#include "ui/dialog/preset_fields.h"

#include <climits>

namespace {

// The next token, cut in place, or null when none is left.
LPSTR NextToken(PresetFieldCursor* cursor)
{
    if (cursor->text) {
        cursor->next = cursor->text;
        cursor->text = nullptr;
    }
    LPSTR p = cursor->next;
    if (!p)
        return nullptr;
    while (*p == ',')
        ++p;
    if (*p == '\0') {
        // The cursor stays on the terminator, so every later call finds no token either and gives
        // its fallback.
        cursor->next = p;
        return nullptr;
    }
    LPSTR token = p;
    while (*p && *p != ',')
        ++p;
    if (*p)
        *p++ = '\0';
    cursor->next = p;
    return token;
}

// The decimal number at the start of the token after its blanks, saturated to 32 bits.
std::int64_t ParseNumber(LPCSTR p)
{
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    std::int64_t v = 0;
    // Further digits are read but no longer added once v reaches 2^40, so v cannot overflow 64
    // bits and is still far beyond either field type.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < INT64_C(1) << 40)
            v = v * 10 + (*p - '0');
    return negative ? -v : v;
}

template <class T>
T NextField(PresetFieldCursor* cursor, T fallback, T lo, T hi, std::int64_t min, std::int64_t max)
{
    LPSTR token = NextToken(cursor);
    if (!token)
        return fallback;
    std::int64_t v = ParseNumber(token);
    // Clamped to the type before the cast, which would otherwise wrap: 70000 becomes 32767 in a
    // 16-bit field, not 4464. The fallback above passes neither clamp.
    v = v < min ? min : (v > max ? max : v);
    if (lo < hi)
        v = v < lo ? lo : (v > hi ? hi : v);
    return static_cast<T>(v);
}

}  // namespace

std::int16_t NextIntField(PresetFieldCursor* cursor, std::int16_t fallback, std::int16_t lo, std::int16_t hi)
{
    return NextField<std::int16_t>(cursor, fallback, lo, hi, INT16_MIN, INT16_MAX);
}

std::int32_t NextLongField(PresetFieldCursor* cursor, std::int32_t fallback, std::int32_t lo, std::int32_t hi)
{
    return NextField<std::int32_t>(cursor, fallback, lo, hi, INT32_MIN, INT32_MAX);
}
