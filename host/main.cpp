// painthost: the paint program that loads the plug-ins.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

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

int Usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(stderr, "  painthost %s\n", c.usage);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(Args(argv + 2, argv + argc));
    std::fprintf(stderr, "painthost: unknown command \"%s\"\n", argv[1]);
    return Usage();
}
