// Text helpers shared by the KERNEL sources.
#include "kernel_internal.h"

namespace zt::kernel {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldUpper(a[i]) != FoldUpper(b[i]))
            return false;
    return true;
}

std::string UpperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = FoldUpper(c);
    return out;
}

// Gives exactly one character per unit, so LoadString can use a count of units as a count of
// characters. For example, 0x2122 sits at index 25 of the table and becomes 0x99; a unit with no
// match becomes '?'.
char Utf16UnitTo1252(std::uint16_t unit)
{
    if (unit < 0x100)
        return static_cast<char>(unit);
    // The characters that Windows-1252 places at 0x80 to 0x9F.
    static constexpr std::uint16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // The zero entries are unassigned codes and cannot match, since units below 0x100 have already
    // returned.
    for (int i = 0; i < 32; ++i)
        if (high[i] == unit)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace zt::kernel
