/*
 * Turns dialog text into a 16-bit value and back, with negative numbers carried as their two's
 * complement bits.
 */
#include "dialog/dlg_numbers.h"

namespace zt::dialog {

std::optional<std::uint16_t> ParseDlgInt(const std::string& text, bool isSigned)
{
    std::size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (isSigned && i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    std::size_t digitsStart = i;
    long value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so even a very long run of digits stops here before value can
        // overflow.
        if (value > 65535)
            return std::nullopt;
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i != n)
        return std::nullopt;
    if (negative)
        value = -value;
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535)
        return std::nullopt;
    // Keeps the low 16 bits, so a signed "-1" is returned as 65535, and FormatDlgInt with isSigned
    // turns that back into "-1".
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

std::string FormatDlgInt(std::uint16_t value, bool isSigned)
{
    return isSigned ? std::to_string(static_cast<std::int16_t>(value)) : std::to_string(value);
}

}  // namespace zt::dialog
