// The KERNEL services USER reads resources and the clock through.
#pragma once

#include <windows.h>

#include <vector>

#if __has_include("zt/kernel_ext.h")
#include "zt/kernel_ext.h"
#define ZT_USER_HAVE_KERNEL 1
#endif

namespace zt::user {

// A resource's bytes, copied out; empty when the module has no such resource.
#ifdef ZT_USER_HAVE_KERNEL
inline std::vector<BYTE> ReadResource(HINSTANCE instance, LPCSTR name, LPCSTR type)
{
    std::vector<BYTE> out;
    HRSRC res = FindResource(instance, name, type);
    if (!res) return out;
    HGLOBAL data = LoadResource(instance, res);
    if (!data) return out;
    DWORD size = SizeofResource(instance, res);
    if (auto* p = static_cast<const BYTE*>(LockResource(data))) out.assign(p, p + size);
    UnlockResource(data);
    FreeResource(data);
    return out;
}
inline DWORD Tick() { return GetTickCount(); }
#else
inline std::vector<BYTE> ReadResource(HINSTANCE, LPCSTR, LPCSTR) { return {}; }
DWORD Now();
inline DWORD Tick() { return Now(); }
#endif

}  // namespace zt::user
