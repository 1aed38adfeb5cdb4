// A window's place kept in the settings file: stored as "left, top", restored keeping its size,
// and a stored value a person or another screen left behind never puts the window out of reach.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "ui/dialog/settings_file.h"
#include "window_pos.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace {

constexpr char kSection[] = "Glass 2.0";
// With this size the farthest place that is still wholly visible is left 640 - 120 = 520, top 480
// - 90 = 390.
constexpr int kWidth = 120, kHeight = 90;  // on the 640 by 480 test screen

class WindowPlace : public ::testing::Test {
protected:
    // The directory is named after the test and emptied first, so settings from another test or an
    // earlier run cannot be read. The window count is taken before the window is made, so that
    // TearDown can expect the same number again.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string dir = std::string(ZT_SCRATCH) + "/" + info->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ZtSetWindowsDirectory(dir.c_str());
        windowsBefore = ZtTestLiveWindowCount();
        window =
            CreateWindow("STATIC", "place", WS_POPUP | WS_VISIBLE, 50, 60, kWidth, kHeight, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0);
    }
    // The count is checked after the window is destroyed but before the reset, so the reset cannot
    // affect the result.
    void TearDown() override
    {
        DestroyWindow(window);
        EXPECT_EQ(ZtTestLiveWindowCount(), windowsBefore);
        ZtTestResetWindows();
    }
    RECT Place() const
    {
        RECT r {};
        GetWindowRect(window, &r);
        return r;
    }
    HWND window = 0;
    int windowsBefore = 0;
};

TEST_F(WindowPlace, StoredPlaceComesBackWithTheSizeKept)
{
    MoveWindow(window, 210, 140, kWidth, kHeight, TRUE);
    EXPECT_EQ(SaveWindowPos(window, kSection, kLightPosKey), 1);
    EXPECT_EQ(ReadSetting(kSection, kLightPosKey, "missing"), "210, 140");
    // Moves away from the stored place, so the checks below pass only if the restore really moved
    // the window.
    MoveWindow(window, 5, 5, kWidth, kHeight, TRUE);
    EXPECT_EQ(RestoreWindowPos(window, kSection, kLightPosKey), 1);
    const RECT r = Place();
    EXPECT_EQ(r.left, 210);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.right - r.left, kWidth);
    EXPECT_EQ(r.bottom - r.top, kHeight);
}

struct StoredCase {
    const char* what;
    const char* stored;  // null: no key at all
    int left, top;       // where the window (at 50, 60) ends up
};

// The left value is read first. If it is unreadable the window stays put, even when a good top
// follows ("x, 200"); if only the top is missing or unreadable, the left is used and the top stays
// at 60. Numbers are then clamped to the screen: "600, 450" becomes 520, 390.
const StoredCase kStored[] = {
    {"no key", nullptr, 50, 60},
    {"empty", "", 50, 60},
    {"plain", "300, 200", 300, 200},
    {"no blank", "300,200", 300, 200},
    {"left only", "300", 300, 60},
    {"top unreadable", "300, north", 300, 60},
    {"left unreadable", "x, 200", 50, 60},
    {"no comma", "300 200", 300, 60},
    {"off the left and top", "-500, -40", 0, 0},
    {"off the right and bottom", "9999, 9999", 640 - kWidth, 480 - kHeight},
    {"huge numbers", "-99999999999999999999, 99999999999999999999", 0, 480 - kHeight},
    {"partly off", "600, 450", 640 - kWidth, 480 - kHeight},
};

TEST_F(WindowPlace, StoredValuesOfAnyKindKeepTheWindowOnTheScreen)
{
    for (const StoredCase& c : kStored) {
        SCOPED_TRACE(c.what);
        // The window's present place fills in for unreadable values, so it must be put back to 50,
        // 60 before the next case.
        MoveWindow(window, 50, 60, kWidth, kHeight, TRUE);
        // Null stands for a key that is absent, which differs from a key holding an empty text.
        if (c.stored)
            WriteSetting(kSection, kLightPosKey, c.stored);
        else
            DeleteSetting(kSection, kLightPosKey);
        // The result is 1 even when nothing was stored or nothing could be read.
        EXPECT_EQ(RestoreWindowPos(window, kSection, kLightPosKey), 1);
        const RECT r = Place();
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.right - r.left, kWidth);
        EXPECT_EQ(r.bottom - r.top, kHeight);
    }
}

TEST_F(WindowPlace, AnOverLongValueIsReadFromItsStartOnly)
{
    // The two numbers fill the first 8 characters, so cutting the value short loses only blanks
    // and the junk.
    std::string stored = "310, 220";
    stored += std::string(5000, ' ') + "junk";
    WriteSetting(kSection, kLightPosKey, stored.c_str());
    RestoreWindowPos(window, kSection, kLightPosKey);
    EXPECT_EQ(Place().left, 310);
    EXPECT_EQ(Place().top, 220);
    // Past the 127 characters that are read, nothing counts: the comma is never seen.
    WriteSetting(kSection, kLightPosKey, (std::string(130, '1') + ", 300").c_str());
    // What is read is a row of ones, far above the int range, so the left is clamped to 520. The
    // top keeps the 220 of the restore above.
    RestoreWindowPos(window, kSection, kLightPosKey);
    EXPECT_EQ(Place().left, 640 - kWidth);
    EXPECT_EQ(Place().top, 220);
}

}  // namespace
