// Without SDL2 the platform has only its headless screen: the SDL entry points refuse.
#if !defined(ZT_HAVE_SDL2)
#include <windows.h>

#include "zt/display_sdl.h"

BOOL ZtOpenSdlDisplay(LPCSTR)
{
    return FALSE;
}
void ZtCloseSdlDisplay() {}
BOOL ZtSdlDisplayOpen()
{
    return FALSE;
}
DWORD ZtSdlPresent()
{
    return 0;
}
#endif
