// Host kinds: which paint program painthost plays (its main window class and menus), and the
// menu commands a plug-in posts to it.
#pragma once

#include <string>

#include "shell/filter_record.h"

// Selects the host kind named on the command line; false with a message for an unknown one.
// The empty name is the plain host.
bool SelectHostKind(const std::string& name, std::string& error);
// Before the run: the host's main window and anything else the kind gives the record.
void PrepareHostKind(FilterRecord& record);
// After the run: carries out the menu commands the plug-in posted.
void RunPostedCommands(FilterRecord& record);
