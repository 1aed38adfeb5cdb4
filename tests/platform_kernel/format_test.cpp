// wsprintf with the original's format subset and 16-bit "%d"; MulDiv; string helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests compare the platform's formatting, MulDiv, string and version calls with fixed
// expected answers. The helper format passes its variable arguments on to wvsprintf and also
// checks that the returned count equals the length of the text up to the terminator, so each
// formatting case tests both. Its buffer holds 1100 bytes, more than the 1024 characters the
// formatter may write plus the terminator.
std::string format(LPCSTR f, ...)
{
    char buffer[1100];
    va_list args;
    va_start(args, f);
    int n = wvsprintf(buffer, f, args);
    va_end(args);
    EXPECT_EQ(n, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

TEST(Wsprintf, FormatsTheOriginalSubset)
{
    EXPECT_EQ(format("%d, %d, %d, %d", 12, -3, 0x7FFF, 0), "12, -3, 32767, 0");
    // Only the low 16 bits count: 70000 - 65536 = 4464. In the same way 0xFFFF below reads as -1
    // with %d but as 65535 with %u.
    EXPECT_EQ(format("%d", 70000), "4464") << "%d takes a 16-bit int";
    EXPECT_EQ(format("%d", 0xFFFF), "-1");
    EXPECT_EQ(format("%u %i", 0xFFFF, -7), "65535 -7");
    // The l prefix takes the full 32 bits, so 70000 survives and -1 prints as 4294967295.
    EXPECT_EQ(format("%ld %lu", 70000, -1), "70000 4294967295");
    EXPECT_EQ(format("%li", static_cast<LONG>(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(format("%x %X %#x %#X", 0xBEEF, 0xBEEF, 255, 255), "beef BEEF 0xff 0XFF");
    EXPECT_EQ(format("%lx %lX", 0x12345678, 0xABCDEF01u), "12345678 ABCDEF01");
    // Left alignment wins over the zero flag: "%-05d" pads with spaces on the right.
    EXPECT_EQ(format("[%5d] [%-5d] [%05d] [%-05d]", 42, 42, 42, 42), "[   42] [42   ] [00042] [42   ]");
    // The width includes the sign and the 0x prefix, and the zeros go after them: five characters
    // for -0042, six for 0x000a.
    EXPECT_EQ(format("[%05d] [%#06x]", -42, 0xA), "[-0042] [0x000a]");
    EXPECT_EQ(format("[%s] [%.3s] [%6s] [%-6s]", "text", "text", "ab", "ab"),
              "[text] [tex] [    ab] [ab    ]");
    EXPECT_EQ(format("%c%c%c", 'a', 'b', 'c'), "abc");
    EXPECT_EQ(format("%d%%", 50), "50%");
    EXPECT_EQ(format("Delete \"%s\"?", "Typical"), "Delete \"Typical\"?");
    EXPECT_EQ(format("%s", static_cast<const char*>(nullptr)), "(null)");
    // An unknown conversion loses its percent sign and keeps its letter, and a lone percent sign
    // at the end disappears.
    EXPECT_EQ(format("%q %"), "q ");
}

TEST(Wsprintf, WritesAtMost1024Characters)
{
    std::string big(2000, 'x');
    char buffer[1100];
    EXPECT_EQ(wsprintf(buffer, "%s", big.c_str()), 1024);
    EXPECT_EQ(std::string(buffer), std::string(1024, 'x'));
    // Padding counts towards the limit too, not only copied text.
    EXPECT_EQ(wsprintf(buffer, "%2000d", 1), 1024);
}

TEST(MulDiv, RoundsToNearestAndAnswersMinusOneOnFailure)
{
    // Halves round away from zero: 5 * 1 / 2 = 2.5 gives 3, and 7 * 3 / -2 = -10.5 gives -11. The
    // product may exceed 32 bits, as 300000 * 300000 does, as long as the quotient fits;
    // 0x40000000 * 4 / 2 is 2147483648, one too many, and gives -1.
    struct Case {
        int number, numerator, denominator, expected;
    } cases[] = {
        {10, 1, 3, 3},          {10, 2, 3, 7},
        {5, 1, 2, 3},           {-5, 1, 2, -3},
        {5, -1, 2, -3},         {-5, -1, 2, 3},
        {7, 3, -2, -11},        {0, 100, 7, 0},
        {50, 100, 100, 50},     {300000, 300000, 600000, 150000},
        {1, 1, 0, -1},          {0x7FFFFFFF, 2, 1, -1},
        {0x40000000, 4, 2, -1}, {123, 100, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(Strings, CopyCompareAndCase)
{
    char buffer[32];
    EXPECT_EQ(lstrcpy(buffer, "Glass"), buffer);
    lstrcat(buffer, " 2.0");
    EXPECT_STREQ(buffer, "Glass 2.0");
    EXPECT_EQ(lstrlen(buffer), 9);
    EXPECT_EQ(lstrlen(nullptr), 0);
    char shortBuffer[5] = "####";
    // The size includes the terminator, so five bytes hold four characters.
    EXPECT_STREQ(lstrcpyn(shortBuffer, "Glass 2.0", sizeof shortBuffer), "Glas");
    EXPECT_STREQ(lstrcpyn(shortBuffer, "ab", sizeof shortBuffer), "ab");
    EXPECT_LT(lstrcmp("abc", "abd"), 0);
    EXPECT_NE(lstrcmp("ABC", "abc"), 0);
    EXPECT_EQ(lstrcmpi("Last Used", "LAST USED"), 0);
    EXPECT_GT(lstrcmpi("b", "A"), 0);
    // The byte 0xE9 is an accented letter outside ASCII whose capital is 0xC9, so a conversion
    // limited to a-z would fail here.
    char word[] = "Caf\xe9 au lait";
    EXPECT_STREQ(AnsiUpper(word), "CAF\xc9 AU LAIT");
    EXPECT_STREQ(AnsiLower(word), "caf\xe9 au lait");
    // A pointer whose value is just a character code is converted as that one character and must
    // not be dereferenced.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(std::uintptr_t {'q'}))),
              'Q');
}

TEST(System, ReportsWindows310)
{
    DWORD v = GetVersion();
    // The low word holds the major version in its low byte and the minor in its high byte, so 3.10
    // reads as 3 and 10.
    EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
    EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
    EXPECT_NE(GetWinFlags() & 0x0001, 0u);
    EXPECT_GT(GetFreeSpace(0), 0u);
}

}  // namespace
