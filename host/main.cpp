// painthost: the paint program that loads the plug-ins.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "commands.h"

namespace {

// Ties a command word to the function that runs it and to its usage text. run gets only the
// arguments after the command word, and what it returns becomes the exit status of the process.
// The usage text leaves out the program name, which PrintUsage puts in front.
struct Command {
    const char* name;
    int (*run)(const Args&);
    const char* usage;
};

// One line per command.
const Command kCommands[] = {
    {"list", CommandList, "list [--plugins DIR]"},
    {"apply", CommandApply,
     "apply --filter NAME [--select L,T,R,B | --mask FILE.png] [--float] [--mode M] [--host-kind K] "
     "[--host-class NAME] [--german-menus] [--host-32bit] [--menu-state ID=S] [--color-services] "
     "[--params FILE] [--dialog] [--plugins DIR] [--windir DIR] IN.png OUT.png"},
    {"view", CommandView, "view IN.png --screenshot OUT.png"},
    {"gui", CommandGui, "gui [IN.png] [--plugins DIR] [--windir DIR] [--host-kind K] [--screenshot OUT.png]"},
};

// What every option means, for --help.
const char kOptions[] = R"(
Commands:
  list         one line per plug-in: file, category, menu name, accepted image modes
  apply        runs a filter over IN.png as a paint program would and writes OUT.png
  view         draws the host window with the image and writes the screen as PNG
  gui          the host in a window: open, select, run filters, save
  help         this text (also -h, --help)

Options:
  --plugins DIR       where the .8bf plug-ins are (default: plugins/ beside painthost)
  --windir DIR        the Windows directory, which holds the settings files
                      (default: $ZT_WINDIR, else ~/.config/zeltramor/windows)
  --filter NAME       the plug-in: its file name (zmbvin16.8bf), stem (zmbvin16) or menu name,
                      in any case, as painthost list prints them
  --select L,T,R,B    a rectangular selection: left, top, right, bottom in pixels, right and
                      bottom exclusive, four whole numbers and nothing else
  --mask FILE.png     a selection from a mask image of the same size (non-zero pixels selected,
                      grey levels blend)
  --float             the selection floats (needs --select or --mask)
  --mode M            the image mode the plug-in gets: gray, rgb, cmyk, lab, multichannel or
                      duotone (default: the PNG's own, grey or RGB); the result is converted back
  --host-kind K       which paint program painthost plays: 0 to 6 (default 0), patch (a host a
                      settings-file patch section names) or none (no main window)
  --host-class NAME   the main window's class, whatever the kind
  --german-menus      kind 0 with German menus
  --host-32bit        kind 0 as its 32-bit successor (the filters refuse it)
  --menu-state ID=S   S = grey, disabled or enabled for the host menu item with command id ID
  --color-services    offer the host's colour-conversion procedure
  --params FILE       the parameter block the host keeps for the filter: read before the run
                      when the file exists, written after a successful run (at most 65535 bytes)
  --dialog            ask the plug-in for its parameters first (its settings dialog). With a
                      display (DISPLAY set, e.g. under xvfb-run) the dialog opens in a real
                      window titled "painthost apply", the size of the platform's screen
                      (ZT_SCREEN=WxH, default 1024x768), and waits for the person: OK applies
                      the settings and writes --params FILE, Cancel ends with status 2 and
                      changes no file. Without a display (or with DISPLAY unset) the dialog
                      and any box are answered with their default button (OK), which is said
                      on standard error
  --screenshot FILE   write the screen as PNG (view; gui: after the window is drawn, then quit)

Exit status: 0 done; 1 bad command line or input; 2 the filter failed or was cancelled;
3 the filter left memory allocated (or waits to be run again); 4 an output file could not be
written; 5 out of memory. A failure changes no file.
)";

// Builds the usage lines from kCommands, so a new row there shows up here by itself; the texts in
// kOptions are separate and have to be kept in step by hand.
void PrintUsage(FILE* to)
{
    std::fprintf(to, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(to, "  painthost %s\n", c.usage);
}

// For a command line without a known command: everything goes to stderr, which keeps stdout free
// for real output, and the status counts as a failure.
int Usage()
{
    PrintUsage(stderr);
    std::fprintf(stderr, "painthost --help explains every option.\n");
    return kExitUsage;
}

// Help that was asked for is a success, so it goes to stdout, where it can be piped.
int Help()
{
    PrintUsage(stdout);
    std::fputs(kOptions, stdout);
    return kExitOK;
}

// Applied to the first argument only. After a command just -h and --help count, so "list help"
// passes the word help on to CommandList.
bool AsksForHelp(const char* arg)
{
    return std::strcmp(arg, "help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0;
}

// Looks argv[1] up in kCommands by exact, case-sensitive match and hands over the rest. For
// "painthost view a.png --screenshot b.png" argc is 5, the view row matches and CommandView gets
// the three arguments from a.png on.
int Dispatch(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    if (AsksForHelp(argv[1]))
        return Help();
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        // The whole rest of the line is scanned before the command starts, so a help option wins
        // wherever it stands, even in the place of another option's value, and the command does
        // not run.
        for (int i = 2; i < argc; ++i)
            if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
                return Help();
        // argc is at least 2 here, so the range is valid; with nothing after the command word both
        // ends are equal and the range is empty.
        return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "painthost: unknown command \"%s\"\n", argv[1]);
    return Usage();
}

}  // namespace

int main(int argc, char** argv)
{
    // Last stop for exceptions from the commands. std::bad_alloc derives from std::exception, so
    // its handler has to come first; in the other order running out of memory would be reported
    // with kExitUsage.
    try {
        return Dispatch(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "painthost: out of memory\n");
        return kExitOutOfMemory;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "painthost: %s\n", e.what());
        return kExitUsage;
    }
}
