/*
 * Draws a 40-cell bar on standard error, over itself, and only when the whole percent changes. The
 * last percent is kept between calls; EndProgress ends the line and clears it for the next run.
 */
#include "progress.h"

#include <algorithm>
#include <cstdio>

namespace {
int lastShown = -1;
}

void ShowProgress(int32_t done, int32_t total)
{
    constexpr int kWidth = 40;
    // The 64-bit product cannot overflow; 1 of 3 gives 33 percent and 13 filled cells.
    int percent = total > 0 ? static_cast<int>(100LL * std::max(0, done) / total) : 0;
    if (percent > 100)
        percent = 100;
    if (percent == lastShown)
        return;
    lastShown = percent;
    int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[");
    for (int i = 0; i < kWidth; ++i)
        std::fputc(i < filled ? '#' : '.', stderr);
    std::fprintf(stderr, "] %3d%%", percent);
    std::fflush(stderr);
}

void EndProgress()
{
    if (lastShown >= 0)
        std::fprintf(stderr, "\n");
    lastShown = -1;
}
