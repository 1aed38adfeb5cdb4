/*
 * Builds waiting steps that answer false until enough clock time has passed.
 */
#include "script_pauses.h"

#include <memory>

DialogScript::Step Pause(DWORD ms)
{
    // Shared, so copies of the step keep one start time. Zero means not started: the wait counts
    // from the first try, not from building the script.
    auto until = std::make_shared<DWORD>(0);
    return [until, ms] {
        if (*until == 0)
            *until = GetTickCount() + ms;
        return GetTickCount() >= *until;
    };
}

DialogScript::Step PastDoubleClickTime()
{
    auto since = std::make_shared<DWORD>(0);
    return [since] {
        if (*since == 0)
            *since = GetTickCount();
        return GetTickCount() - *since > static_cast<DWORD>(GetDoubleClickTime()) + 50;
    };
}
