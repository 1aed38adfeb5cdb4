// Menus as data and the commands chosen from them.
#include "user_fixture.h"

using namespace usertest;

namespace {

// Tests how menus are built, searched, edited and destroyed. The tree from MakeBar is shared by
// several tests, and destroying the bar is enough to free all of it. The exact count of live menus
// in the first test also assumes that no other menu is alive when it starts.
class MenuTest : public UserTest {
protected:
    // "&File" (Open 10, separator, Exit 11), "Filter" > "Zeltramor" > (Glass 2.0/16... 20, Swirl 21).
    HMENU MakeBar()
    {
        // Creates four menus in all: the bar, "File", "Filter" and the nested pop-up. Only the bar
        // is returned, because the others are reached and destroyed through it.
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 10, "&Open...");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING, 11, "E&xit");
        HMENU filter = CreatePopupMenu();
        HMENU z = CreatePopupMenu();
        AppendMenu(z, MF_STRING, 20, "Glass 2.0/16...");
        AppendMenu(z, MF_STRING | MF_GRAYED, 21, "Swirl");
        // With MF_POPUP the third argument carries a submenu handle instead of a command id. From
        // here on the nested menu belongs to its parent and must not be destroyed on its own.
        AppendMenu(filter, MF_POPUP, z, "Zeltramor");
        AppendMenu(bar, MF_POPUP, file, "&File");
        AppendMenu(bar, MF_POPUP, filter, "Filter");
        return bar;
    }
};

TEST_F(MenuTest, ReadingItemsByPositionAndCommand)
{
    HMENU bar = MakeBar();
    EXPECT_EQ(ZtTestLiveMenuCount(), 4);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    char text[48];
    // The result counts characters without the terminator, and the ampersand counts as one of
    // them.
    EXPECT_EQ(GetMenuString(bar, 0, text, sizeof text, MF_BYPOSITION), 5);
    EXPECT_STREQ(text, "&File");
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    // The separator takes up position 1, so "E&xit" stands at position 2.
    EXPECT_EQ(GetMenuItemID(file, 2), 11);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a pop-up
    EXPECT_EQ(GetSubMenu(file, 0), 0);
    // By command the search goes through the submenus.
    EXPECT_EQ(GetMenuString(bar, 20, text, sizeof text, MF_BYCOMMAND), 15);
    EXPECT_STREQ(text, "Glass 2.0/16...");
    EXPECT_EQ(GetMenuState(bar, 21, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    // A missing item gives all bits set, because 0 is already the valid state of a plain enabled
    // item.
    EXPECT_EQ(GetMenuState(bar, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) >> 8, 1u);  // a pop-up: its item count
    // The bar has positions 0 and 1 only, so position 5 copies nothing and reports length 0.
    EXPECT_EQ(GetMenuString(bar, 5, text, sizeof text, MF_BYPOSITION), 0);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(ZtTestLiveMenuCount(), 0);  // submenus went with it
    EXPECT_FALSE(DestroyMenu(bar));
    // -1 tells a dead handle from a live menu without items, which would give 0.
    EXPECT_EQ(GetMenuItemCount(bar), -1);
}

// Each round sets new flags on item 20 and checks two things: the returned old state and the
// stored new one. Greying must not imply disabling, nor the other way round.
TEST_F(MenuTest, GreyedAndDisabledAreSeparateBits)
{
    HMENU bar = MakeBar();
    struct Case {
        UINT flags;
        UINT state;
    } cases[] = {{MF_GRAYED, MF_GRAYED},
                 {MF_DISABLED, MF_DISABLED},
                 {MF_GRAYED | MF_DISABLED, MF_GRAYED | MF_DISABLED},
                 {MF_ENABLED, 0}};
    // Item 20 was appended with plain MF_STRING, so its first old state is 0.
    UINT previous = 0;
    for (const Case& c : cases) {
        // The new bits replace the old ones and are not added to them. In the second round the
        // call returns MF_GRAYED and leaves MF_DISABLED alone; in the last it returns both bits
        // and leaves 0.
        EXPECT_EQ(EnableMenuItem(bar, 20, MF_BYCOMMAND | c.flags), previous);
        EXPECT_EQ(GetMenuState(bar, 20, MF_BYCOMMAND), c.state);
        previous = c.state;
    }
    EXPECT_EQ(EnableMenuItem(bar, 77, MF_BYCOMMAND), static_cast<UINT>(-1));
    DestroyMenu(bar);
}

TEST_F(MenuTest, WindowMenuBarsCommandsAndDestruction)
{
    HWND w = CreateWindow("Recorder", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, kModule,
                          nullptr);
    // Measured before SetMenu, since the test looks at how much client height the bar takes away.
    RECT before;
    GetClientRect(w, &before);
    HMENU bar = MakeBar();
    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    RECT after;
    GetClientRect(w, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    ZtTestPumpUntilIdle();
    // Creation and SetMenu may have logged messages of their own; dropping them leaves only what
    // the menu commands cause.
    Log().clear();
    EXPECT_TRUE(ZtTestMenuCommand(w, 20));
    EXPECT_FALSE(ZtTestMenuCommand(w, 21));  // greyed
    EXPECT_FALSE(ZtTestMenuCommand(w, 99));
    ZtTestPumpUntilIdle();
    std::vector<Logged> commands;
    for (const Logged& l : Log())
        if (l.message == WM_COMMAND)
            commands.push_back(l);
    // Three commands were tried, but the greyed 21 and the unknown 99 must not reach the window at
    // all.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 20);
    // A zero lParam marks a command from a menu; a control would put its window handle there.
    EXPECT_EQ(commands[0].lParam, 0);
    DestroyWindow(w);  // takes its menu bar along
    EXPECT_EQ(ZtTestLiveMenuCount(), 0);
}

TEST_F(MenuTest, EditingMenusAndRefusingLoops)
{
    HMENU m = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "One");
    AppendMenu(m, MF_STRING, 3, "Three");
    // Inserting at position 1 pushes "Three" to position 2, giving ids 1, 2, 3.
    EXPECT_TRUE(InsertMenu(m, 1, MF_BYPOSITION | MF_STRING, 2, "Two"));
    EXPECT_EQ(GetMenuItemID(m, 1), 2);
    // The item is found by its old id 3 and gets id 30 in the same place, so position 2 now
    // answers 30.
    EXPECT_TRUE(ModifyMenu(m, 3, MF_BYCOMMAND | MF_STRING, 30, "Thirty"));
    EXPECT_EQ(GetMenuItemID(m, 2), 30);
    EXPECT_TRUE(AppendMenu(m, MF_POPUP, sub, "Sub"));
    // Searches by command and destruction both walk down the submenus, so a cycle would give them
    // no end.
    EXPECT_FALSE(AppendMenu(sub, MF_POPUP, m, "Loop"));  // a menu never contains itself
    EXPECT_FALSE(AppendMenu(m, MF_POPUP, 0x7777, "Bogus"));
    EXPECT_TRUE(DeleteMenu(m, 1, MF_BYCOMMAND));
    // Four items less "One" leaves "Two", "Thirty" and "Sub", which moves the submenu to position
    // 2 for the next deletion.
    EXPECT_EQ(GetMenuItemCount(m), 3);
    EXPECT_TRUE(DeleteMenu(m, 2, MF_BYPOSITION));  // destroys the submenu
    EXPECT_FALSE(IsMenu(sub));
    // The return value is the check state before the call, so the new mark only shows in the state
    // read afterwards.
    EXPECT_EQ(CheckMenuItem(m, 2, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(m, 2, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    DestroyMenu(m);
}

TEST_F(MenuTest, TemplatesBuildMenus)
{
    // "&File" pop-up with "&New" (100), a separator, and "E&xit" (101), marked last.
    std::vector<WORD> tmpl {0, 0};
    // Appends a string as the template stores it: one WORD per character, then a zero WORD.
    auto text = [&tmpl](const char* t) {
        for (; *t; ++t)
            tmpl.push_back(static_cast<WORD>(*t));
        tmpl.push_back(0);
    };
    // A pop-up entry has no id word; its text follows the flags at once and its own items come
    // after that. MF_END here closes the bar's level.
    tmpl.push_back(MF_POPUP | MF_END);
    text("&File");
    tmpl.push_back(0);
    tmpl.push_back(100);
    text("&New");
    // Zero flags with a zero id describe the separator, which the loaded menu reports as
    // MF_SEPARATOR.
    tmpl.push_back(0);
    tmpl.push_back(0);
    text("");
    // This MF_END closes the pop-up's level. As "&File" was already the last entry of the bar, the
    // whole template ends with this item.
    tmpl.push_back(MF_END);
    tmpl.push_back(101);
    text("E&xit");
    // The pointer is taken only after the last push_back, since growing the vector can move its
    // data.
    HMENU m = LoadMenuIndirect(tmpl.data());
    ASSERT_TRUE(m);
    EXPECT_EQ(GetMenuItemCount(m), 1);
    HMENU file = GetSubMenu(m, 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(file, 2), 101);
    DestroyMenu(m);
}

}  // namespace
