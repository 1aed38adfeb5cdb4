// The plain host: no main window, no menus, nothing posted.
#include "host_kinds.h"

bool SelectHostKind(const std::string& name, std::string& error)
{
    if (name.empty())
        return true;
    error = "unknown host kind \"" + name + "\"";
    return false;
}

void PrepareHostKind(FilterRecord&) {}

void RunPostedCommands(FilterRecord&) {}
