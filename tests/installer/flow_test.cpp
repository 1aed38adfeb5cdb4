// The whole installer, driven as a person would: the program's WinMain with its main window,
// the Welcome box, the proposed directory, Browse, the copy with its progress bar, Cancel, and
// the final box. With ZT_SETUP_WINDOW set (under Xvfb) it runs in a real SDL2 window.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/controls/graph.h"
#include "installer/setup/installation.h"
#include "installer/setup/main_window.h"
#include "installer/setup/resource_ids.h"
#include "installer/setup/setup_state.h"
#include "setup_test_util.h"
#include "ui/controls/control_class.h"
#include "zt/display.h"
#include "zt/display_sdl.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace {

using namespace setuptest;

std::string Caption(HWND window)
{
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}
std::string ItemText(HWND dialog, int id)
{
    char text[300] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}
// Client coordinates start at 0,0, so half of right and bottom is the middle of the button. The
// click goes through the test driver as mouse input instead of sending the dialog a command.
void Press(HWND dialog, int id)
{
    const HWND button = GetDlgItem(dialog, id);
    RECT r;
    GetClientRect(button, &r);
    ZtTestClickWindow(button, r.right / 2, r.bottom / 2, ZT_BUTTON_LEFT);
}

// What the person does in each box, and what they saw.
struct Person {
    std::string shots;     // folder for the screenshots, empty for none
    std::string typePath;  // typed over the proposal when set
    bool browse = false;
    std::string browseTo;   // DOS path of a .8bf file chosen in the file box
    // -1 means no cancelling, since 0 is a valid row.
    int cancelAtFile = -1;  // presses Cancel while this row (0-based) is copied
    bool exitAtWelcome = false;
    std::string fixPath;  // typed when the PlugIn box comes back after Bad Path
    // Counts the times the PlugIn box has come up, first showing included; it decides which path
    // is typed.
    int plugInVisits = 0;

    std::vector<std::string> boxes;  // captions, in order
    std::vector<std::string> alerts;
    std::string proposal, chosen, spaceRequired, spaceFree;
    bool continueEnabled = false;
    std::vector<int> progress;  // the bar's position after each file
    std::string copyingName;
    // The box already dealt with. Setting it to 0 makes Act treat the next active window as new,
    // even if it is the same one.
    HWND lastBox = 0;
    int idleInBox = 0;
    bool cancelled = false;

    void Shot(const std::string& name) const
    {
        if (!shots.empty())
            ZtTestSnapshot((shots + "/" + name + ".png").c_str());
    }
};

// The idle hook that plays the person. It acts once for each box that comes up, choosing by
// caption, and then leaves the box alone until another window is active or lastBox has been
// cleared.
void Act(void* context)
{
    auto* p = static_cast<Person*>(context);
    const HWND box = GetActiveWindow();
    const std::string caption = Caption(box);
    if (box == p->lastBox) {
        // Still here: give the box time (a shadow button's animation), then stop waiting.
        if (++p->idleInBox > 50)
            PostMessage(box, WM_CLOSE, 0, 0);
        return;
    }
    p->lastBox = box;
    p->idleInBox = 0;
    // A box that returns is recorded again, so the tests see the full sequence and not a set of
    // captions.
    p->boxes.push_back(caption);
    if (caption == "Welcome!") {
        p->Shot("setup_welcome");
        Press(box, p->exitAtWelcome ? kIdExit : kIdContinue);
    } else if (caption == "Plug-in location...") {
        // The proposal and the space figures are read on the first visit only, before anything is
        // typed, because later visits would show a path the person had changed.
        if (++p->plugInVisits == 1) {
            p->proposal = ItemText(box, kIdPathEdit);
            p->spaceRequired = ItemText(box, kIdSpaceRequired);
            p->spaceFree = ItemText(box, kIdSpaceFree);
            p->continueEnabled = IsWindowEnabled(GetDlgItem(box, kIdContinue));
            p->Shot("setup_plugin");
        }
        // The first visit types typePath and later ones fixPath. After Browse fixPath is normally
        // empty, so the folder chosen in the file box is left as it is.
        const std::string typed = p->plugInVisits > 1 ? p->fixPath : p->typePath;
        if (!typed.empty()) {
            SetFocus(GetDlgItem(box, kIdPathEdit));
            // Selects the whole text, from 0 to -1 packed into lParam, so that the typing replaces
            // the proposal instead of adding to it.
            SendDlgItemMessage(box, kIdPathEdit, EM_SETSEL, 0, MAKELONG(0, -1));
            ZtTestType(typed.c_str());
        }
        if (p->browse) {
            Press(box, kIdBrowse);
            // Cleared so that the next visit goes on to Continue; otherwise the file box would be
            // opened again and again.
            p->browse = false;
            p->lastBox = 0;  // the box comes back after the file box
            return;
        }
        Press(box, kIdContinue);
    } else if (caption == "Plug-in's directory...") {
        // The file box: the file's path typed into its name box, then OK.
        p->Shot("setup_browse");
        SetFocus(GetDlgItem(box, 0x0480));
        SetDlgItemText(box, 0x0480, p->browseTo.c_str());
        ZtTestKey(VK_RETURN);
    } else if (caption == "Bad Path") {
        p->alerts.push_back(ItemText(box, kIdMessageText));
        p->Shot("setup_badpath");
        Press(box, 1);
        p->lastBox = 0;  // the PlugIn box again
    } else if (caption == "Alert!") {
        p->alerts.push_back(ItemText(box, kIdMessageText));
        p->Shot("setup_alert");
        Press(box, 1);
    } else if (caption == "Congratulations..." || caption == "Warning...") {
        // Both captions end the run, the second after a failure; the caption recorded last tells a
        // test which one it was.
        p->Shot(caption == "Warning..." ? "setup_failure" : "setup_done");
        Press(box, 1);
    }
}

// Watches the Installing box while the files are copied: the bar's position after each file,
// and the Cancel click at the chosen file.
void Watch(const RECT*, void* context)
{
    auto* p = static_cast<Person*>(context);
    // Outside the copy there is no Installing box, and nothing to sample.
    if (!installingDialog)
        return;
    const auto* graph = static_cast<const MyGraphCtl*>(ControlOf(GetDlgItem(installingDialog, kIdProgress)));
    // Stores a position only when it differs from the last one, so several redraws for one file
    // give one entry.
    if (graph && (p->progress.empty() || p->progress.back() != graph->value)) {
        p->progress.push_back(graph->value);
        // Takes the picture at the position that belongs to five finished files. Being inside the
        // test for a change, it is taken once as the bar passes.
        if (graph->value == MulDiv(5, 100, kInstallFileCount))
            p->Shot("setup_installing");
    }
    char name[32] = {};
    GetDlgItemText(installingDialog, kIdCopyingName, name, sizeof name);
    if (p->cancelAtFile >= 0 && !p->cancelled &&
        std::string(name) == InstallFileTable[p->cancelAtFile].compressedName) {
        // Set before the click, so that a redraw caused by the click finds it true and does not
        // press Cancel a second time.
        p->cancelled = true;
        Press(installingDialog, kIdCancel);
    }
}

class SetupFlow : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        // Both variables must be set: one asks for a real window, the other says there is a
        // display to open it on.
        windowed = std::getenv("ZT_SETUP_WINDOW") && std::getenv("DISPLAY");
        if (windowed) {
            ASSERT_TRUE(ZtOpenSdlDisplay("setup test"));
        }
        person.shots = ZT_INSTALLER_OUT_DIR;
    }
    void TearDown() override
    {
        if (windowed)
            ZtCloseSdlDisplay();
        SetupTest::TearDown();
    }
    int Run(const char* commandLine = "")
    {
        // The hooks have to be in place first, because WinMain returns only when the whole run is
        // over.
        ZtTestSetIdleHook(Act, &person);
        ZtSetScreenDamageHook(Watch, &person);
        // WinMain takes a writable command line, so it gets a copy and not the caller's constant.
        std::string line = commandLine;
        const int status = WinMain(GetModuleHandle(nullptr), 0, line.data(), SW_SHOWNORMAL);
        // Unregistering works only if WinMain registered the class, which proves that it got that
        // far. It also frees the name for the next test in the same process.
        EXPECT_TRUE(UnregisterClass(kSetupClassName, GetModuleHandle(nullptr))) << "the program did not run";
        // Both hooks hold a pointer to person, which goes away with the fixture, so they are
        // removed before returning.
        ZtSetScreenDamageHook(nullptr, nullptr);
        ZtTestSetIdleHook(nullptr, nullptr);
        return status;
    }
    std::vector<std::string> Installed(const std::string& folder) { return FolderEntries(folder); }
    // The names from the first rows of the table, in copying order, then sorted for comparison
    // with a folder listing. InstalledNames(5) is what five finished files leave behind.
    static std::vector<std::string> InstalledNames(int rows)
    {
        std::vector<std::string> names;
        for (int i = 0; i < rows; ++i)
            names.push_back(InstallFileTable[i].installedName);
        std::sort(names.begin(), names.end());
        return names;
    }

    Person person;
    bool windowed = false;
};

TEST_F(SetupFlow, TheHostsSettingsNameTheDirectoryAndEveryFileIsInstalled)
{
    std::filesystem::create_directories(driveC + "/paint/plugins");
    std::filesystem::create_directories(driveC + "/photoshp/plugins");  // not searched: the settings name one
    WriteHostText(windows + "/photoshp.ini", "[Photoshop]\nPlugInDirectory=C:\\PAINT\\PLUGINS\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(person.boxes,
              (std::vector<std::string> {"Welcome!", "Plug-in location...", "Congratulations..."}));
    // The path is shown in the capitals of the settings file, not in the lower case of the folder
    // on disk.
    EXPECT_EQ(person.proposal, "C:\\PAINT\\PLUGINS");
    EXPECT_EQ(person.spaceRequired, "2.0 MB");
    EXPECT_NE(person.spaceFree, "");
    EXPECT_TRUE(person.continueEnabled);
    EXPECT_TRUE(person.alerts.empty());
    EXPECT_EQ(Installed(driveC + "/paint/plugins"), InstalledNames(kInstallFileCount));
    EXPECT_TRUE(Installed(driveC + "/photoshp/plugins").empty());
    // The bar moved file by file, to the end.
    std::vector<int> expected {0};
    for (int i = 1; i <= kInstallFileCount; ++i)
        expected.push_back(MulDiv(i, 100, kInstallFileCount));
    EXPECT_EQ(person.progress, expected);
    // Each installed file is its distribution file's expansion.
    for (const InstallFile& row : InstallFileTable) {
        const std::string dist = DistributionFolder() + "/" + row.compressedName;
        const std::vector<std::uint8_t> installed =
            ReadHostFile(driveC + "/paint/plugins/" + row.installedName);
        EXPECT_FALSE(installed.empty()) << row.installedName;
        // A check on sizes only: the packed file may be at most 14 bytes longer than the installed
        // one, which is the length of its header.
        EXPECT_LT(ReadHostFile(dist).size(), installed.size() + 15) << row.installedName;
    }
#ifdef ZT_PAINTHOST
    // The installed filters are the host's: listed, and one applies.
    const std::string dir = driveC + "/paint/plugins";
    const std::string list = root + "/list.txt";
    // The list goes through a file because std::system returns only a status, where 0 stands for
    // success.
    ASSERT_EQ(std::system((std::string(ZT_PAINTHOST) + " list --plugins " + dir + " > " + list).c_str()), 0);
    const std::vector<std::uint8_t> text = ReadHostFile(list);
    const std::string listed(text.begin(), text.end());
    int lines = 0;
    for (char c : listed)
        lines += c == '\n';
    EXPECT_GE(lines, 1) << listed;
    EXPECT_NE(listed.find("zmbvin16.8bf"), std::string::npos) << listed;
    const std::string apply = std::string(ZT_PAINTHOST) + " apply --filter zmbvin16 --plugins " + dir +
        " --select 10,10,60,50 " + ZT_INSTALLER_SAMPLE + " " + root + "/out.png";
    EXPECT_EQ(std::system(apply.c_str()), 0);
    EXPECT_TRUE(HostExists(root + "/out.png"));
#endif
}

TEST_F(SetupFlow, WithoutSettingsTheUsualFolderIsFoundAndBrowseCanChooseAnother)
{
    std::filesystem::create_directories(driveC + "/ps25/plugins");
    std::filesystem::create_directories(driveC + "/other/filters");
    // Browse picks a file, not a folder, so the folder needs one to name. The installer must take
    // its directory and leave the file itself alone.
    WriteHostText(driveC + "/other/filters/old.8bf", "an older filter");
    person.browse = true;
    person.browseTo = "C:\\OTHER\\FILTERS\\OLD.8BF";
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(person.proposal, "C:\\ps25\\plugins");
    EXPECT_EQ(person.boxes.back(), "Congratulations...");
    std::vector<std::string> expected = InstalledNames(kInstallFileCount);
    expected.push_back("old.8bf");
    // The older file is appended after the sorted names, so the list has to be sorted again before
    // it is compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Installed(driveC + "/other/filters"), expected);
    EXPECT_TRUE(Installed(driveC + "/ps25/plugins").empty());
}

TEST_F(SetupFlow, NothingFoundProposesCPluginsWhichContinueCreates)
{
    // The folder named here is not created. The settings lead to the warning, and the proposal
    // falls back to c:\plugins.
    WriteHostText(windows + "/photos30.ini", "[Photoshop]\nPlugInDirectory=C:\\PS3\\PLUGINS\n");
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(person.alerts.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this text.
    EXPECT_EQ(person.alerts[0].rfind("Warning: Adobe Photoshop 3.0 has been detected", 0), 0u);
    EXPECT_EQ(person.proposal, "c:\\plugins");
    EXPECT_EQ(Installed(driveC + "/plugins"), InstalledNames(kInstallFileCount));
}

TEST_F(SetupFlow, TheSwitchSStartsWithAnEmptyPathAndContinueDisabled)
{
    // The usual folder exists, so the empty proposal below shows that the switch suppressed the
    // search, not that the search had nothing to find.
    std::filesystem::create_directories(driveC + "/photoshp/plugins");
    person.typePath = "C:\\PHOTOSHP\\PLUGINS";
    ASSERT_EQ(Run("-S"), 0);
    EXPECT_EQ(person.proposal, "");
    EXPECT_FALSE(person.continueEnabled);
    EXPECT_EQ(person.spaceFree, "--");
    EXPECT_EQ(Installed(driveC + "/photoshp/plugins"), InstalledNames(kInstallFileCount));
}

TEST_F(SetupFlow, CancelDuringTheFifthFileLeavesFiveFilesAndFails)
{
    std::filesystem::create_directories(driveC + "/plugins");
    // Rows count from 0, so 4 is the fifth file. It is still finished before the cancel takes
    // effect, which is why five names are expected and not four.
    person.cancelAtFile = 4;
    // The exit status is 0 even for a cancelled run; only the final box tells the difference.
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(person.cancelled);
    EXPECT_EQ(person.boxes.back(), "Warning...");
    EXPECT_EQ(Installed(driveC + "/plugins"), InstalledNames(5));
}

TEST_F(SetupFlow, CancelDuringTheLastFileStillReportsTheInstallation)
{
    std::filesystem::create_directories(driveC + "/plugins");
    // When the last file is done nothing is left to cancel, so the run ends as a full installation
    // although Cancel was pressed.
    person.cancelAtFile = kInstallFileCount - 1;
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(person.cancelled);
    EXPECT_EQ(person.boxes.back(), "Congratulations...");
    EXPECT_EQ(Installed(driveC + "/plugins"), InstalledNames(kInstallFileCount));
}

TEST_F(SetupFlow, ExitInTheWelcomeBoxEndsAtOnce)
{
    person.exitAtWelcome = true;
    ASSERT_EQ(Run(), 0);
    // A single caption shows that no other box followed, not even a final one.
    EXPECT_EQ(person.boxes, std::vector<std::string> {"Welcome!"});
}

TEST_F(SetupFlow, ADirectoryThatCannotBeMadeShowsBadPathAndTheBoxStays)
{
    // A plain file takes the name that the directory's parent would need, so C:\BLOCKED\PLUGINS
    // can neither be found nor created.
    WriteHostText(driveC + "/blocked", "a file where the directory would go");
    std::filesystem::create_directories(driveC + "/plugins");
    WriteHostText(windows + "/photoshp.ini", "[Photoshop]\nPlugInDirectory=C:\\BLOCKED\\PLUGINS\n");
    // Typed on the second visit, after Bad Path has been closed; the first visit accepts the
    // proposal from the settings unchanged.
    person.fixPath = "C:\\PLUGINS";
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(person.boxes,
              (std::vector<std::string> {"Welcome!", "Plug-in location...", "Bad Path", "Plug-in location...",
                                         "Congratulations..."}));
    ASSERT_EQ(person.alerts.size(), 1u);
    EXPECT_EQ(person.alerts[0], "Cannot find \"C:\\BLOCKED\\PLUGINS\"");
    EXPECT_EQ(Installed(driveC + "/plugins"), InstalledNames(kInstallFileCount));
}

}  // namespace
