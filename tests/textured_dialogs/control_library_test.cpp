// The control library's start-up and teardown in real plug-in modules: reference counted per
// module, the resource library loaded from the module's own directory and freed by the last
// release, each module with its own classes, and a clear refusal when the library is missing
// or damaged.
#include "fixture_module.h"

#include <filesystem>

namespace {

using texfix::FixturePath;
using texfix::LiveCounts;
using texfix::Module;

// Takes a count of live resources before each test and compares it afterwards, so a test that
// leaves a module, window or block behind fails even when its own checks pass. The comparison
// relies on each Module having gone out of scope by then.
class ControlLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZtTestClearMessageBoxLog();
        ZtUseVirtualClock(TRUE);
        before = LiveCounts::Now();
    }
    void TearDown() override
    {
        // Windows left open by a test that stopped early are cleared first, so they do not show up
        // as a difference in the counts.
        ZtTestResetWindows();
        texfix::ExpectSame(before, LiveCounts::Now());
    }
    // Tells whether the module itself registered the class. GetClassInfo can also find system and
    // global classes, so a hit counts only when its hInstance is this module. Callers that need
    // the class details pass wc; the others get a local one.
    static bool HasClass(const Module& m, LPCSTR name, WNDCLASS* wc = nullptr)
    {
        WNDCLASS local;
        return GetClassInfo(m.instance, name, wc ? wc : &local) &&
            (wc ? wc : &local)->hInstance == m.instance;
    }
    LiveCounts before {};
};

TEST_F(ControlLibrary, NestedAcquisitionsShareOneLoadAndTheLastReleaseUndoesIt)
{
    Module plugin(FixturePath("good/texfix.8bf"));
    ASSERT_EQ(plugin.Users(), 0);
    ASSERT_EQ(plugin.Acquire(), 1);
    HINSTANCE library = plugin.ResourceInstance();
    // By the 16-bit Windows convention, LoadLibrary results below 32 are error codes, not handles.
    ASSERT_GE(library, 32);
    // The copy beside the plug-in, not one found elsewhere.
    EXPECT_EQ(std::filesystem::path(ZtModuleHostPath(library)),
              std::filesystem::canonical(FixturePath("good/zmcomn16.dll")));
    EXPECT_NE(plugin.Manager(), nullptr);
    EXPECT_TRUE(HasClass(plugin, "VornelleTexDlg"));
    // Class names are matched without regard to case, so the lower-case spelling finds the same
    // class.
    EXPECT_TRUE(HasClass(plugin, "vornelleshadbutt"));

    EXPECT_EQ(plugin.Acquire(), 1);
    EXPECT_EQ(plugin.Users(), 2);
    EXPECT_EQ(plugin.ResourceInstance(), library);
    EXPECT_EQ(GetModuleUsage(library), 1) << "a nested acquisition loads nothing";

    // The count goes from 2 to 1 here, so the library and the classes stay.
    EXPECT_EQ(plugin.Release(), 1);
    EXPECT_EQ(GetModuleUsage(library), 1);
    EXPECT_TRUE(HasClass(plugin, "VornelleTexDlg"));

    EXPECT_EQ(plugin.Release(), 1);
    EXPECT_EQ(plugin.Users(), 0);
    EXPECT_EQ(GetModuleUsage(library), 0) << "the last release frees the library";
    EXPECT_EQ(plugin.ResourceInstance(), 0);
    EXPECT_EQ(plugin.Manager(), nullptr);
    // The classes have to go with the library, or the names would still lead to window procedures
    // whose resources are freed.
    EXPECT_FALSE(HasClass(plugin, "VornelleTexDlg"));
    EXPECT_FALSE(HasClass(plugin, "VornelleShadButt"));
}

TEST_F(ControlLibrary, TwoPluginsEachUseTheirOwnClassesAndShareTheLibrary)
{
    // Both modules sit in one directory and so find the same library file. It is loaded once with
    // a usage of 2, one for each plug-in.
    Module first(FixturePath("good/texfix.8bf")), second(FixturePath("good/texfix2.8bf"));
    ASSERT_NE(first.instance, second.instance);
    ASSERT_EQ(first.Acquire(), 1);
    ASSERT_EQ(second.Acquire(), 1);
    HINSTANCE library = first.ResourceInstance();
    EXPECT_EQ(second.ResourceInstance(), library);
    EXPECT_EQ(GetModuleUsage(library), 2);
    EXPECT_NE(first.Manager(), second.Manager());

    WNDCLASS a {}, b {};
    ASSERT_TRUE(HasClass(first, "VornelleShadButt", &a));
    ASSERT_TRUE(HasClass(second, "VornelleShadButt", &b));
    // Both plug-ins register the same class name, and only the module handle keeps the two apart.
    // Each must lead to the procedure in its own module.
    EXPECT_EQ(a.lpfnWndProc, first.ControlProc());
    EXPECT_EQ(b.lpfnWndProc, second.ControlProc());
    EXPECT_NE(a.lpfnWndProc, b.lpfnWndProc);

    // The second plug-in's dialog outlives the first plug-in's library.
    HWND dialog = second.OpenDialog("TexTest");
    ASSERT_NE(dialog, 0);
    HWND ok = GetDlgItem(dialog, IDOK);
    ASSERT_NE(ok, 0);
    // The button was created from the second plug-in's class, although the first had registered
    // the same name earlier.
    EXPECT_EQ(GetWindowLongPtr(ok, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(second.ControlProc()));
    // Usage falls from 2 to 1, so the library stays loaded for the open dialog while the first
    // plug-in's classes go.
    EXPECT_EQ(first.Release(), 1);
    EXPECT_EQ(GetModuleUsage(library), 1);
    EXPECT_FALSE(HasClass(first, "VornelleShadButt"));
    InvalidateRect(dialog, nullptr, TRUE);
    texfix::Pump(dialog);
    // Its OK button still presses and clicks (the fixture's dialog closes on OK).
    RECT r;
    GetWindowRect(ok, &r);
    // The click is given in screen coordinates, which is what GetWindowRect returns, and lands in
    // the middle of the button.
    ZtTestClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, ZT_BUTTON_LEFT);
    texfix::Pump(dialog);
    ASSERT_EQ(second.Commands().size(), 1u);
    EXPECT_EQ(second.Commands()[0].id, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    // The dialog has closed by now, so this release finds no open controls and brings the usage to
    // 0.
    EXPECT_EQ(second.Release(), 1);
    EXPECT_EQ(GetModuleUsage(library), 0);
}

struct BrokenCase {
    const char* dir;
    const char* why;
};

class BrokenLibrary : public ControlLibrary, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLibrary, IsRefusedWithTheBoxNamingThePathEveryTime)
{
    Module plugin(FixturePath(std::string(GetParam().dir) + "/texfix.8bf"));
    // The box shows the path in DOS form, so the expected text is converted from the host path
    // first.
    const std::string tried = ZtHostPathToDos(FixturePath(std::string(GetParam().dir) + "/zmcomn16.dll"));
    // The second round shows that a refusal is not remembered: once the count is back at 0,
    // Acquire tries the load again and shows another box.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(plugin.Acquire(), 0);
        // A caller must pair even a failed Acquire with a Release. In each round the count runs 1,
        // 2, 1, 0.
        EXPECT_EQ(plugin.Users(), 1) << "the failed acquisition still counts";
        EXPECT_EQ(plugin.ResourceInstance(), 0);
        EXPECT_EQ(plugin.Manager(), nullptr);
        EXPECT_FALSE(HasClass(plugin, "VornelleTexDlg"));
        ASSERT_EQ(ZtTestMessageBoxCount(), attempt);
        char caption[64], text[1024];
        UINT type = 0;
        int answer = 0;
        // Entries are numbered from 0, so attempt - 1 is the box this round has just added.
        ASSERT_TRUE(
            ZtTestMessageBoxEntry(attempt - 1, caption, sizeof caption, text, sizeof text, &type, &answer));
        EXPECT_STREQ(caption, "Cannot load DLL");
        EXPECT_STRCASEEQ(text, tried.c_str());
        EXPECT_EQ(type, UINT {MB_ICONSTOP | MB_OK});
        // A nested acquisition only counts; the releases touch nothing and end at 0.
        EXPECT_EQ(plugin.Acquire(), 1);
        EXPECT_EQ(plugin.Release(), 1);
        EXPECT_EQ(plugin.Release(), 1);
        EXPECT_EQ(plugin.Users(), 0);
        // The nested acquisition did not retry the load, so no further box appeared.
        EXPECT_EQ(ZtTestMessageBoxCount(), attempt);
    }
}

// The directory also serves as the test name, so it must keep to letters, digits and underscores,
// as gtest requires.
INSTANTIATE_TEST_SUITE_P(Libraries, BrokenLibrary,
                         ::testing::Values(BrokenCase {"missing", "no file"},
                                           BrokenCase {"damaged", "not a module"},
                                           BrokenCase {"truncated", "cut short"}),
                         [](const auto& info) { return std::string(info.param.dir); });

TEST_F(ControlLibrary, AnUnbalancedReleaseNeverDrivesTheCountBelowZero)
{
    Module plugin(FixturePath("good/texfix.8bf"));
    // A release at 0 still returns 1 but must leave the count alone. At -1 the next Acquire would
    // only bring it back to 0, and the first user could no longer be told from a nested one.
    EXPECT_EQ(plugin.Release(), 1);
    EXPECT_EQ(plugin.Users(), 0);
    ASSERT_EQ(plugin.Acquire(), 1);
    EXPECT_NE(plugin.ResourceInstance(), 0);
    EXPECT_EQ(plugin.Release(), 1);
    EXPECT_EQ(plugin.ResourceInstance(), 0) << "one acquisition, one release: torn down";
}

TEST_F(ControlLibrary, ControlsStillOpenAtTheLastReleaseAreDestroyedFirst)
{
    Module plugin(FixturePath("good/texfix.8bf"));
    ASSERT_EQ(plugin.Acquire(), 1);
    HWND dialog = plugin.OpenDialog("TexTest");
    ASSERT_NE(dialog, 0);
    ASSERT_NE(GetDlgItem(dialog, IDOK), 0);
    // The dialog is still open here, so the release has to take down live windows before it frees
    // what they use.
    EXPECT_EQ(plugin.Release(), 1);
    // The controls went while their manager was there; the dialog gave back its procedure.
    EXPECT_EQ(GetDlgItem(dialog, IDOK), 0);
    EXPECT_EQ(GetDlgItem(dialog, IDCANCEL), 0);
    EXPECT_EQ(GetProp(dialog, "VNTexDlg"), 0);
    EXPECT_EQ(GetProp(dialog, "DIBTexPtr"), 0);
    // A dialog still pointing at the texture procedure would run it after its texture is gone. The
    // repaint below sends messages through whatever procedure is left.
    EXPECT_NE(GetWindowLongPtr(dialog, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(plugin.TextureProc()));
    InvalidateRect(dialog, nullptr, TRUE);
    texfix::Pump(dialog);
    DestroyWindow(dialog);
}

// The module's file name is read whole: a directory name far longer than the original's
// 150-byte buffer still finds the library beside the module.
TEST_F(ControlLibrary, ALongModulePathFindsTheLibraryBesideIt)
{
    namespace fs = std::filesystem;
    // The two directory names alone add 220 characters, which puts the path well past 150 bytes.
    fs::path dir = fs::path(FixturePath("long")) / std::string(120, 'd') / std::string(100, 'e');
    fs::create_directories(dir);
    fs::copy_file(FixturePath("good/texfix.8bf"), dir / "texfix.8bf", fs::copy_options::overwrite_existing);
    fs::copy_file(FixturePath("good/zmcomn16.dll"), dir / "zmcomn16.dll",
                  fs::copy_options::overwrite_existing);
    {
        // The inner scope ends the module's life before its directory is deleted.
        Module plugin((dir / "texfix.8bf").string());
        ASSERT_EQ(plugin.Acquire(), 1);
        // The loaded path is compared with the canonical one, so links or relative parts in the
        // fixture path make no difference.
        EXPECT_EQ(fs::path(ZtModuleHostPath(plugin.ResourceInstance())), fs::canonical(dir / "zmcomn16.dll"));
        EXPECT_EQ(ZtTestMessageBoxCount(), 0);
        EXPECT_EQ(plugin.Release(), 1);
    }
    fs::remove_all(FixturePath("long"));
}

}  // namespace
