// Finding a command in the host's menus as a person reads them.
#pragma once

#include <windows.h>

#include <string>

// The id of the first item of `menu` or its submenus, depth first, whose text begins with
// `prefix`; 0 when there is none.
UINT FindMenuItem(HMENU menu, const std::string& prefix);
