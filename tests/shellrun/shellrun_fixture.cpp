/*
 * Gives each test a clean start by emptying the window system, message log, cached host, pixel
 * memory and run state that the tests share as globals. The settings directory is made once per
 * process; the settings file in it is deleted before each test.
 */
#include "shellrun_fixture.h"

#include "shell_run.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "zt/dialog_driver.h"
#include "zt/test_driver.h"

void ShellRunTest::SetUp()
{
    // One Windows directory per test process (each test runs in a process of its own).
    static std::string windowsDir = [] {
        std::string dir =
            (std::filesystem::temp_directory_path() / ("shellrun-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir);
        return dir;
    }();
    ZtSetWindowsDirectory(windowsDir.c_str());
    std::filesystem::remove(windowsDir + "/Vornell2.INI");
    ZtTestResetWindows();
    ZtTestClearMessageBoxLog();
    ForgetHost();
    ResetGreyTable();
    ResetPixelMemory();
    gRun = ShellRun {};
    gMessagesShown.clear();
    gMessageAnswer = 1;
    gShiftLog = ShiftEffectLog {};
    gShiftDrawsOutside = -1;
    // A global atom is not a window, so the window reset is not relied on to drop it.
    if (ATOM atom = GlobalFindAtom(kRerunAtomName)) {
        GlobalDeleteAtom(atom);
    }
}

void ShellRunTest::TearDown()
{
    ZtTestResetWindows();
}
