// Carve, Inner bevel and Outer bevel through the host on a 4096 by 4096 RGB image with an
// elliptical selection, the default settings but for the bevel width (3, 20, 100, 300 and 600),
// beside one pass of their kernels over the whole affected rectangle: the distance pass with
// the bevel width as window over the rectangle's plane (each distance stored as its height, as
// the filter stores it), then the blur of that plane. Whatever
// the tiles cost beyond that (their margins, the host's serving, the shading) is in the ratio.
// Target: the kernels as the tiled run makes them (the tiles' margins and the work kept between
// them) take at most 1.5 times that one pass; the whole filter through the host, shading
// included, is printed beside them. Both sides use one thread (`--all-cores`: every core).
//
//   bevel_bench [--plugins DIR] [--all-cores] [--width N] [--kernels-only]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bevel_params.h"
#include "bevel_render.h"
#include "filter_run.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "image.h"
#include "kernels/blur.h"
#include "kernels/dropoff.h"
#include "kernels/edge_distance.h"
#include "kernels/height_plane.h"
#include "kernels/parallel.h"
#include "plugin_module.h"
#include "shell/effect_hooks.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"
#include "win/kernel.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kTarget = 1.5;
// Rounds of the three figures in turns; the median of each counts.
constexpr int kRounds = 5;

struct Filter {
    const char* module;
    bool outer;  // draws outside the selection: the bevel lies beyond the edge
    BevelFilter kind;
};
// Outer bevel first: the host's menus are made for the first filter run in the process, and
// only Outer bevel needs them (to run itself again).
const Filter kFilters[] = {{"zmbvex16", true, BevelFilter::kOuter},
                           {"zmscul16", false, BevelFilter::kCarve},
                           {"zmbvin16", false, BevelFilter::kInner}};
constexpr int32_t kTile = 128;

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
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const double a = (x + 0.5 - c) / rx, b = (y + 0.5 - c) / ry;
                s.selection.mask.Row(y)[x] = a * a + b * b <= 1 ? 255 : 0;
            }
        s.selection.kind = Selection::Mask;
        s.selection.top = static_cast<int32_t>(c - ry);
        s.selection.bottom = static_cast<int32_t>(c + ry) + 1;
        s.selection.left = static_cast<int32_t>(c - rx);
        s.selection.right = static_cast<int32_t>(c + rx) + 1;
        // Tighten to the selected pixels.
        Rect32 r {kSide, kSide, 0, 0};
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                if (s.selection.mask.Row(y)[x]) {
                    r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y + 1);
                    r.left = std::min(r.left, x), r.right = std::max(r.right, x + 1);
                }
        s.selection.top = r.top, s.selection.left = r.left, s.selection.bottom = r.bottom,
        s.selection.right = r.right;
        return s;
    }();
    return scene;
}

// One run of the filter through the host with `params`: its seconds, or -1 with the reason.
double RunFilterOnce(const Filter& filter, const BevelParams& params, Image& image, std::string& error)
{
    const Scene& scene = TheScene();
    PluginInfo info;
    HINSTANCE module = FindPlugin(gPluginDir, filter.module, info, error);
    if (!module)
        return -1;
    auto entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(module, kPluginEntryName));
    // The 16-bit host whose menus carry Outer bevel's second pass.
    if (!SelectHostKind("0", error)) {
        FreeLibrary(module);
        return -1;
    }
    SetHostFilterMenuName(info.menuName);
    Selection selection = scene.selection;  // the run's deselect clears it
    MemHandle parameters = NewHostParameterBlock(&params, sizeof params);
    RunOptions options;
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = RunFilterAsHost(entry, scene.image, image, selection, options, &parameters);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FreeHostParameterBlock(parameters);
    FreeLibrary(module);
    if (outcome.result != 0 || !outcome.error.empty() || outcome.leakedBuffers != 0 ||
        outcome.leakedGlobalBlocks != 0) {
        error = "the filter failed: " + outcome.error;
        return -1;
    }
    // Outer bevel's bevel lies outside the selection: without its second run the selection's
    // surroundings stay as they were.
    const int32_t probeY = (scene.selection.top + scene.selection.bottom) / 2;
    const int32_t probeX = scene.selection.left - 2;
    if (filter.outer &&
        std::memcmp(image.Row(probeY) + probeX * 3, scene.image.Row(probeY) + probeX * 3, 3) == 0) {
        error = "Outer bevel did not run its second pass";
        return -1;
    }
    return seconds;
}

Rect32 Grown(Rect32 r, int32_t n)
{
    GrowRect32(&r, n);
    return r;
}

// One pass of the kernels over the whole affected rectangle, with the whole mask: the distance
// pass over the rectangle's plane (grown by the blur's margin), each distance stored as its
// height through the filter's own dropoff table, then the blur of that plane.
double RunKernelsOnce(const Filter& filter, const BevelParams& p)
{
    const Scene& scene = TheScene();
    const Rect32 bounds {0, 0, kSide, kSide};
    const Rect32 filterRect {scene.selection.top, scene.selection.left, scene.selection.bottom,
                             scene.selection.right};
    Rect32 affected = filter.outer ? Grown(filterRect, p.width) : filterRect;
    IntersectRect32(&affected, &bounds, &affected);
    const Image& maskImage = scene.selection.mask;
    PixelBuffer mask {};
    ResetBuffer(&mask, 1, 1);
    AttachBuffer(&mask, &filterRect, const_cast<uint8_t*>(maskImage.Row(filterRect.top)) + filterRect.left,
                 static_cast<int32_t>(maskImage.RowBytes()));
    const Rect32 planeRect = Grown(affected, p.smoothness + 1);
    PixelBuffer* plane = nullptr;
    if (NewBuffer(&plane, &planeRect, 1, 4) != 0)
        return -1;
    const auto start = std::chrono::steady_clock::now();
    float* table = nullptr;
    float* bySquare = nullptr;
    const float u = static_cast<float>(p.width) * (static_cast<float>(p.shadowDepth) * 0.005f + 0.1f);
    MakeDropoffTable(&table, p.width, filter.outer ? p.smoothness : 0, u, p.dropoff);
    MakeHeightsBySquare(&bySquare, table, p.width, planeRect);
    HeightFromDistance heights {table, p.width, static_cast<uint32_t>(p.width * p.width), bySquare,
                                plane->rows};
    if (filter.outer) {
        DistanceOutsideSelection(&mask, &plane->rect, p.width, HeightCallbackFor(heights), &heights, nullptr,
                                 DistanceOrder::kRowsInParallel);
    } else {
        Rect32 reach;
        IntersectRect32(&mask.rect, &plane->rect, &reach);
        DistanceInsideSelection(&mask, &reach, p.width, HeightCallbackFor(heights), &heights, nullptr,
                                DistanceOrder::kRowsInParallel);
    }
    BlurPlane<float>(plane, static_cast<float>(p.smoothness), nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    BufferFree(bySquare);
    BufferFree(table);
    DeleteBuffer(plane);
    FreeRowTable(&mask);
    return seconds;
}

// The kernels as a run makes them: every tile's smoothed height plane in the shell's order,
// from the mask the shell hands each tile, with the work kept between Begin and End.
double RunTiledKernelsOnce(const Filter& filter, const BevelParams& p)
{
    const Scene& scene = TheScene();
    const Rect32 bounds {0, 0, kSide, kSide};
    const Rect32 filterRect {scene.selection.top, scene.selection.left, scene.selection.bottom,
                             scene.selection.right};
    Rect32 affected = filter.outer ? Grown(filterRect, p.width) : filterRect;
    IntersectRect32(&affected, &bounds, &affected);
    const Image& maskImage = scene.selection.mask;
    const auto start = std::chrono::steady_clock::now();
    BevelBegin(&p);
    for (int32_t top = affected.top; top < affected.bottom; top += kTile)
        for (int32_t left = affected.left; left < affected.right; left += kTile) {
            Rect32 tile {top, left, top + kTile, left + kTile};
            IntersectRect32(&tile, &affected, &tile);
            // The host's mask over the needed margin, or for the filter that draws outside
            // its saved copy over the filter rectangle.
            Rect32 maskRect = filter.outer ? filterRect : Grown(tile, p.width + p.smoothness + 1);
            IntersectRect32(&maskRect, &filterRect, &maskRect);
            PixelBuffer mask {};
            ResetBuffer(&mask, 1, 1);
            AttachBuffer(&mask, &maskRect, const_cast<uint8_t*>(maskImage.Row(maskRect.top)) + maskRect.left,
                         static_cast<int32_t>(maskImage.RowBytes()));
            RenderArgs args {};
            args.bounds = &bounds;
            args.filterRect = &filterRect;
            args.outRect = &tile;
            args.mask = &mask;
            args.params = const_cast<BevelParams*>(&p);
            PixelBuffer* plane = nullptr;
            bool owned = false;
            if (BevelHeightPlane(filter.kind, &args, &plane, &owned) == 0 && owned)
                DeleteBuffer(plane);
            FreeRowTable(&mask);
        }
    BevelEnd(&p);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // One thread on both sides by default: the tiles of a run come one at a time, so the ratio
    // shows what tiling costs; `--all-cores` measures both sides on every core.
    bool allCores = false;
    for (int i = 1; i < argc; ++i)
        allCores = allCores || std::strcmp(argv[i], "--all-cores") == 0;
    if (!allCores) {
        setenv("ZT_THREADS", "1", 1);  // read by the modules' pools when they first run
        SetParallelWorkerLimit(1);
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--plugins") == 0 && i + 1 < argc)
            gPluginDir = argv[++i];
    if (gPluginDir.empty())
        gPluginDir = DefaultPluginDir();
    // The tiled and whole kernels only, without the runs through the host.
    bool kernelsOnly = false;
    for (int i = 1; i < argc; ++i)
        kernelsOnly = kernelsOnly || std::strcmp(argv[i], "--kernels-only") == 0;
    std::vector<int16_t> widths = {3, 20, 100, 300, 600};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--width") == 0)
            widths = {static_cast<int16_t>(std::atoi(argv[i + 1]))};
    std::printf(
        "%s; medians of %d rounds in turns. kernels: one pass over the whole affected rectangle;\n"
        "tiled: the same kernels as the run makes them, tile by tile with the work it keeps (target: tiled\n"
        "<= %.1f x kernels); filter: the whole run through the host, shading included (for comparison)\n",
        allCores ? "Every core" : "One thread", kRounds, kTarget);
    std::printf("%-10s %6s %11s %10s %7s %11s %7s\n", "module", "width", "kernels ms", "tiled ms", "ratio",
                "filter ms", "ratio");
    bool allMet = true;
    Image image;
    for (const int16_t width : widths) {
        BevelParams params = kBevelDefaultRecord;
        params.width = width;
        // The two figures of every filter are taken in turns, round after round, so that a
        // busy spell of the machine weighs on both alike; the medians are compared.
        std::map<std::string, std::vector<double>> runs;
        for (int round = 0; round < kRounds; ++round)
            for (const Filter& f : kFilters) {
                std::string error;
                const double filterSeconds = kernelsOnly ? 0.0 : RunFilterOnce(f, params, image, error);
                if (filterSeconds < 0) {
                    std::fprintf(stderr, "%s: %s\n", f.module, error.c_str());
                    return 1;
                }
                runs[std::string("filter/") + f.module].push_back(filterSeconds);
                runs[std::string("kernels/") + f.module].push_back(RunKernelsOnce(f, params));
                runs[std::string("tiled/") + f.module].push_back(RunTiledKernelsOnce(f, params));
            }
        auto median = [&](const std::string& name) {
            std::vector<double> v = runs[name];
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        for (const Filter& f : kFilters) {
            const double filter = median(std::string("filter/") + f.module);
            const double kernels = median(std::string("kernels/") + f.module);
            const double tiled = median(std::string("tiled/") + f.module);
            const double ratio = tiled / kernels;
            allMet = allMet && ratio <= kTarget;
            std::printf("%-10s %6d %11.1f %10.1f %7.2f %11.1f %7.2f  %s\n", f.module, width, kernels * 1e3,
                        tiled * 1e3, ratio, filter * 1e3, filter / kernels,
                        ratio <= kTarget ? "holds" : "DOES NOT HOLD");
            std::fflush(stdout);
        }
    }
    return allMet ? 0 : 1;
}
