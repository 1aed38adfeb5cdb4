// LoadBitmap: a bitmap resource of a module. Bitmap resources hold a packed DIB (header, colour
// table, rows); the bitmap made from it keeps every colour exactly, key colours included.
#include "gdi/dib.h"
#include "win/kernel.h"

using namespace zt::gdi;

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name)
{
    if (!name)
        return 0;
    HRSRC found = FindResource(module, name, RT_BITMAP);
    if (!found)
        return 0;
    DWORD size = SizeofResource(module, found);
    HGLOBAL data = LoadResource(module, found);
    if (!data)
        return 0;
    const void* bytes = LockResource(data);
    HBITMAP bitmap = bytes ? BitmapFromPackedDib(bytes, size) : 0;
    if (bytes)
        UnlockResource(data);
    FreeResource(data);
    return bitmap;
}
