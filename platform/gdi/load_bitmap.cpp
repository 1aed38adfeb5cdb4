// LoadBitmap: a bitmap resource (a packed DIB) of a module.
#include "gdi/dib.h"

using namespace zt::gdi;

// Placeholder until module resources can be read.
HBITMAP LoadBitmap(HINSTANCE, LPCSTR) { return 0; }
