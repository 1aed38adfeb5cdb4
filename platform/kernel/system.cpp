// What the system says about itself: version, mode, free memory.
#include "win/kernel.h"

#include <sys/sysinfo.h>

#include <cstdio>

// Windows 3.10 (major in the low byte, minor in the next) on DOS 5.0 (in the high word).
DWORD GetVersion()
{
    return 0x05000A03u;
}

// Protected mode, 486 processor, enhanced mode, coprocessor present.
DWORD GetWinFlags()
{
    constexpr DWORD WF_PMODE = 0x0001, WF_CPU486 = 0x0008, WF_ENHANCED = 0x0020, WF_80x87 = 0x0400;
    return WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87;
}

DWORD GetFreeSpace(UINT)
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 16u << 20;
    unsigned long long bytes = static_cast<unsigned long long>(info.freeram) * info.mem_unit;
    return bytes > 0xFFFFFFF0ull ? 0xFFFFFFF0u : static_cast<DWORD>(bytes);
}

void Yield() {}

void OutputDebugString(LPCSTR text)
{
    if (text)
        std::fputs(text, stderr);
}
