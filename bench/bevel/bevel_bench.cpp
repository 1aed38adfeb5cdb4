// Carve, Inner bevel and Outer bevel through the host on a 4096 by 4096 RGB image with an
// elliptical selection and the default settings, beside the time of their kernels alone:
// the distance pass and the blur over the same tiles, with the same windows and planes.
// Target: each filter takes at most 1.5 times its kernels' time.
//
// A third figure, the effect's Render calls alone over the same tiles (in this process,
// without the host), tells the effect's own share from the host's serving of the tiles
// and its masking of the result.
//
//   bevel_bench [--plugins DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "kernels/edge_distance.h"
#include "plugin_module.h"
#include "shell/effect_hooks.h"
#include "shell/pixel_buffer.h"
#include "win/kernel.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kTile = 128;
constexpr double kTarget = 1.5;
// Rounds of the three figures in turns; the median of each counts.
constexpr int kRounds = 7;

struct Filter {
    const char* module;
    bool outer;  // draws outside the selection: the bevel lies beyond the edge
    int16_t (*render)(const RenderArgs*);
};
// Outer bevel first: the host's menus are made for the first filter run in the process, and
// only Outer bevel needs them (to run itself again).
const Filter kFilters[] = {{"zmbvex16", true, OuterBevelRender},
                           {"zmscul16", false, CarveRender},
                           {"zmbvin16", false, InnerBevelRender}};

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

// One run of the filter through the host: its seconds, or -1 with the reason in `error`.
double RunFilterOnce(const Filter& filter, Image& image, std::string& error)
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
    MemHandle parameters = nullptr;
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
    const int32_t probeX = scene.selection.left - 3;
    if (filter.outer &&
        std::memcmp(image.Row(probeY) + probeX * 3, scene.image.Row(probeY) + probeX * 3, 3) == 0) {
        error = "Outer bevel did not run its second pass";
        return -1;
    }
    return seconds;
}

void StoreDistance(void* context, int32_t x, int32_t y, int32_t d2)
{
    *FloatPixelAt(static_cast<PixelBuffer*>(context), x, y) = static_cast<float>(d2);
}

Rect32 Grown(Rect32 r, int32_t n)
{
    GrowRect32(&r, n);
    return r;
}

// Over the render tiles of the affected rectangle, with the mask the shell hands each tile:
// the kernels alone (the distance pass over the tile's plane with the bevel width as window,
// then the blur), or the effect's whole Render.
double RunTilesOnce(const Filter& filter, bool renderTiles)
{
    const Scene& scene = TheScene();
    const BevelParams& p = kBevelDefaultRecord;
    const Rect32 bounds {0, 0, kSide, kSide};
    const Rect32 filterRect {scene.selection.top, scene.selection.left, scene.selection.bottom,
                             scene.selection.right};
    Rect32 affected = filter.outer ? Grown(filterRect, p.width) : filterRect;
    IntersectRect32(&affected, &bounds, &affected);
    const Image& maskImage = scene.selection.mask;
    Image output = scene.image;
    {
        double seconds = 0;
        for (int32_t top = affected.top; top < affected.bottom; top += kTile)
            for (int32_t left = affected.left; left < affected.right; left += kTile) {
                Rect32 tile {top, left, top + kTile, left + kTile};
                IntersectRect32(&tile, &affected, &tile);
                // The mask the shell hands the tile: the host's over the needed margin, or for the
                // filter that draws outside its saved copy over the filter rectangle.
                Rect32 maskRect = filter.outer ? filterRect : Grown(tile, p.width + p.smoothness + 1);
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
                    AttachBuffer(&source, &tile,
                                 const_cast<uint8_t*>(scene.image.Row(tile.top)) + tile.left * 3,
                                 static_cast<int32_t>(scene.image.RowBytes()));
                    AttachBuffer(&dest, &tile, output.Row(tile.top) + tile.left * 3,
                                 static_cast<int32_t>(output.RowBytes()));
                    RenderArgs args {
                        &bounds, &filterRect, &tile, &source, &dest,   &mask,  const_cast<BevelParams*>(&p),
                        nullptr, 2,           0,     3,       nullptr, nullptr};
                    const auto start = std::chrono::steady_clock::now();
                    filter.render(&args);
                    seconds +=
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    FreeRowTable(&source);
                    FreeRowTable(&dest);
                    FreeRowTable(&mask);
                    continue;
                }
                const Rect32 planeRect = Grown(tile, p.smoothness + 1);
                PixelBuffer* plane = nullptr;
                if (NewBuffer(&plane, &planeRect, 1, 4) != 0)
                    return -1;
                const auto start = std::chrono::steady_clock::now();
                if (filter.outer) {
                    DistanceOutsideSelection(&mask, &plane->rect, p.width, StoreDistance, plane, nullptr);
                } else {
                    Rect32 reach;
                    IntersectRect32(&mask.rect, &plane->rect, &reach);
                    if (reach.top < reach.bottom && reach.left < reach.right)
                        DistanceInsideSelection(&mask, &reach, p.width, StoreDistance, plane, nullptr);
                }
                BlurPlane<float>(plane, static_cast<float>(p.smoothness), nullptr);
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                DeleteBuffer(plane);
                FreeRowTable(&mask);
            }
        return seconds;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--plugins") == 0 && i + 1 < argc)
            gPluginDir = argv[++i];
    if (gPluginDir.empty())
        gPluginDir = DefaultPluginDir();
    // The three figures of every filter are taken in turns, round after round, so that a
    // busy spell of the machine weighs on all of them alike; the medians are compared.
    std::map<std::string, std::vector<double>> runs;
    Image image;
    for (int round = 0; round < kRounds; ++round)
        for (const Filter& f : kFilters) {
            std::string error;
            const double filterSeconds = RunFilterOnce(f, image, error);
            if (filterSeconds < 0) {
                std::fprintf(stderr, "%s: %s\n", f.module, error.c_str());
                return 1;
            }
            runs[std::string("filter/") + f.module].push_back(filterSeconds);
            runs[std::string("kernels/") + f.module].push_back(RunTilesOnce(f, false));
            runs[std::string("render/") + f.module].push_back(RunTilesOnce(f, true));
        }
    auto median = [&](const std::string& name) {
        std::vector<double> v = runs[name];
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };

    std::printf(
        "%-10s %12s %12s %8s %12s %8s  (medians of %d rounds in turns; target: filter <= %.1f x kernels)\n",
        "module", "filter ms", "kernels ms", "ratio", "render ms", "ratio", kRounds, kTarget);
    bool allMet = true;
    for (const Filter& f : kFilters) {
        const double filter = median(std::string("filter/") + f.module);
        const double kernels = median(std::string("kernels/") + f.module);
        const double render = median(std::string("render/") + f.module);
        const double ratio = filter / kernels;
        allMet = allMet && ratio <= kTarget;
        std::printf("%-10s %12.1f %12.1f %8.2f %12.1f %8.2f  %s\n", f.module, filter * 1e3, kernels * 1e3,
                    ratio, render * 1e3, render / kernels, ratio <= kTarget ? "holds" : "DOES NOT HOLD");
    }
    return allMet ? 0 : 1;
}
