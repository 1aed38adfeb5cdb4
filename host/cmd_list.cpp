// painthost list: one line per plug-in: file, category, menu name, image-mode mask.
#include <windows.h>

#include <cstdio>

#include "commands.h"
#include "plugin_module.h"

// Loads the plug-ins of one directory in turn and prints a tab-separated line for each whose info
// can be read. Messages go to stderr, so stdout carries only those lines. A bad argument or failed
// directory listing ends the command with kExitUsage.
int CommandList(const Args& args)
{
    std::string dir = DefaultPluginDir();
    for (size_t i = 0; i < args.size(); ++i) {
        // A trailing --plugins without a value fails this test and is reported as unexpected; if
        // repeated, the last directory wins.
        if (args[i] == "--plugins" && i + 1 < args.size()) {
            dir = args[++i];
        } else {
            std::fprintf(stderr, "painthost list: unexpected argument \"%s\"\n", args[i].c_str());
            return kExitUsage;
        }
    }
    std::string error;
    std::vector<std::string> files = ListPluginFiles(dir, error);
    if (!error.empty()) {
        std::fprintf(stderr, "painthost list: %s\n", error.c_str());
        return kExitUsage;
    }
    if (files.empty())
        std::fprintf(stderr, "painthost list: no plug-ins (.8bf files) in %s\n", dir.c_str());
    for (const std::string& file : files) {
        std::string path = dir + "/" + file;
        ScopedModule module(LoadPlugin(path, error));
        if (!module) {
            std::fprintf(stderr, "painthost list: %s\n", error.c_str());
            // One plug-in that fails to load does not change the exit status.
            continue;
        }
        PluginInfo info;
        if (ReadPluginInfo(module.get(), info, error))
            std::printf("%s\t%s\t%s\t0x%04X\n", file.c_str(), info.category.c_str(), info.menuName.c_str(),
                        info.modes);
        else
            std::fprintf(stderr, "painthost list: %s: %s\n", file.c_str(), error.c_str());
    }
    return kExitOK;
}
