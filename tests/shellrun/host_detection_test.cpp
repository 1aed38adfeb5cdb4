// Host detection by window class and settings-file patch, and the commands posted per host kind.
#include "shellrun_fixture.h"

#include <string>
#include <vector>

namespace {

using HostDetection = ShellRunTest;

TEST_F(HostDetection, ClassTableComparesWithoutCase)
{
    struct Case {
        const char* className;
        int16_t kind;
    };
    // The whole name has to match: a trailing space, a shortened "PP" and a lengthened "PP45" all
    // give -1, as does an empty name.
    const Case cases[] = {
        {"Photoshop", 0},     {"PHOTOSHOP", 0},
        {"photoshop", 0},     {"PP4", 2},
        {"pp4", 2},           {"MatisseMDIFrame", 1},
        {"CPPMainWindow", 3}, {"cppMAINwindow", 3},
        {"PP5", 4},           {"ZMIMainWndClass", 5},
        {"Photoshop ", -1},   {"PP", -1},
        {"PP45", -1},         {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostKindOfClass(c.className), c.kind) << c.className;
    }
}

// With two hosts' windows open, the one that holds the focus is the host, wherever the other
// lies in the window order: the walk up from the focus comes before any enumeration.
TEST_F(HostDetection, FindsTheHostFromTheFocusUpwardBeforeAnyOther)
{
    // Both creation orders are tried, so that finding the right host cannot be an accident of
    // which window was made first.
    for (bool focusedMadeFirst : {true, false}) {
        SCOPED_TRACE(focusedMadeFirst ? "focused host made first" : "focused host made last");
        ZtTestResetWindows();
        ForgetHost();
        HWND other = focusedMadeFirst ? 0 : MakeHostWindow("MatisseMDIFrame", {});
        HWND host = MakeHostWindow("pp5", {});
        if (focusedMadeFirst)
            other = MakeHostWindow("MatisseMDIFrame", {});
        // The focus goes to a plain child whose own class is no host's, so the search has to climb
        // to the parent to find kind 4.
        HWND child = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host, 0, 0, nullptr);
        ASSERT_NE(child, 0);
        ASSERT_NE(other, 0);
        SetFocus(child);
        ASSERT_EQ(GetFocus(), child);
        // The other host's window above it, so that an enumeration would meet it first.
        SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // These checks guard the setup: the wrong host must really be first in the window order
        // and the focus must have survived the reordering, or the test would prove nothing about
        // which search comes first.
        ASSERT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), other);
        ASSERT_EQ(GetFocus(), child);
        EXPECT_EQ(GetHostKind(), 4);
        EXPECT_EQ(GetHostWindow(), host);
        EXPECT_TRUE(IsHostKind(4));
    }
}

TEST_F(HostDetection, EnumeratesTopLevelWindowsWithoutAFocusedHost)
{
    MakeHostWindow("MatisseMDIFrame", {});
    HWND tool = MakeHostWindow("SomeToolWindow", {});
    // The focused window belongs to no known class, so the walk upward finds nothing and the
    // enumeration has to supply kind 1.
    SetFocus(tool);
    EXPECT_EQ(DetectHost(), 1);
}

TEST_F(HostDetection, StaysUnknownAndLooksAgainAtEveryTest)
{
    HWND tool = MakeHostWindow("SomeToolWindow", {});
    SetFocus(tool);
    EXPECT_EQ(GetHostKind(), kHostKindUnknown);
    EXPECT_EQ(GetHostWindow(), 0);
    EXPECT_FALSE(IsHostKind(kHostKindUnknown + 1));
    HWND host = MakeHostWindow("ZMIMainWndClass", {});
    // ForgetHost is not called in between: a failed search is not remembered, so the test for a
    // kind searches again and finds the window that has just appeared.
    EXPECT_TRUE(IsHostKind(5));
    EXPECT_EQ(GetHostWindow(), host);
    // Once found, the kind is kept even when the window goes away.
    DestroyWindow(host);
    EXPECT_TRUE(IsHostKind(5));
}

TEST_F(HostDetection, PatchSectionNamesUnknownClasses)
{
    struct Case {
        const char* settings;
        int16_t kind;
    };
    // The key is the window class and the value its kind, both section and key being matched
    // without case. The values 7 and 12 are accepted, but 5, a built-in kind, leaves the class
    // unknown, and so does an entry for some other class.
    const Case cases[] = {
        {"[Vornelle patch]\nPaintHostPatch=7\n", 7},
        {"[vornelle PATCH]\npainthostpatch=12\n", 12},
        {"[Vornelle patch]\nPaintHostPatch=5\n", kHostKindUnknown},
        {"[Vornelle patch]\nOtherClass=9\n", kHostKindUnknown},
        {"", kHostKindUnknown},
    };
    for (const Case& c : cases) {
        ZtTestResetWindows();
        ForgetHost();
        // Written before the window is made and the host looked for, so that detection can already
        // see the patch.
        WriteSettingsFile(c.settings);
        HWND host = MakeHostWindow("PaintHostPatch", {});
        EXPECT_EQ(DetectHost(), c.kind) << c.settings;
        // The window handle goes with the kind: when the kind stays unknown, no window may be
        // reported either.
        EXPECT_EQ(GetHostWindow(), c.kind == kHostKindUnknown ? 0 : host) << c.settings;
    }
}

TEST_F(HostDetection, MenuTextMatchesIsAPrefixTestIgnoringMarksAndCase)
{
    struct Case {
        const char* pattern;
        const char* text;
        int matches;
    };
    // The pattern has to be a prefix of the text, never the other way round, so "Remove mask" does
    // not match "&Remove". Ampersands and full stops are skipped on both sides, which makes
    // "D.at&ei" equal to "DATEI". An empty pattern matches any text, even an empty one.
    const Case cases[] = {
        {"Glass 2.0", "Glass 2.0/16...", 1},
        {"Remove", "Remove mask", 1},
        {"Remove mask", "&Remove", 0},
        {"none", "&None", 1},
        {"&Datei", "datei", 1},
        {"D.at&ei", "DATEI", 1},
        {"", "anything", 1},
        {"", "", 1},
        {"x", "", 0},
        {"Filter", "Fi&lter", 1},
        {"Filters", "Filter", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuTextMatches(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
    }
}

// The commands each built-in host kind posts for deselect, re-run and undo mask.
TEST_F(HostDetection, BuiltInMenuPathsPostEachKindsCommands)
{
    struct Case {
        const char* className;
        int16_t kind;
        std::vector<UINT> select;
        std::vector<UINT> rerun;
        std::vector<UINT> undo;
    };
    // An empty list means that the call must post nothing although the window has the full set of
    // menus. Kind 1 has no path for any of the three commands, and only kind 4 has one for undoing
    // the mask.
    const Case cases[] = {
        {"Photoshop", 0, {kCmdSelectNone}, {kCmdFilterRerun}, {}},
        {"MatisseMDIFrame", 1, {}, {}, {}},
        {"PP4", 2, {kCmdMaskRemove}, {kCmdImageRerun}, {}},
        {"CPPMainWindow", 3, {kCmdMaskRemove}, {kCmdEffectsRerun}, {}},
        {"PP5", 4, {kCmdMaskRemoveMask}, {kCmdImageRerun}, {kCmdMaskUndo}},
        {"ZMIMainWndClass", 5, {kCmdMaskRemoveMask}, {kCmdEffectsRerun}, {}},
    };
    for (const Case& c : cases) {
        ZtTestResetWindows();
        ForgetHost();
        HWND host = MakeHostWindow(c.className, FullHostMenus(kTestFilterMenuName));
        ASSERT_EQ(GetHostKind(), c.kind) << c.className;
        HostSelectNone();
        // Taking the commands after each call keeps the lists apart, so a stray command is blamed
        // on the call that posted it.
        EXPECT_EQ(TakePostedCommands(host), c.select) << c.className;
        HostRerunFilter("Shift test 2.0");
        EXPECT_EQ(TakePostedCommands(host), c.rerun) << c.className;
        HostUndoMask();
        EXPECT_EQ(TakePostedCommands(host), c.undo) << c.className;
    }
    // Kind 6 shares its class with kind 0, so only its table row can be exercised.
    ZtTestResetWindows();
    HWND host = MakeHostWindow("SomeToolWindow", FullHostMenus(kTestFilterMenuName));
    EXPECT_EQ(BuiltInMenuPath(6, "Select", false), nullptr);
    EXPECT_EQ(BuiltInMenuPath(6, "Undo_mask", false), nullptr);
    // Kind and path are handed over directly, so the window's class, which detection would not
    // recognise, plays no part.
    RunHostCommand(host, 6, "Rerun", BuiltInMenuPath(6, "Rerun", false), "Shift test 2.0");
    EXPECT_EQ(TakePostedCommands(host), std::vector<UINT> {kCmdFilterRerun});
    EXPECT_EQ(BuiltInMenuPath(7, "Rerun", false), nullptr);
}

TEST_F(HostDetection, GermanMenusOfKindZeroDeselectWithAuswahlAufheben)
{
    HWND host = MakeHostWindow("Photoshop", FullHostMenus(kTestFilterMenuName, true));
    // No patch is written here, so the built-in path itself has to cope with the German captions.
    HostSelectNone();
    EXPECT_EQ(TakePostedCommands(host), std::vector<UINT> {kCmdAuswahlAufheben});
}

TEST_F(HostDetection, DisabledItemsAreSkippedExceptByKindFour)
{
    struct Case {
        const char* className;
        UINT item;
        UINT flags;
        bool posted;
    };
    // PP5 is kind 4 and posts even when both bits are set, while PP4 obeys the disabled bit.
    const Case cases[] = {
        {"PP4", kCmdMaskRemove, MF_DISABLED, false},
        {"PP4", kCmdMaskRemove, MF_GRAYED | MF_DISABLED, false},
        {"PP4", kCmdMaskRemove, MF_GRAYED, true},  // only the disabled bit stops a command
        {"PP5", kCmdMaskRemoveMask, MF_GRAYED | MF_DISABLED, true},
    };
    for (const Case& c : cases) {
        ZtTestResetWindows();
        ForgetHost();
        std::vector<MiniMenuItem> menus = FullHostMenus(kTestFilterMenuName);
        // The flags are set in the menu description, so this has to come before the window is
        // built from it.
        SetItemFlags(menus, c.item, c.flags);
        HWND host = MakeHostWindow(c.className, menus);
        HostSelectNone();
        // Stays empty for a skipped item, so the comparison also catches a different command
        // posted in its place.
        std::vector<UINT> expected;
        if (c.posted) {
            expected.push_back(c.item);
        }
        EXPECT_EQ(TakePostedCommands(host), expected) << c.className << " flags " << c.flags;
    }
}

TEST_F(HostDetection, PatchListsReplaceTheBuiltInPaths)
{
    struct Case {
        const char* what;
        const char* settings;
        const char* className;
        std::vector<UINT> select;
        std::vector<UINT> rerun;
        std::vector<UINT> undo;
    };
    // In "123,,121" the empty piece counts as 0, and 0 is looked up by the filter's name, so the
    // plug-in menu's entry lands between the two numbered ones. Deselect passes no name, and since
    // an empty pattern matches any text, its 0 ends at the first item. An id found in no menu,
    // such as 999, is dropped without stopping the rest of the list.
    const Case cases[] = {
        {"patch kind, id 0 finds the first item of the first pop-up",
         "[Vornelle patch]\nPaintHostPatch=7\n[Vornelle patch 7]\nSelect=0\nRerun= 0\nUndo_mask=113\n",
         "PaintHostPatch",
         {kCmdFileOpen},
         {kCmdPluginsRerun},
         {kCmdMaskUndo}},
        {"patch kind without keys posts nothing",
         "[Vornelle patch]\nPaintHostPatch=8\n",
         "PaintHostPatch",
         {},
         {},
         {}},
        {"a list in order, blanks skipped, missing ids dropped, an empty piece is 0",
         "[Vornelle patch 2]\nSelect=112, 101 ,999\nRerun=123,,121\n",
         "PP4",
         {kCmdMaskRemoveMask, kCmdSelectNone},
         {kCmdEffectsRerun, kCmdPluginsRerun, kCmdFilterRerun},
         {}},
        {"a trailing empty piece is 0 as well as a leading one",
         "[Vornelle patch 2]\nSelect=112,\nRerun=,123\n",
         "PP4",
         {kCmdMaskRemoveMask, kCmdFileOpen},  // deselect has no name: 0 finds the first item
         {kCmdPluginsRerun, kCmdEffectsRerun},
         {}},
        {"undo mask of a built-in kind without one stays silent",
         "[Vornelle patch 2]\nUndo_mask=113\n",
         "PP4",
         {kCmdMaskRemove},
         {kCmdImageRerun},
         {}},
        {"undo mask of kind 4 comes from its patch",
         "[Vornelle patch 4]\nUndo_mask=101\n",
         "PP5",
         {kCmdMaskRemoveMask},
         {kCmdImageRerun},
         {kCmdSelectNone}},
        {"an empty value keeps the built-in path",
         "[Vornelle patch 2]\nSelect=\n",
         "PP4",
         {kCmdMaskRemove},
         {kCmdImageRerun},
         {}},
        {"numbers beyond 16 bits are no commands",
         "[Vornelle patch 2]\nSelect=65637,-1\n",
         "PP4",
         {},
         {kCmdImageRerun},
         {}},
    };
    // An empty value falls back to the built-in path, but a list whose numbers are all unusable
    // does not: "65637,-1" posts nothing, not the usual mask removal. 65637 is 65536 + 101, so
    // cutting it to 16 bits would wrongly post command 101, which exists in these menus.
    for (const Case& c : cases) {
        ZtTestResetWindows();
        ForgetHost();
        // The settings have to be in place before HostSelectNone, the first call here that needs
        // the host and its lists.
        WriteSettingsFile(c.settings);
        HWND host = MakeHostWindow(c.className, FullHostMenus(kTestFilterMenuName));
        HostSelectNone();
        EXPECT_EQ(TakePostedCommands(host), c.select) << c.what;
        HostRerunFilter("Shift test 2.0");
        EXPECT_EQ(TakePostedCommands(host), c.rerun) << c.what;
        // A patch cannot add this command to kind 2, which ignores its Undo_mask=113, yet it can
        // replace the one kind 4 already has. Kind 7, known only from the patch, takes 113 from
        // its list.
        HostUndoMask();
        EXPECT_EQ(TakePostedCommands(host), c.undo) << c.what;
    }
}

TEST_F(HostDetection, NothingIsPostedWithoutAHostOrAMenuBar)
{
    // The window has all the menus, so only its unknown class can be the reason that nothing is
    // posted.
    HWND tool = MakeHostWindow("SomeToolWindow", FullHostMenus(kTestFilterMenuName));
    HostSelectNone();
    HostRerunFilter("Shift test 2.0");
    HostUndoMask();
    EXPECT_TRUE(TakePostedCommands(tool).empty());

    ZtTestResetWindows();
    ForgetHost();
    // Now the class is known but there is no menu bar, so the paths have nothing to be looked up
    // in.
    HWND bare = MakeHostWindow("PP5", {});
    HostSelectNone();
    HostRerunFilter("Shift test 2.0");
    EXPECT_TRUE(TakePostedCommands(bare).empty());
    // Even a direct post with a known id stays silent, because the window has no menu that holds
    // the item.
    PostHostCommand(bare, kCmdMaskUndo);
    EXPECT_TRUE(TakePostedCommands(bare).empty());
}

TEST_F(HostDetection, TransparencyMaskCheckRefusesOnlyAGreyedItemOfKindThree)
{
    struct Case {
        const char* className;
        UINT flags;
        bool removeItem;
        int16_t answer;
    };
    // Here the greyed bit decides, whereas posting a command looks at the disabled bit:
    // MF_DISABLED alone still answers 1. A missing item also answers 1, and PP4 is not refused
    // even when the item is greyed.
    const Case cases[] = {
        {"CPPMainWindow", 0, false, 1},
        {"CPPMainWindow", MF_GRAYED, false, 0},
        {"CPPMainWindow", MF_GRAYED | MF_DISABLED, false, 0},
        {"CPPMainWindow", MF_DISABLED, false, 1},
        {"CPPMainWindow", 0, true, 1},
        {"PP4", MF_GRAYED, false, 1},
    };
    for (const Case& c : cases) {
        ZtTestResetWindows();
        ForgetHost();
        std::vector<MiniMenuItem> menus = FullHostMenus(kTestFilterMenuName);
        SetItemFlags(menus, kCmdRemoveTransparencyMask, c.flags);
        if (c.removeItem) {
            for (MiniMenuItem& m : menus) {
                // Searches the direct entries of every top-level menu, and has to run before the
                // window is made from the list.
                std::erase_if(m.submenu,
                              [](const MiniMenuItem& i) { return i.id == kCmdRemoveTransparencyMask; });
            }
        }
        MakeHostWindow(c.className, menus);
        EXPECT_EQ(CheckTransparencyMask(), c.answer) << c.className << " flags " << c.flags;
    }
}

}  // namespace
