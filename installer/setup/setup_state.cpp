/*
 * Defines the installer's shared variables with their starting values and turns a command line
 * into a set of switches.
 */
#include "installer/setup/setup_state.h"

#include <cctype>

SetupSwitches switches;
HWND installingDialog = 0;
std::int16_t stopFlag = 0;
std::int16_t lastFreeSpaceDrive = -1;
std::int16_t driveCount = 0;
char browseFile[kPathBuffer] = {};

void ResetSetupState()
{
    switches = SetupSwitches {};
    installingDialog = 0;
    stopFlag = 0;
    lastFreeSpaceDrive = -1;
    driveCount = 0;
    browseFile[0] = '\0';
}

SetupSwitches ParseSwitches(LPCSTR commandLine)
{
    SetupSwitches result;
    if (!commandLine)
        return result;
    for (LPCSTR p = commandLine; *p; ++p) {
        // A dash inside a word counts too: "a-n" sets toWindowsDirectory.
        if (*p != '-' && *p != '/')
            continue;
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
        if (letter == '\0')
            break;  // the terminator is not a switch letter, and nothing follows it
        if (letter == 's')
            result.autoSearch = 0;
        else if (letter == 'n')
            result.toWindowsDirectory = 1;
        else if (letter == 'm')
            result.deleteBeforeCopy = 1;
        // Together with the loop's own step this resumes behind the letter: "-sn" acts on s alone,
        // "-s-n" on both, and "--s" on neither, as the second dash is taken for the letter.
        ++p;  // go on after the letter
    }
    return result;
}
