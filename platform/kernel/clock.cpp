// The tick count: one clock for GetTickCount and the timers, real or virtual.
#include "win/kernel.h"
#include "zt/kernel_ext.h"

#include <chrono>

namespace {

struct Clock {
    bool isVirtual = false;
    DWORD virtualNow = 0;
};

Clock& tickClock()
{
    static Clock c;
    return c;
}

DWORD realMilliseconds()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

DWORD ZtPeekTickCount()
{
    const Clock& c = tickClock();
    return c.isVirtual ? c.virtualNow : realMilliseconds();
}

DWORD GetTickCount()
{
    Clock& c = tickClock();
    if (!c.isVirtual)
        return realMilliseconds();
    // Every reading moves the virtual clock on, so a loop that waits on it comes to an end.
    return ++c.virtualNow;
}

DWORD GetCurrentTime()
{
    return GetTickCount();
}

void ZtUseVirtualClock(BOOL on)
{
    Clock& c = tickClock();
    if (on && !c.isVirtual)
        c.virtualNow = realMilliseconds();
    c.isVirtual = on != FALSE;
}

BOOL ZtVirtualClockInUse()
{
    return tickClock().isVirtual ? TRUE : FALSE;
}

void ZtAdvanceClock(DWORD ms)
{
    Clock& c = tickClock();
    if (c.isVirtual)
        c.virtualNow += ms;
}
