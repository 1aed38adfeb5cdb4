// BitBlt SRCCOPY and StretchDIBits of a 1024 x 768 24-bit area onto the screen, beside a memcpy
// of the same bytes (1024 * 768 * 3). The memcpy goes through a ring of screen-sized buffers
// much larger than the processor's caches, so that it moves its bytes through memory as a
// screen update does, not between two cached copies. The three are measured in turns, round
// after round; the medians are compared.
// Target: both transfers at no less than half the memcpy's throughput, so that previews stay
// interactive.
#include <windows.h>

#include "gdi/screen_dc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 3;
constexpr int kRingBuffers = 64;  // 64 screens: about 150 MB, far beyond any cache
constexpr int kRounds = 7;
constexpr int kTransfersPerRound = 64;
constexpr double kTarget = 0.5;

// Seconds per transfer of one round.
double Round(const std::function<void(int)>& transfer)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTransfersPerRound; ++i)
        transfer(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        kTransfersPerRound;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main()
{
    ZtSetScreenSize(kWidth, kHeight);
    HDC screen = zt::gdi::CreateScreenDC(POINT {0, 0}, {RECT {0, 0, kWidth, kHeight}});

    // memcpy: from one screen-sized buffer of the ring to the next.
    std::vector<std::vector<std::uint8_t>> ring(kRingBuffers, std::vector<std::uint8_t>(kBytes, 1));
    auto copy = [&](int i) {
        const int from = i % kRingBuffers;
        std::memcpy(ring[(from + kRingBuffers / 2) % kRingBuffers].data(), ring[from].data(), kBytes);
    };

    // From a colour memory bitmap onto the screen, as a composed sprite or preview reaches it.
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(mem, bm);
    PatBlt(mem, 0, 0, kWidth, kHeight, WHITENESS);
    auto blit = [&](int) { BitBlt(screen, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY); };

    // A 24-bit bottom-up DIB (the preview image) onto the screen at its own size.
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<std::uint8_t> bits(kBytes);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<std::uint8_t>(i * 7);
    auto stretch = [&](int) {
        StretchDIBits(screen, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, bits.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    };

    std::vector<double> copies, blits, stretches;
    for (int round = 0; round < kRounds; ++round) {
        copies.push_back(Round(copy));
        blits.push_back(Round(blit));
        stretches.push_back(Round(stretch));
    }
    const double mb = kBytes / 1e6;
    const double copyRate = mb / Median(copies);
    bool allHold = true;
    std::printf("memcpy (screen-sized, through memory) %.0f MB/s (medians of %d rounds in turns)\n", copyRate,
                kRounds);
    const struct {
        const char* name;
        double rate;
    } lines[] = {{"BitBlt SRCCOPY to the screen", mb / Median(blits)},
                 {"StretchDIBits 24-bit to the screen", mb / Median(stretches)}};
    for (const auto& line : lines) {
        const double ratio = line.rate / copyRate;
        allHold = allHold && ratio >= kTarget;
        std::printf("%s %.0f MB/s, ratio to memcpy %.2f (target >= %.2f): %s\n", line.name, line.rate, ratio,
                    kTarget, ratio >= kTarget ? "holds" : "DOES NOT HOLD");
    }

    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    zt::gdi::DeleteScreenDC(screen);
    return allHold ? 0 : 1;
}
