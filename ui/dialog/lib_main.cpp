// The library entry of a filter module: the module keeps its own instance, nothing else runs.
#include <windows.h>

#include "ui/controls/control_library.h"

extern "C" __attribute__((visibility("default"))) int LibMain(HINSTANCE instance, WORD, WORD, LPSTR)
{
    moduleInstance = instance;
    return 1;
}
