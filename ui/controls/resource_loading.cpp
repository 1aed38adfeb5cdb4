/*
 * Thin wrappers over the Win32 resource calls; the string loader first turns away unusable
 * buffers.
 */
#include "ui/controls/resource_loading.h"

HBITMAP LoadControlBitmap(HINSTANCE instance, LPCSTR name)
{
    return LoadBitmap(instance, name);
}

int LoadControlString(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    // Answers 0 without touching the buffer, so there is no terminating zero to read.
    if (!buffer || size < 1)
        return 0;
    return LoadString(instance, id, buffer, size);
}
