// GetOpenFileName driven by the test driver over a temporary directory.
#include <windows.h>

#include "zt/dialog_driver.h"

#if __has_include("zt/kernel_ext.h")
#include "zt/kernel_ext.h"
#define HAVE_DRIVES 1
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Shared between Browse and its idle hook, which gets it as a bare void pointer. The hook writes
// what it saw here, and the test reads it after the box has closed.
struct Ctx {
    const char* script = nullptr;
    int calls = 0;
    HWND box = 0;
    // -1 means the hook never found a box, so it can't be mistaken for an empty list.
    int listed = -1;
};

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZtTestResetWindows();
        ZtTestClearMessageBoxLog();
        // The process ID keeps test programs that run at the same time out of each other's
        // directory; remove_all then clears what an earlier run with the same ID may have left.
        root = fs::temp_directory_path() / ("zt_commdlg_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "plugins");
        std::ofstream(root / "plugins" / "zmvitr16.8bf") << "x";
        // The one file here that "*.8bf" must leave out of the list.
        std::ofstream(root / "plugins" / "zmcomn16.dll") << "x";
        std::ofstream(root / "plugins" / "zmgran16.8bf") << "x";
#ifdef HAVE_DRIVES
        // With a mapped drive the box sees short paths such as T:\plugins, whatever the length of
        // the host's temporary path.
        ZtMapDrive('T', root.string().c_str());
        dosRoot = "T:\\";
#else
        // Without drive mapping the host path itself serves, with its slashes turned round so that
        // it can be compared with what the box returns.
        dosRoot = root.string() + "/";
        for (char& c : dosRoot)
            if (c == '/')
                c = '\\';
#endif
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before it removes its own hook, which may point at a local
        // of that test. Clearing it here keeps a later box from calling into a dead frame.
        ZtTestSetIdleHook(nullptr, nullptr);
        ZtTestResetWindows();
#ifdef HAVE_DRIVES
        // The drive goes before the directory it stands for is deleted.
        ZtMapDrive('T', nullptr);
#endif
        fs::remove_all(root);
    }

    // Runs the box with the installer's settings; `script` types into it once it is idle.
    BOOL Browse(const char* script, char* file, DWORD size, OPENFILENAME& ofn)
    {
        ofn = OPENFILENAME {};
        ofn.lStructSize = sizeof ofn;
        // The filter is a list of null-ended strings closed by an empty one: the written \0 ends
        // the last pattern and the literal's own terminator closes the list.
        ofn.lpstrFilter = "Plug-in's (*.8bf)\0*.8bf\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = size;
        // Held in a member because ofn keeps only the pointer, and the caller still has ofn after
        // Browse returns.
        initialDir = dosRoot + "plugins";
        ofn.lpstrInitialDir = initialDir.c_str();
        ofn.lpstrTitle = "Plug-in's directory...";
        ofn.Flags = OFN_HIDEREADONLY | OFN_NOVALIDATE | OFN_PATHMUSTEXIST;
        ctx = Ctx {script};
        // The hook has to be in place before GetOpenFileName, which doesn't return until the box
        // is closed; the hook runs from inside that call.
        ZtTestSetIdleHook(
            [](void* c) {
                auto* s = static_cast<Ctx*>(c);
                // The hook can run again while the box is open; the script is typed the first time
                // only.
                if (s->calls++ > 0)
                    return;
                HWND focus = GetFocus();
                // The focus is on a control of the box, so its parent is the box itself.
                s->box = focus ? GetParent(focus) : 0;
                s->listed =
                    s->box ? static_cast<int>(SendDlgItemMessage(s->box, lst1, WM_USER + 0x43, 0, 0)) : -1;
                // Typed last, since the keys may close the box and the list has to be read before
                // that.
                ZtTestType(s->script);
            },
            &ctx);
        BOOL r = GetOpenFileName(&ofn);
        ZtTestSetIdleHook(nullptr, nullptr);
        return r;
    }

    fs::path root;
    std::string dosRoot;
    std::string initialDir;
    Ctx ctx;
};

}  // namespace

TEST_F(FileDialogTest, ChoosingAFileGivesItsPathAndOffsets)
{
    char file[160] = "";
    OPENFILENAME ofn;
    // The newline at the end of the script is the Enter key that accepts the name.
    ASSERT_TRUE(Browse("zmvitr16.8bf\n", file, sizeof file, ofn));
    std::string expected = dosRoot + "plugins\\zmvitr16.8bf";
    EXPECT_EQ(std::string(file), expected);
    EXPECT_EQ(ofn.nFileOffset, expected.size() - std::string("zmvitr16.8bf").size());
    EXPECT_EQ(std::string(file).substr(0, ofn.nFileOffset), dosRoot + "plugins\\");
    EXPECT_EQ(ofn.nFileExtension, expected.size() - 3);
    // Filter indexes count from 1, so this is the first and only pair.
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    // The list showed the two plug-ins, not the library.
    EXPECT_EQ(ctx.listed, 2);
}

TEST_F(FileDialogTest, NoValidationAcceptsAMissingFileInAnExistingDirectory)
{
    char file[160] = "";
    OPENFILENAME ofn;
    // No file of this name is created in SetUp; only the directory has to exist, as Browse doesn't
    // set OFN_FILEMUSTEXIST.
    ASSERT_TRUE(Browse("new.8bf\n", file, sizeof file, ofn));
    EXPECT_EQ(std::string(file), dosRoot + "plugins\\new.8bf");
}

TEST_F(FileDialogTest, EscapeCancelsAndASmallBufferFails)
{
    char file[160] = "";
    OPENFILENAME ofn;
    EXPECT_FALSE(Browse("\x1b", file, sizeof file, ofn));
    // Both a cancel and a failure return FALSE; the extended error tells them apart, and 0 means
    // the user cancelled.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    char tiny[4] = "";
    // Four bytes can't hold the full path, so the choice fails only after the name has been
    // accepted in the box.
    EXPECT_FALSE(Browse("zmvitr16.8bf\n", tiny, sizeof tiny, ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    OPENFILENAME bad {};
    // lStructSize is 0 here, and the call is refused for that before any box needs input.
    EXPECT_FALSE(GetOpenFileName(&bad));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(FileDialogTest, FileMustExistWarnsAndKeepsTheBoxOpen)
{
    char file[160] = "";
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    std::string dir = dosRoot + "plugins";
    ofn.lpstrInitialDir = dir.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST;
    int calls = 0;
    // The hook counts its idle calls. On the first it types a name that doesn't exist; the box
    // warns, stays open and becomes idle again, and the second call types one that does.
    ZtTestSetIdleHook(
        [](void* c) {
            int& n = *static_cast<int*>(c);
            if (n == 0)
                ZtTestType("missing.8bf\n");
            if (n == 1)
                ZtTestType("zmgran16.8bf\n");
            ++n;
        },
        &calls);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_EQ(std::string(file), dosRoot + "plugins\\zmgran16.8bf");
    // One warning only: the second name was accepted without a question.
    ASSERT_EQ(ZtTestMessageBoxCount(), 1);
    char text[256];
    ZtTestMessageBoxEntry(0, nullptr, 0, text, sizeof text, nullptr, nullptr);
    EXPECT_NE(std::string(text).find("File not found."), std::string::npos);
}

// Many files: the list gets a scroll bar; the folder shows as DOS writes it; Enter in the
// folder list opens the folder chosen there.
TEST_F(FileDialogTest, ListsScrollThePathIsShownAsDosAndEnterOpensAFolder)
{
    // f100.8bf to f129.8bf, which with the two plug-ins of SetUp makes 32 matching files.
    for (int i = 0; i < 30; ++i)
        std::ofstream(root / "plugins" / ("f" + std::to_string(100 + i) + ".8bf")) << "x";
    fs::create_directories(root / "plugins" / "sub");
    std::ofstream(root / "plugins" / "sub" / "inner.8bf") << "x";
    struct Seen {
        int step = 0;
        HWND box = 0;
        bool fileBar = false;
        std::string path, pathInSub;
        int listedInSub = -1;
    } seen;
    ZtTestSetIdleHook(
        [](void* c) {
            auto* s = static_cast<Seen*>(c);
            // Each idle call is one step: the first reads the start folder and opens "sub", the
            // second reads that folder and leaves the box.
            switch (s->step++) {
            case 0: {
                s->box = GetParent(GetFocus());
                HWND files = GetDlgItem(s->box, lst1);
                s->fileBar = (GetWindowLong(files, GWL_STYLE) & WS_VSCROLL) != 0;
                char text[128] = {};
                GetDlgItemText(s->box, stc1, text, sizeof text);
                s->path = text;
                // The folder list: "[..]" then "[sub]"; Down twice, then Enter.
                SetFocus(GetDlgItem(s->box, lst2));
                ZtTestKey(VK_DOWN);
                ZtTestKey(VK_DOWN);
                ZtTestKey(VK_RETURN);
                break;
            }
            case 1: {
                char text[128] = {};
                GetDlgItemText(s->box, stc1, text, sizeof text);
                s->pathInSub = text;
                s->listedInSub = static_cast<int>(SendDlgItemMessage(s->box, lst1, WM_USER + 0x43, 0, 0));
                // Esc closes the box, which is why GetOpenFileName is expected to return FALSE
                // below.
                ZtTestKey(VK_ESCAPE);
                break;
            }
            // If a step didn't close the box, this does, so that the test fails instead of
            // hanging.
            default: ZtTestKey(VK_ESCAPE); break;
            }
        },
        &seen);
    char file[160] = "";
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Plug-ins (*.8bf)\0*.8bf\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    std::string dir = dosRoot + "plugins";
    ofn.lpstrInitialDir = dir.c_str();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_TRUE(seen.fileBar) << "32 files in a list of about six lines, and no scroll bar";
    // The box shows the path in lower case, so the expected text is lowered too. The cast to
    // unsigned char matters because tolower is undefined for negative values.
    std::string lowerRoot = dosRoot;
    for (char& ch : lowerRoot)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(seen.path, lowerRoot + "plugins");
    EXPECT_EQ(seen.pathInSub, lowerRoot + "plugins\\sub");
    // Only inner.8bf is there; the folder list's entries don't count as files.
    EXPECT_EQ(seen.listedInSub, 1);
}

// A label's mnemonic gives the focus back to the name, all of it selected, so typing replaces it.
TEST_F(FileDialogTest, TheNameIsSelectedWhenItGetsTheFocusAgain)
{
    int step = 0;
    ZtTestSetIdleHook(
        [](void* c) {
            int& n = *static_cast<int*>(c);
            // If the old text weren't selected in step 2, the new name would be added to "zmvi",
            // no such file would exist, and the last step would cancel the box, failing the ASSERT
            // below.
            switch (n++) {
            case 0: ZtTestType("zmvi\t"); break;  // a start of a name, then on to the file list
            case 1:
                ZtTestKeyDown(VK_MENU);
                ZtTestKey('N');  // "File &Name:"
                ZtTestKeyUp(VK_MENU);
                break;
            case 2: ZtTestType("zmgran16.8bf\n"); break;
            default: ZtTestKey(VK_ESCAPE); break;
            }
        },
        &step);
    char file[160] = "";
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    std::string dir = dosRoot + "plugins";
    ofn.lpstrInitialDir = dir.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileName(&ofn));
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_EQ(std::string(file), dosRoot + "plugins\\zmgran16.8bf");
}

#ifdef HAVE_DRIVES
// The Drives box lists the drive table's letters; choosing one shows that drive's root.
TEST_F(FileDialogTest, SwitchingTheDriveShowsItsRoot)
{
    // Collected in alphabetical order, the order in which the Drives box is expected to list them.
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (ZtDriveMapped(c))
            letters.push_back(c);
    std::size_t t = letters.find('T');
    ASSERT_NE(t, std::string::npos);
    struct Seen {
        int step = 0;
        UINT choice = 0;
        std::string path;
    } seen;
    // The popup's choices are numbered from 100. With C and T mapped, T is at position 1 and its
    // choice is 101.
    seen.choice = static_cast<UINT>(100 + t);
    ZtTestSetIdleHook(
        [](void* c) {
            auto* s = static_cast<Seen*>(c);
            HWND box = GetActiveWindow();
            switch (s->step++) {
            case 0:
                // Queued before the click, because the popup opened by the click has to find its
                // answer waiting.
                ZtTestQueuePopupChoice(s->choice);
                // lParam carries the control in its low word and the notification in its high
                // word, the 16-bit layout of WM_COMMAND.
                SendMessage(box, WM_COMMAND, cmb2, MAKELONG(GetDlgItem(box, cmb2), BN_CLICKED));
                break;
            case 1: {
                char text[128] = {};
                GetDlgItemText(box, stc1, text, sizeof text);
                s->path = text;
                ZtTestKey(VK_ESCAPE);
                break;
            }
            default: ZtTestKey(VK_ESCAPE); break;
            }
        },
        &seen);
    char file[160] = "";
    OPENFILENAME ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    std::string dir = dosRoot + "plugins";
    ofn.lpstrInitialDir = dir.c_str();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_EQ(seen.path, "t:\\");
}
#endif

// Save As over a file that exists asks first; No keeps the box open for another name.
TEST_F(FileDialogTest, SaveAsAsksBeforeReplacingAFile)
{
    struct Case {
        const char* name;
        int answer;         // to "... already exists."
        const char* typed;  // after the question, when the box is still open
        const char* expected;
    };
    const Case cases[] = {
        {"Yes replaces it", IDYES, nullptr, "zmgran16.8bf"},
        {"No: another name", IDNO, "other.8bf\n", "other.8bf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own questions, so the log starts empty; the answer is queued before
        // the box can ask.
        ZtTestClearMessageBoxLog();
        ZtTestQueueMessageBoxAnswer(c.answer);
        struct Script {
            int step = 0;
            const char* typed;
        } script {0, c.typed};
        ZtTestSetIdleHook(
            [](void* p) {
                auto* s = static_cast<Script*>(p);
                switch (s->step++) {
                case 0: ZtTestType("zmgran16.8bf\n"); break;
                case 1:
                    // With Yes the box should be closed by now, so there is nothing to type; with
                    // No it is still open and gets the second name.
                    if (s->typed)
                        ZtTestType(s->typed);
                    break;
                default: ZtTestKey(VK_ESCAPE); break;
                }
            },
            &script);
        char file[160] = "";
        OPENFILENAME ofn {};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        std::string dir = dosRoot + "plugins";
        ofn.lpstrInitialDir = dir.c_str();
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        ASSERT_TRUE(GetSaveFileName(&ofn));
        ZtTestSetIdleHook(nullptr, nullptr);
        EXPECT_EQ(std::string(file), dosRoot + "plugins\\" + c.expected);
        // Exactly one question in both cases: other.8bf doesn't exist, so the second name raises
        // none.
        ASSERT_EQ(ZtTestMessageBoxCount(), 1);
        char text[256];
        ZtTestMessageBoxEntry(0, nullptr, 0, text, sizeof text, nullptr, nullptr);
        EXPECT_NE(std::string(text).find("already exists"), std::string::npos) << text;
    }
}
