// Glass through the host on a 4096 by 4096 RGB image with an elliptical selection and the
// default settings, beside the time of its kernels alone: the dropoff table, the distance
// pass, the flaws and the blur over the same tiles, with the same windows and planes (the
// distance pass storing the profile's heights, so that the flaws fall where the render's do).
// Target: the filter takes at most 1.5 times its kernels' time. The summary also gives the
// filter's time per megapixel of the image.
//
// A third figure, the effect's Render calls alone over the same tiles (in this process,
// without the host), tells the effect's own share from the host's serving of the tiles and
// its masking of the result.
//
//   glass_bench [--plugins DIR] [google benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "filter_run.h"
#include "glass_params.h"
#include "glass_render.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "image.h"
#include "kernels/blur.h"
#include "kernels/dropoff.h"
#include "kernels/edge_distance.h"
#include "kernels/noise.h"
#include "plugin_module.h"
#include "shell/effect_hooks.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"
#include "shell/random.h"
#include "win/kernel.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kTile = 128;
constexpr double kTarget = 1.5;
constexpr int32_t kPlaneMargin = 6;  // the render's height plane reaches this far beyond a tile
constexpr float kBlurAmount = 5.0f;
// Each figure is the best of its runs: on a busy machine single runs are slowed at random.
constexpr int kIterations = 5;
const char* const kModule = "zmvitr16";

std::string gPluginDir;

struct Scene {
    Image image;  // RGB
    Selection selection;
};

const Scene& TheScene()
{
    static Scene scene = [] {
        Scene s;
        ResizeImage(s.image, kSide, kSide, 3, 3);
        for (int32_t y = 0; y < kSide; ++y) {
            uint8_t* row = s.image.Row(y);
            for (int32_t x = 0; x < kSide; ++x) {
                const bool flat = ((x >> 8) + (y >> 8)) % 2 == 0;
                row[3 * x + 0] = flat ? 200 : static_cast<uint8_t>(x >> 4);
                row[3 * x + 1] = flat ? 120 : static_cast<uint8_t>(y >> 4);
                row[3 * x + 2] = flat ? 60 : static_cast<uint8_t>((x + y) >> 5);
            }
        }
        ResizeImage(s.selection.mask, kSide, kSide, 1, 1);
        const double c = kSide / 2.0, rx = kSide * 0.4, ry = kSide * 0.3;
        Rect32 r {kSide, kSide, 0, 0};
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const double a = (x + 0.5 - c) / rx, b = (y + 0.5 - c) / ry;
                const bool in = a * a + b * b <= 1;
                s.selection.mask.Row(y)[x] = in ? 255 : 0;
                if (in) {
                    r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y + 1);
                    r.left = std::min(r.left, x), r.right = std::max(r.right, x + 1);
                }
            }
        s.selection.kind = Selection::Mask;
        s.selection.top = r.top, s.selection.left = r.left, s.selection.bottom = r.bottom,
        s.selection.right = r.right;
        return s;
    }();
    return scene;
}

std::map<std::string, double> gSeconds;  // best time per benchmark name

void Record(const std::string& name, double seconds)
{
    auto it = gSeconds.find(name);
    if (it == gSeconds.end() || seconds < it->second)
        gSeconds[name] = seconds;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Filter(benchmark::State& state)
{
    const Scene& scene = TheScene();
    PluginInfo info;
    std::string error;
    HINSTANCE module = FindPlugin(gPluginDir, kModule, info, error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(module, kPluginEntryName));
    if (!SelectHostKind("0", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SetHostFilterMenuName(info.menuName);
    Image image;
    for (auto _ : state) {
        Selection selection = scene.selection;
        MemHandle parameters = nullptr;
        RunOptions options;
        const auto start = std::chrono::steady_clock::now();
        const RunOutcome outcome =
            RunFilterAsHost(entry, scene.image, image, selection, options, &parameters);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        Record("filter", seconds);
        FreeHostParameterBlock(parameters);
        if (outcome.result != 0 || !outcome.error.empty() || outcome.leakedBuffers != 0 ||
            outcome.leakedGlobalBlocks != 0) {
            state.SkipWithError(("the filter failed: " + outcome.error).c_str());
            break;
        }
    }
    FreeLibrary(module);
}

// The kernels' own run needs a plane like the render's, so that the flaws touch the same flat
// pixels: the distance pass stores the profile's height at each squared distance, looked up
// (the render interpolates between whole pixels; the flat part is the same).
struct StoreHeights {
    PixelBuffer* plane;
    const float* bySquare;  // window + 1 heights
    int32_t window;
};

void StoreHeight(void* context, int32_t x, int32_t y, int32_t d2)
{
    const StoreHeights& s = *static_cast<const StoreHeights*>(context);
    *FloatPixelAt(s.plane, x, y) = s.bySquare[std::min(d2, s.window)];
}

Rect32 Grown(Rect32 r, int32_t n)
{
    GrowRect32(&r, n);
    return r;
}

// Over the render tiles of the filter rectangle, with the mask the shell hands each tile:
// the kernels alone (the distance pass over the tile's plane with the bevel width as window,
// the flaws, then the blur), or the effect's whole Render.
void BM_Tiles(benchmark::State& state, bool renderTiles)
{
    const Scene& scene = TheScene();
    const GlassParams& p = kGlassDefaultRecord;
    const Rect32 bounds {0, 0, kSide, kSide};
    const Rect32 filterRect {scene.selection.top, scene.selection.left, scene.selection.bottom,
                             scene.selection.right};
    const Image& maskImage = scene.selection.mask;
    Image output = scene.image;
    const uint8_t fore[4] = {0, 0, 0, 0}, back[4] = {255, 255, 255, 0};
    // The profile's heights by squared distance, as the render's distance callback gives them
    // at whole pixels.
    const float t = p.width * 0.3f;
    const int32_t window = p.width * p.width;
    std::vector<float> bySquare(static_cast<size_t>(window) + 1);
    {
        float* table = nullptr;
        if (MakeDropoffTable(&table, p.width, 5, t, p.dropoff) != 0) {
            state.SkipWithError("no memory for the profile");
            return;
        }
        for (int32_t d2 = 0; d2 <= window; ++d2)
            bySquare[d2] = table[std::min<int32_t>(p.width, static_cast<int32_t>(std::sqrt(double(d2))))];
        BufferFree(table);
    }
    for (auto _ : state) {
        double seconds = 0;
        // The render runs between the effect's Begin and End; the kernels need the noise tables.
        SeedRandom(p.flawSpacing);
        if ((renderTiles ? GlassBegin(&p) : NoiseInit<float>(1.0f, 0)) != 0) {
            state.SkipWithError("no memory for the noise tables");
            return;
        }
        for (int32_t top = filterRect.top; top < filterRect.bottom; top += kTile)
            for (int32_t left = filterRect.left; left < filterRect.right; left += kTile) {
                Rect32 tile {top, left, top + kTile, left + kTile};
                IntersectRect32(&tile, &filterRect, &tile);
                Rect32 inRect {}, maskRect {};
                GlassNeededRects(&tile, &inRect, &maskRect, &p, 2);
                IntersectRect32(&inRect, &bounds, &inRect);
                IntersectRect32(&maskRect, &filterRect, &maskRect);
                PixelBuffer mask {};
                ResetBuffer(&mask, 1, 1);
                AttachBuffer(&mask, &maskRect,
                             const_cast<uint8_t*>(maskImage.Row(maskRect.top)) + maskRect.left,
                             static_cast<int32_t>(maskImage.RowBytes()));
                if (renderTiles) {
                    PixelBuffer source {}, dest {};
                    ResetBuffer(&source, 3, 1);
                    ResetBuffer(&dest, 3, 1);
                    AttachBuffer(&source, &inRect,
                                 const_cast<uint8_t*>(scene.image.Row(inRect.top)) + inRect.left * 3,
                                 static_cast<int32_t>(scene.image.RowBytes()));
                    AttachBuffer(&dest, &tile, output.Row(tile.top) + tile.left * 3,
                                 static_cast<int32_t>(output.RowBytes()));
                    RenderArgs args {
                        &bounds, &filterRect, &tile, &source, &dest, &mask, const_cast<GlassParams*>(&p),
                        nullptr, 2,           0,     3,       fore,  back};
                    const auto start = std::chrono::steady_clock::now();
                    GlassRender(&args);
                    seconds += SecondsSince(start);
                    FreeRowTable(&source);
                    FreeRowTable(&dest);
                    FreeRowTable(&mask);
                    continue;
                }
                const Rect32 planeRect = Grown(tile, kPlaneMargin);
                PixelBuffer* plane = nullptr;
                if (NewBuffer(&plane, &planeRect, 1, 4) != 0) {
                    state.SkipWithError("no memory for the plane");
                    NoiseFree();
                    return;
                }
                const auto start = std::chrono::steady_clock::now();
                float* table = nullptr;
                MakeDropoffTable(&table, p.width, 5, t, p.dropoff);
                StoreHeights heights {plane, bySquare.data(), window};
                Rect32 reach;
                IntersectRect32(&mask.rect, &plane->rect, &reach);
                if (reach.top < reach.bottom && reach.left < reach.right)
                    DistanceInsideSelection(&mask, &reach, p.width, StoreHeight, &heights, nullptr);
                NoiseAddFlaws<float>(plane, t, p.flawSpacing, p.flawThickness);
                BlurPlane<float>(plane, kBlurAmount, nullptr);
                seconds += SecondsSince(start);
                BufferFree(table);
                DeleteBuffer(plane);
                FreeRowTable(&mask);
            }
        if (renderTiles)
            GlassEnd(&p);
        else
            NoiseFree();
        state.SetIterationTime(seconds);
        Record(renderTiles ? "render" : "kernels", seconds);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plugins") == 0 && i + 1 < argc) {
            gPluginDir = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (gPluginDir.empty())
        gPluginDir = DefaultPluginDir();
    benchmark::RegisterBenchmark("filter/zmvitr16", BM_Filter)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations);
    benchmark::RegisterBenchmark("kernels/zmvitr16", BM_Tiles, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations);
    benchmark::RegisterBenchmark("render/zmvitr16", BM_Tiles, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kIterations);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto fi = gSeconds.find("filter"), ki = gSeconds.find("kernels"), ri = gSeconds.find("render");
    if (ki == gSeconds.end())
        return 1;
    const double kernels = ki->second;
    const double megapixels = static_cast<double>(kSide) * kSide / 1e6;
    std::printf("\n%-10s %12s %12s %8s %12s %8s %12s  (best of %d runs; target: filter <= %.1f x kernels)\n",
                "module", "filter ms", "kernels ms", "ratio", "render ms", "ratio", "ms / MP", kIterations,
                kTarget);
    std::printf("%-10s", kModule);
    if (fi != gSeconds.end())
        std::printf(" %12.1f %12.1f %8.2f", fi->second * 1e3, kernels * 1e3, fi->second / kernels);
    else
        std::printf(" %12s %12.1f %8s", "-", kernels * 1e3, "-");
    if (ri != gSeconds.end())
        std::printf(" %12.1f %8.2f", ri->second * 1e3, ri->second / kernels);
    else
        std::printf(" %12s %8s", "-", "-");
    bool met = false;
    if (fi != gSeconds.end()) {
        met = fi->second / kernels <= kTarget;
        std::printf(" %12.2f  %s", fi->second * 1e3 / megapixels, met ? "met" : "MISSED");
    }
    std::printf("\n");
    return met ? 0 : 1;
}
