/*
 * Checks how numbers are taken one by one from comma-separated preset text. A cursor carries the
 * position from call to call, so the order of the reads matters, and 16-bit and 32-bit reads can
 * share one cursor. The fallback serves only when no field is left; a field without digits reads
 * as 0 and is then clamped.
 */
#include "ui/dialog/preset_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Ask {
    std::int16_t fallback, lo, hi, expected;
};

TEST(NextIntField, ReadsFieldsInTurnWithDefaultsAndRanges)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<Ask> asks;
    } cases[] = {
        {"two fields, three asked", "20, 3", {{9, 0, 100, 20}, {9, 0, 100, 3}, {9, 0, 100, 9}}},
        {"blank, digit, letter", " 7x", {{0, 0, 100, 7}}},
        {"no digits clamp into the range", "abc", {{5, 10, 20, 10}}},
        {"lo = hi leaves the value alone", "-40", {{0, 3, 3, -40}}},
        {"lo > hi leaves it alone too", "400", {{0, 10, 0, 400}}},
        {"consecutive commas count as one", "1,,, 2", {{0, 0, 9, 1}, {0, 0, 9, 2}, {-1, 0, 9, -1}}},
        {"values above the range are clamped", "999, -999", {{0, 0, 100, 100}, {0, 0, 100, 0}}},
        {"a huge number saturates before the clamp", "99999999999999999999", {{0, -5, 5, 5}}},
        {"a huge number without a range saturates to 16 bits", "99999999999", {{0, 0, 0, 32767}}},
        {"empty text gives the defaults", "", {{4, 0, 9, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        // One cursor serves all asks of a row, so each ask continues where the previous one
        // stopped.
        PresetFieldCursor cursor {text.data(), nullptr};
        for (const Ask& a : c.asks)
            EXPECT_EQ(NextIntField(&cursor, a.fallback, a.lo, a.hi), a.expected);
    }
}

TEST(NextLongField, ReadsThirtyTwoBitValues)
{
    std::string text = "123456789, -70000, 5";
    PresetFieldCursor cursor {text.data(), nullptr};
    // With lo 1 above hi 0 there is no clamping, so the full value comes through.
    EXPECT_EQ(NextLongField(&cursor, 0, 1, 0), 123456789);
    EXPECT_EQ(NextLongField(&cursor, 0, -60000, 60000), -60000);
    EXPECT_EQ(NextIntField(&cursor, 0, 0, 9), 5);
    // The text is used up, so the fallback -1 is returned.
    EXPECT_EQ(NextLongField(&cursor, -1, 1, 0), -1);
}

}  // namespace
