// Cursors, icons and menus loaded from the program's own resources.
#include "user_fixture.h"

using namespace usertest;

namespace {

// Loads cursors, icons and menus from the resources linked into the test program itself, so the
// tests depend on the names, ids and pixels defined there.
class ResourceTest : public UserTest {
protected:
    HINSTANCE self_ = GetModuleHandle(nullptr);
};

TEST_F(ResourceTest, CursorsLoadByNameWithoutCaseAndKeepOneHandle)
{
    HCURSOR hand = LoadCursor(self_, "hand");
    ASSERT_NE(hand, 0);
    EXPECT_EQ(LoadCursor(self_, "HAND"), hand);
    EXPECT_NE(hand, LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(LoadCursor(self_, "NoSuchCursor"), 0);
    EXPECT_EQ(LoadCursor(self_, "SQUARE"), 0);  // an icon, not a cursor
    // SetCursor returns the cursor before it; 0 shows that none was set yet.
    EXPECT_EQ(SetCursor(hand), 0);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_FALSE(DestroyCursor(hand));  // destroyed twice: refused
    // Destroying the current cursor also clears it, so no dead handle stays in use.
    EXPECT_EQ(GetCursor(), 0);
}

TEST_F(ResourceTest, IconsDrawTheirColoursInsideTheirMask)
{
    HICON icon = LoadIcon(self_, "Square");
    ASSERT_NE(icon, 0);
    HWND w = Top("Recorder", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64);
    ZtTestPumpUntilIdle();
    // The colour before drawing is kept for comparison, so the check of masked pixels does not
    // depend on the window's background.
    std::uint32_t before = ZtScreenPixel(2, 2);
    HDC dc = GetDC(w);
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    ReleaseDC(w, dc);
    EXPECT_EQ(ZtScreenPixel(8, 8), 0xFF0000u);
    EXPECT_EQ(ZtScreenPixel(23, 23), 0xFF0000u);
    // Pixel 23 is still red and 24 is not, which pins the far edge of the square exactly.
    EXPECT_EQ(ZtScreenPixel(24, 24), before);
    EXPECT_EQ(ZtScreenPixel(2, 2), before);
    EXPECT_TRUE(DestroyIcon(icon));
    DestroyWindow(w);
}

TEST_F(ResourceTest, MenuTemplatesAndClassMenus)
{
    HMENU m = LoadMenu(self_, "mainmenu");
    ASSERT_NE(m, 0);
    EXPECT_EQ(GetMenuItemCount(m), 2);
    EXPECT_EQ(GetMenuItemID(m, 1), 200);
    HMENU file = GetSubMenu(m, 0);
    ASSERT_NE(file, 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    // The search starts at the bar, whose own items are the pop-up and 200, so 101 is found in the
    // submenu.
    EXPECT_EQ(GetMenuState(m, 101, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    char text[32];
    GetMenuString(m, 100, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Open...");
    DestroyMenu(m);
    EXPECT_EQ(LoadMenu(self_, "Missing"), 0);

    WNDCLASS wc {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = self_;
    wc.lpszMenuName = "MainMenu";
    wc.lpszClassName = "WithMenu";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindow("WithMenu", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, self_, nullptr);
    // CreateWindow was given no menu, so this one comes from the class.
    EXPECT_EQ(GetMenuItemCount(GetMenu(w)), 2);
    DestroyWindow(w);
    // The first menu was destroyed above, so 0 here shows that the class menu went with its
    // window.
    EXPECT_EQ(ZtTestLiveMenuCount(), 0);
    // A class can be unregistered only when no window of it is left.
    EXPECT_TRUE(UnregisterClass("WithMenu", self_));
}

}  // namespace
