// BitBlt SRCCOPY and StretchDIBits of a 1024 x 768 24-bit area, beside a memcpy of the same
// bytes (1024 * 768 * 3) measured in the same run: every benchmark reports its throughput over
// those bytes, so the figures compare directly. The target: both transfers at no less than half
// the memcpy's throughput, so that previews stay interactive.
#include <windows.h>

#include "gdi/screen_dc.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 3;

void Memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> a(kBytes, 1), b(kBytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(Memcpy);

// From a colour memory bitmap onto the screen, as a composed sprite or preview reaches it.
void BitBltSrcCopyToScreen(benchmark::State& state)
{
    ZtSetScreenSize(kWidth, kHeight);
    HDC screen = zt::gdi::CreateScreenDC(POINT {0, 0}, {RECT {0, 0, kWidth, kHeight}});
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(mem, bm);
    PatBlt(mem, 0, 0, kWidth, kHeight, WHITENESS);
    for (auto _ : state) {
        BitBlt(screen, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    zt::gdi::DeleteScreenDC(screen);
}
BENCHMARK(BitBltSrcCopyToScreen);

// A 24-bit bottom-up DIB (the preview image) onto the screen at its own size.
void StretchDIBits24ToScreen(benchmark::State& state)
{
    ZtSetScreenSize(kWidth, kHeight);
    HDC screen = zt::gdi::CreateScreenDC(POINT {0, 0}, {RECT {0, 0, kWidth, kHeight}});
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<std::uint8_t> bits(kBytes);
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<std::uint8_t>(i * 7);
    for (auto _ : state) {
        StretchDIBits(screen, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, bits.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
    zt::gdi::DeleteScreenDC(screen);
}
BENCHMARK(StretchDIBits24ToScreen);

}  // namespace

BENCHMARK_MAIN();
