// The host's frame window and its menus, found as a person finds them.
#pragma once

#include <windows.h>

#include <string>

#include "dialog_script.h"

// The id of the first item of `menu` or its submenus, depth first, whose text begins with
// `prefix`; 0 when there is none.
UINT FindMenuItem(HMENU menu, const std::string& prefix);
// A step that waits until the host's frame window shows, and notes it in *frame and its client
// area's top left corner, in screen coordinates, in *origin.
DialogScript::Step HostFrameShown(HWND* frame, POINT* origin);
