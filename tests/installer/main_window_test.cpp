// The main window: the texture, the logo scaled to the client area, the title font fixed at the
// first paint, the logo resource read strictly.
#include <windows.h>

#include "installer/setup/control_classes.h"
#include "installer/setup/main_window.h"
#include "setup_test_util.h"
#include "zt/display.h"
#include "zt/test_driver.h"

namespace {

using setuptest::SetupTest;

class MainWindowTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        ASSERT_TRUE(RegisterSetupClass(moduleInstance));
        ASSERT_TRUE(InitSetupWindow(moduleInstance, SW_SHOWNORMAL));
        window = FindWindow(kSetupClassName, nullptr);
        ASSERT_NE(window, 0);
        // The installation is not started here: its message is taken off the queue.
        MSG msg;
        PeekMessage(&msg, window, SetupStartMessage(), SetupStartMessage(), PM_REMOVE);
    }
    void TearDown() override
    {
        if (IsWindow(window))
            DestroyWindow(window);
        // The quit message the window left behind is taken; the rest is dispatched.
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && msg.message != WM_QUIT; ++i)
            DispatchMessage(&msg);
        UnregisterClass(kSetupClassName, moduleInstance);
        SetupTest::TearDown();
    }
    // Makes the client area w by h and paints it.
    void ClientSize(int w, int h)
    {
        RECT r {0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        MoveWindow(window, 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
        UpdateWindow(window);
    }
    int TitleHeight()
    {
        LOGFONT lf {};
        GetObject(SetupTitleFont(), sizeof lf, &lf);
        return -lf.lfHeight;
    }

    HWND window = 0;
};

TEST_F(MainWindowTest, TheWindowCoversTheScreenWithItsControlClasses)
{
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, ZtScreenWidth());
    EXPECT_EQ(r.bottom - r.top, ZtScreenHeight());
    EXPECT_EQ(controlClassCount, 1);
    DestroyWindow(window);
    EXPECT_EQ(controlClassCount, 0) << "the classes go with the window";
}

TEST_F(MainWindowTest, TheTitleFontKeepsTheHeightOfTheFirstPaint)
{
    ClientSize(640, 480);
    ASSERT_NE(SetupTitleFont(), 0);
    const int first = TitleHeight();
    ClientSize(800, 600);
    EXPECT_EQ(TitleHeight(), first);
}

TEST_F(MainWindowTest, TheLogoFillsTheClientAreaLessATwentiethEachSide)
{
    ClientSize(640, 480);
    POINT origin {0, 0};
    ClientToScreen(window, &origin);
    // The logo's gold is found inside (32, 24)-(608, 456) and nowhere in the margins.
    auto gold = [&](int x, int y) {
        const std::uint32_t p = ZtScreenPixel(origin.x + x, origin.y + y);
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        return r > 200 && g > 150 && b < 90;
    };
    int inside = 0, margin = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool in = x >= 32 && x < 608 && y >= 24 && y < 456;
            if (gold(x, y))
                ++(in ? inside : margin);
        }
    EXPECT_GT(inside, 5000);
    EXPECT_EQ(margin, 0);
}

TEST_F(MainWindowTest, ALogoResourceThatIsNotAPlaceableMetafileGivesNoLogo)
{
    const HMETAFILE logo = LoadLogoMetafile(moduleInstance, "ZeltraLogo");
    EXPECT_NE(logo, 0);
    DeleteMetaFile(logo);
    EXPECT_EQ(LoadLogoMetafile(moduleInstance, "NoSuchLogo"), 0);
    EXPECT_EQ(LoadLogoMetafile(moduleInstance, "BLUETEX"), 0) << "a bitmap is no metafile";
}

}  // namespace
