// The KERNEL services USER reads resources and the clock through.
#pragma once

#include <windows.h>

#include <vector>

#include "zt/kernel_ext.h"

namespace zt::user {

// A resource's bytes, copied out; empty when the module has no such resource.
inline std::vector<BYTE> ReadResource(HINSTANCE instance, LPCSTR name, LPCSTR type)
{
    std::vector<BYTE> out;
    HRSRC res = FindResource(instance, name, type);
    if (!res)
        return out;
    HGLOBAL data = LoadResource(instance, res);
    if (!data)
        return out;
    DWORD size = SizeofResource(instance, res);
    if (auto* p = static_cast<const BYTE*>(LockResource(data)))
        out.assign(p, p + size);
    UnlockResource(data);
    FreeResource(data);
    return out;
}

// The tick count as a program reads it (a virtual clock moves on while code polls it).
inline DWORD Tick()
{
    return GetTickCount();
}

}  // namespace zt::user
