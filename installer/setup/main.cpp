// setup: the installer. Options of this platform come first and are taken off the command line;
// what remains is the program's own command line (its switches -s, -n, -m).
//
//   setup [--windir DIR] [--drive X=DIR]... [--headless] [switches...]
//
// --drive maps drive letter X to a host directory (several may be given); --windir sets the
// Windows directory, where the host's settings files are read. The program opens a real window
// unless --headless is given or there is no display.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "installer/setup/main_window.h"
#include "zt/display_sdl.h"
#include "zt/kernel_ext.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: setup [--windir DIR] [--drive X=DIR]... [--headless] [-s] [-n] [-m]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string commandLine;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--windir" && i + 1 < argc) {
            ZtSetWindowsDirectory(argv[++i]);
        } else if (arg == "--drive" && i + 1 < argc) {
            const std::string mapping = argv[++i];
            if (mapping.size() < 3 || mapping[1] != '=' ||
                !std::isalpha(static_cast<unsigned char>(mapping[0])))
                return Usage();
            ZtMapDrive(mapping[0], mapping.c_str() + 2);
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            if (!commandLine.empty())
                commandLine += ' ';
            commandLine += arg;
        }
    }
    const bool windowed = !headless && ZtOpenSdlDisplay("Vornelle 2.0 Setup");
    if (!headless && !windowed)
        std::fprintf(stderr, "setup: no display; running on the headless screen\n");
    const int status = WinMain(GetModuleHandle(nullptr), 0, commandLine.data(), SW_SHOWNORMAL);
    if (windowed)
        ZtCloseSdlDisplay();
    return status;
}
