// The 16-bit Windows programming interface as this platform provides it.
#pragma once

#include "win/kernel.h"
#include "win/types.h"
#if __has_include("win/user.h")
#include "win/user.h"
#endif
#if __has_include("win/gdi.h")
#include "win/gdi.h"
#endif
#if __has_include("win/dialog.h")
#include "win/dialog.h"
#endif
#if __has_include("win/dos.h")
#include "win/dos.h"
#endif
#if __has_include("win/lzexpand.h")
#include "win/lzexpand.h"
#endif
#if __has_include("win/commdlg.h")
#include "win/commdlg.h"
#endif
// Services of this platform that the original did not have: configuration, the virtual clock,
// the test driver.
#if __has_include("win/platform.h")
#include "win/platform.h"
#endif
