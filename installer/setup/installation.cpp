/*
 * Takes the user through two boxes, then expands the rows of a fixed table one after another. The
 * path from the PlugIn box passes through Normalized to the copy loop, which hands rows to
 * InstallRow and pumps messages between them. The loop shares installingDialog and stopFlag with
 * the rest of the program, and a nonzero stopFlag ends it. Success is judged only by the number of
 * rows finished.
 */
#include "installer/setup/installation.h"

#include <string>

#include "installer/controls/graph.h"
#include "installer/setup/control_classes.h"
#include "installer/setup/dialogs.h"
#include "installer/setup/directories.h"
#include "installer/setup/expand.h"
#include "installer/setup/resource_ids.h"
#include "installer/setup/setup_state.h"
#include "win/dos.h"

// Every row has toSystem and onlyIfNewer at 0 and platformMask at 1, so all of them are expanded
// into the plug-in directory without a date check.
const InstallFile InstallFileTable[kInstallFileCount] = {
    {"zmcomn16._ll", "zmcomn16.dll", 0, 0, 1}, {"zmscul16._bf", "zmscul16.8bf", 0, 0, 1},
    {"zmpnch16._bf", "zmpnch16.8bf", 0, 0, 1}, {"zmshdw16._bf", "zmshdw16.8bf", 0, 0, 1},
    {"zmvitr16._bf", "zmvitr16.8bf", 0, 0, 1}, {"zmhalo16._bf", "zmhalo16.8bf", 0, 0, 1},
    {"zmgran16._bf", "zmgran16.8bf", 0, 0, 1}, {"zmbvin16._bf", "zmbvin16.8bf", 0, 0, 1},
    {"zmstrk16._bf", "zmstrk16.8bf", 0, 0, 1}, {"zmbvex16._bf", "zmbvex16.8bf", 0, 0, 1},
    {"zmtwst16._bf", "zmtwst16.8bf", 0, 0, 1},
};

namespace {

constexpr std::uint32_t kSelectedPlatform = 1;

std::string Normalized(std::string directory)
{
    char buffer[kPathBuffer] = {};
    // copy writes at most 159 characters and no terminator; the zeroed buffer supplies it, and a
    // longer path is cut.
    directory.copy(buffer, kPathLength);
    NormalizeDirectory(buffer);
    return buffer;
}

std::string DestinationDirectory(const InstallFile& row, const std::string& plugInDirectory)
{
    if (!row.toSystem)
        return plugInDirectory;
    char buffer[kPathBuffer] = {};
    if (switches.toWindowsDirectory)
        GetWindowsDirectory(buffer, kPathBuffer);
    else
        GetSystemDirectory(buffer, kPathBuffer);
    return Normalized(buffer);
}

void ShowCopying(const InstallFile& row, const std::string& destination)
{
    SetDlgItemText(installingDialog, kIdCopyingName, row.compressedName);
    SetDlgItemText(installingDialog, kIdCopyingTo, destination.c_str());
    // The expansion that follows holds up this thread, so the two labels are repainted at once
    // instead of waiting for the next message pump.
    UpdateWindow(GetDlgItem(installingDialog, kIdCopyingName));
    UpdateWindow(GetDlgItem(installingDialog, kIdCopyingTo));
}

void ShowProgress(int done)
{
    // MulDiv rounds to the nearest whole number: 6 of 11 rows give 55, and all 11 give exactly
    // 100.
    SendDlgItemMessage(installingDialog, kIdProgress, kGraphSetPos, TRUE,
                       MulDiv(done, 100, kInstallFileCount));
}

// Installs one row; false when its expansion failed (the error was shown).
bool InstallRow(const InstallFile& row, const std::string& sourceDirectory,
                const std::string& plugInDirectory)
{
    const std::string source = sourceDirectory + row.compressedName;
    // Names are appended without a separator, so both directory strings must already end in one.
    const std::string destination = DestinationDirectory(row, plugInDirectory) + row.installedName;
    if (row.toSystem && switches.deleteBeforeCopy && FileExists(destination.c_str()))
        _unlink(destination.c_str());
    ShowCopying(row, destination);
    // A row left alone because its source is not newer still counts as installed.
    if (row.onlyIfNewer && !IsSourceNewer(source.c_str(), destination.c_str()))
        return true;
    return ExpandFile(source.c_str(), destination.c_str()) >= 0;
}

// The copy loop with the Installing box; the number of rows done.
int CopyDistribution(HWND owner, const std::string& plugInDirectory)
{
    const std::string sourceDirectory = ProgramDirectory();
    installingDialog = CreateDialogParam(moduleInstance, "Installing", owner, INSTALLDLGPROC, 0);
    InvalidateRect(owner, nullptr, FALSE);
    UpdateWindow(owner);
    int done = 0;
    while (done < kInstallFileCount && !stopFlag) {
        const InstallFile& row = InstallFileTable[done];
        // A row for another platform is skipped but still counted, so done can reach
        // kInstallFileCount.
        if ((row.platformMask & kSelectedPlatform) && !InstallRow(row, sourceDirectory, plugInDirectory)) {
            stopFlag = 1;
            break;
        }
        ++done;
        ShowProgress(done);
        // Message handlers get a chance to set stopFlag here; the loop tests it before starting
        // the next row.
        PumpMessages();
    }
    if (installingDialog)
        DestroyWindow(installingDialog);
    installingDialog = 0;
    return done;
}

}  // namespace

int RunInstallation(HWND owner)
{
    if (RunResourceDialog("Welcome16", GENERICDLGPROC, owner, 0) != kIdContinue)
        return 0;
    char plugInDirectory[kPathBuffer] = {};
    if (RunResourceDialog("PlugIn", PATHDLGPROC, owner, reinterpret_cast<LPARAM>(plugInDirectory)) !=
        kIdContinue) {
        // Leaving the PlugIn box shows Failure, while leaving the Welcome box ends without a
        // further box.
        RunResourceDialog("Failure", GENERICDLGPROC, owner, 0);
        return 0;
    }
    // A Cancel that comes while the last file is copied finds nothing left to stop: what counts
    // is whether every file is in place.
    const bool complete = CopyDistribution(owner, Normalized(plugInDirectory)) == kInstallFileCount;
    RunResourceDialog(complete ? "Done" : "Failure", GENERICDLGPROC, owner, 0);
    return complete ? 1 : 0;
}
