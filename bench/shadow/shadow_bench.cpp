// Glow, Cutout and Drop shadow through the host on a 4096 by 4096 RGB image with an elliptical
// selection at their default settings, beside the time of their kernels alone over the same
// tiles: Glow's distance pass with its width as window, the shadows' blur of the shape plane.
// Target: each filter takes at most 1.5 times its kernels' time. The three figures of every
// filter are taken in turns, round after round, so that a busy spell of the machine weighs on
// them alike; the medians are compared, and the spread of the rounds' ratios is printed.
// The host keeps its destination image from run to run, as a paint program keeps its
// document's; beside the target, the run into a destination the host makes anew (its 48 MB
// mapped page by page while the source is copied in) is printed for comparison, and the
// effect's Render calls alone over the same tiles in this process (without the host).
//
// Then Drop shadow with a blur of 20 on a 2048 by 2048 image beside ImageMagick's
// `-shadow 80x20` (the same offset, laid under the image and merged), run as an external command
// on the same pixels and selection in this run. Target: ours is faster. ImageMagick reads raw
// RGBA (no decoding to speak of) and writes nowhere, so its figure is its shadow and merge plus
// its start.
//
//   shadow_bench [--plugins DIR] [--rounds N] [--only MODULE (for profiling one filter)]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "filter_run.h"
#include "glow_render.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "image.h"
#include "kernels/blur.h"
#include "kernels/edge_distance.h"
#include "plugin_module.h"
#include "shadow_params.h"
#include "shadow_render.h"
#include "shell/effect_hooks.h"
#include "shell/pixel_buffer.h"
#include "win/kernel.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kCompareSide = 2048;
constexpr int32_t kTile = 128;
constexpr double kTarget = 1.5;
constexpr int kDefaultRounds = 9;

enum class Kernel { kDistance, kBlur };
struct Filter {
    const char* module;
    Kernel kernel;
    int16_t (*render)(const RenderArgs*);
    void (*affectedRect)(Rect32*, const Rect32*, const void*);
    const void* defaults;
    bool savedMask;  // draws outside: its final pass reads the saved copy of the whole mask
};
// The filters that draw outside first: the host's menus are made for the first filter run in
// the process, and those need them to run themselves again.
const Filter kFilters[] = {
    {"zmhalo16", Kernel::kDistance, GlowRender, GlowAffectedRect, &kGlowDefaultRecord, true},
    {"zmshdw16", Kernel::kBlur, DropShadowRender, DropShadowAffectedRect, &kDropShadowDefaultRecord, true},
    {"zmpnch16", Kernel::kBlur, CutoutRender, CutoutAffectedRect, &kCutoutDefaultRecord, false}};

std::string gPluginDir;
std::string gOnly;  // the one module measured, or every module
int64_t gSink = 0;  // keeps the distance pass's callback from being thrown away

struct Scene {
    Image image;  // RGB
    Selection selection;
};

Scene MakeScene(int32_t side)
{
    Scene s;
    ResizeImage(s.image, side, side, 3, 3);
    for (int32_t y = 0; y < side; ++y) {
        uint8_t* row = s.image.Row(y);
        for (int32_t x = 0; x < side; ++x) {
            const bool flat = ((x >> 8) + (y >> 8)) % 2 == 0;
            row[3 * x + 0] = flat ? 200 : static_cast<uint8_t>(x >> 4);
            row[3 * x + 1] = flat ? 120 : static_cast<uint8_t>(y >> 4);
            row[3 * x + 2] = flat ? 60 : static_cast<uint8_t>((x + y) >> 5);
        }
    }
    ResizeImage(s.selection.mask, side, side, 1, 1);
    const double c = side / 2.0, rx = side * 0.4, ry = side * 0.3;
    Rect32 r {side, side, 0, 0};
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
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
}

const Scene& TheScene()
{
    static const Scene scene = MakeScene(kSide);
    return scene;
}
const Scene& CompareScene()
{
    static const Scene scene = MakeScene(kCompareSide);
    return scene;
}

// One run of the module through the host into `image` (its storage kept from run to run, as a
// paint program keeps its document's): the seconds, or -1 with the reason in *error.
double RunThroughHost(const std::string& module, const Scene& scene, const void* params, size_t paramsSize,
                      Image& image, std::string* error)
{
    PluginInfo info;
    HINSTANCE instance = FindPlugin(gPluginDir, module, info, *error);
    if (!instance)
        return -1;
    auto entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(instance, kPluginEntryName));
    // The 16-bit host whose menus carry the second pass.
    if (!SelectHostKind("0", *error)) {
        FreeLibrary(instance);
        return -1;
    }
    SetHostFilterMenuName(info.menuName);
    Selection selection = scene.selection;  // the run's deselect clears it
    MemHandle parameters = params ? NewHostParameterBlock(params, static_cast<int64_t>(paramsSize)) : nullptr;
    RunOptions options;
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = RunFilterAsHost(entry, scene.image, image, selection, options, &parameters);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FreeHostParameterBlock(parameters);
    FreeLibrary(instance);
    if (outcome.result != 0 || !outcome.error.empty() || outcome.leakedBuffers != 0 ||
        outcome.leakedGlobalBlocks != 0) {
        *error = "the filter failed: " + outcome.error;
        return -1;
    }
    // Glow and Drop shadow draw outside the selection: without their second run its
    // surroundings stay as they were.
    const int32_t y = (scene.selection.top + scene.selection.bottom) / 2 + 20;
    const int32_t x = module == "zmhalo16" ? scene.selection.left - 3 : scene.selection.right + 3;
    if (module != "zmpnch16" && std::memcmp(image.Row(y) + x * 3, scene.image.Row(y) + x * 3, 3) == 0) {
        *error = module + " did not run its second pass";
        return -1;
    }
    return seconds;
}

void IgnoreDistance(void* context, int32_t x, int32_t y, int32_t d2)
{
    *static_cast<int32_t*>(context) += d2;
}

Rect32 Grown(Rect32 r, int32_t n)
{
    GrowRect32(&r, n);
    return r;
}

// The kernels alone over the render tiles of the affected rectangle, with the mask each tile
// sees: Glow's distance pass over the tile, or the shadows' blur of the tile's shape plane.
// Only the kernel calls are timed (not the making of the shape planes). -1 when out of memory.
double RunKernelsOnce(const Filter& filter)
{
    const Scene& scene = TheScene();
    const Rect32 bounds {0, 0, kSide, kSide};
    const Rect32 filterRect {scene.selection.top, scene.selection.left, scene.selection.bottom,
                             scene.selection.right};
    const GlowParams& glow = kGlowDefaultRecord;
    const DropShadowParams& drop = kDropShadowDefaultRecord;  // Cutout's defaults share its shape
    Rect32 affected = filterRect;
    if (filter.kernel == Kernel::kDistance) {
        affected = Grown(filterRect, glow.width);
    } else if (std::strcmp(filter.module, "zmshdw16") == 0) {
        OffsetRect32(&affected, drop.xOffset, drop.yOffset);
        GrowRect32(&affected, drop.blur);
    }
    IntersectRect32(&affected, &bounds, &affected);
    const Image& maskImage = scene.selection.mask;
    double seconds = 0;
    int32_t sink = 0;
    for (int32_t top = affected.top; top < affected.bottom; top += kTile)
        for (int32_t left = affected.left; left < affected.right; left += kTile) {
            Rect32 tile {top, left, top + kTile, left + kTile};
            IntersectRect32(&tile, &affected, &tile);
            PixelBuffer mask {};
            ResetBuffer(&mask, 1, 1);
            AttachBuffer(&mask, &filterRect,
                         const_cast<uint8_t*>(maskImage.Row(filterRect.top)) + filterRect.left,
                         static_cast<int32_t>(maskImage.RowBytes()));
            if (filter.kernel == Kernel::kDistance) {
                const auto start = std::chrono::steady_clock::now();
                DistanceOutsideSelection(&mask, &tile, glow.width, IgnoreDistance, &sink, nullptr);
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            } else {
                Rect32 shapeRect = tile;
                OffsetRect32(&shapeRect, -drop.xOffset, -drop.yOffset);
                GrowRect32(&shapeRect, drop.blur);
                PixelBuffer* plane = nullptr;
                if (NewAlphaBuffer(&plane, &shapeRect, &mask) != 0) {
                    FreeRowTable(&mask);
                    return -1;
                }
                const auto start = std::chrono::steady_clock::now();
                BlurPlane<double>(plane, static_cast<double>(drop.blur), nullptr);
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                DeleteBuffer(plane);
            }
            FreeRowTable(&mask);
        }
    gSink += sink;
    return seconds;
}

// The effect's Render calls alone over the same tiles, in this process, without the host:
// tells the effect's own share from the host's serving of the tiles.
double RunRenderOnce(const Filter& filter, Image& output)
{
    const Scene& scene = TheScene();
    const Rect32 bounds {0, 0, kSide, kSide};
    const Rect32 filterRect {scene.selection.top, scene.selection.left, scene.selection.bottom,
                             scene.selection.right};
    Rect32 affected;
    filter.affectedRect(&affected, &filterRect, filter.defaults);
    IntersectRect32(&affected, &bounds, &affected);
    const Image& maskImage = scene.selection.mask;
    if (output.pixels.size() != scene.image.pixels.size())
        output = scene.image;
    const uint8_t black[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 0};
    double seconds = 0;
    for (int32_t top = affected.top; top < affected.bottom; top += kTile)
        for (int32_t left = affected.left; left < affected.right; left += kTile) {
            Rect32 tile {top, left, top + kTile, left + kTile};
            IntersectRect32(&tile, &affected, &tile);
            Rect32 maskRect = filterRect;
            if (!filter.savedMask) {
                Rect32 input {};
                ShadowNeededRects(&tile, &input, &maskRect, filter.defaults, 2);
                IntersectRect32(&maskRect, &filterRect, &maskRect);
            }
            PixelBuffer mask {}, source {}, dest {};
            ResetBuffer(&mask, 1, 1);
            ResetBuffer(&source, 3, 1);
            ResetBuffer(&dest, 3, 1);
            AttachBuffer(&mask, &maskRect, const_cast<uint8_t*>(maskImage.Row(maskRect.top)) + maskRect.left,
                         static_cast<int32_t>(maskImage.RowBytes()));
            AttachBuffer(&source, &tile, const_cast<uint8_t*>(scene.image.Row(tile.top)) + tile.left * 3,
                         static_cast<int32_t>(scene.image.RowBytes()));
            AttachBuffer(&dest, &tile, output.Row(tile.top) + tile.left * 3,
                         static_cast<int32_t>(output.RowBytes()));
            RenderArgs args {
                &bounds, &filterRect, &tile, &source, &dest, &mask, const_cast<void*>(filter.defaults),
                nullptr, 2,           0,     3,       black, white};
            const auto start = std::chrono::steady_clock::now();
            filter.render(&args);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            FreeRowTable(&mask);
            FreeRowTable(&source);
            FreeRowTable(&dest);
        }
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- Beside ImageMagick --------------------------------------------------------------------

constexpr DropShadowParams kCompareRecord = {0, 10, 10, 20, 80, 2};

std::string ImageMagick()
{
    for (const char* path : {"/usr/bin/convert-im6.q16", "/usr/bin/magick", "/usr/bin/convert"})
        if (access(path, X_OK) == 0)
            return path;
    return "";
}

// The image with its selection as transparency, as raw RGBA for ImageMagick.
std::string WriteCompareInput()
{
    const Scene& scene = CompareScene();
    const std::string path = "/tmp/shadow_bench_" + std::to_string(getpid()) + ".rgba";
    std::ofstream out(path, std::ios::binary);
    std::vector<uint8_t> row(static_cast<size_t>(kCompareSide) * 4);
    for (int32_t y = 0; y < kCompareSide; ++y) {
        for (int32_t x = 0; x < kCompareSide; ++x) {
            std::memcpy(&row[4 * x], scene.image.Row(y) + 3 * x, 3);
            row[4 * x + 3] = scene.selection.mask.Row(y)[x];
        }
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return out ? path : "";
}

// The ImageMagick command for the compare scene's input file.
std::string ImageMagickCommand(const std::string& tool, const std::string& input)
{
    const std::string side = std::to_string(kCompareSide);
    return tool + " -size " + side + "x" + side + " -depth 8 rgba:" + input +
        " \\( +clone -background black -shadow 80x20+10+10 \\) +swap -background none -layers merge +repage "
        "null:";
}

// One run of the command: its seconds, or -1 when it failed.
double RunCommandOnce(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Glow, Drop shadow and Cutout against their kernels; true when every ratio holds.
bool CompareWithKernels(int rounds)
{
    const size_t count = std::size(kFilters);
    std::vector<std::vector<double>> filter(count), kernels(count), render(count), ratios(count),
        fresh(count), freshKernels(count);
    Image image, output;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < count; ++i) {
            const Filter& f = kFilters[i];
            if (!gOnly.empty() && gOnly != f.module)
                continue;
            std::string error;
            const double seconds = RunThroughHost(f.module, TheScene(), nullptr, 0, image, &error);
            const double kernelSeconds = RunKernelsOnce(f);
            if (seconds < 0 || kernelSeconds < 0) {
                std::fprintf(stderr, "%s: %s\n", f.module,
                             seconds < 0 ? error.c_str() : "no memory for the kernels");
                return false;
            }
            filter[i].push_back(seconds);
            kernels[i].push_back(kernelSeconds);
            render[i].push_back(RunRenderOnce(f, output));
            ratios[i].push_back(seconds / kernelSeconds);
        }
    // For comparison, in rounds of their own (a new image's memory going back to the system
    // disturbs the runs after it): the host making a new destination image for each run, with
    // its kernels in turns.
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < count; ++i) {
            const Filter& f = kFilters[i];
            if (!gOnly.empty() && gOnly != f.module)
                continue;
            std::string error;
            Image newImage;
            const double seconds = RunThroughHost(f.module, TheScene(), nullptr, 0, newImage, &error);
            if (seconds < 0) {
                std::fprintf(stderr, "%s: %s\n", f.module, error.c_str());
                return false;
            }
            fresh[i].push_back(seconds);
            freshKernels[i].push_back(RunKernelsOnce(f));
        }
    std::printf("%dx%d RGB, elliptical selection, defaults; medians of %d rounds in turns (target: filter <= "
                "%.1f x kernels)\n",
                kSide, kSide, rounds, kTarget);
    std::printf("%-10s %10s %11s %7s %15s %10s %7s %12s %7s\n", "module", "filter ms", "kernels ms", "ratio",
                "rounds' ratios", "render ms", "ratio", "new dest ms", "ratio*");
    bool allHold = true;
    for (size_t i = 0; i < count; ++i) {
        if (filter[i].empty())
            continue;
        const double f = Median(filter[i]), k = Median(kernels[i]), r = Median(render[i]),
                     n = Median(fresh[i]), nk = Median(freshKernels[i]);
        const double ratio = f / k;
        const auto [low, high] = std::minmax_element(ratios[i].begin(), ratios[i].end());
        allHold = allHold && ratio <= kTarget;
        std::printf("%-10s %10.1f %11.1f %7.2f %7.2f-%-7.2f %10.1f %7.2f %12.1f %7.2f  %s\n",
                    kFilters[i].module, f * 1e3, k * 1e3, ratio, *low, *high, r * 1e3, r / k, n * 1e3, n / nk,
                    ratio <= kTarget ? "holds" : "DOES NOT HOLD");
    }
    std::printf("(* against the kernels of their own rounds)\n");
    return allHold;
}

// Drop shadow with a blur of 20 against ImageMagick's -shadow; true when ours is faster.
bool CompareWithImageMagick(int rounds)
{
    const std::string tool = ImageMagick();
    if (tool.empty()) {
        std::printf("\nDrop shadow beside ImageMagick: not measured (ImageMagick is not installed: "
                    "scripts/deps --bench)\n");
        return false;
    }
    const std::string input = WriteCompareInput();
    if (input.empty()) {
        std::printf("\nDrop shadow beside ImageMagick: cannot write the input\n");
        return false;
    }
    const std::string command = ImageMagickCommand(tool, input);
    std::vector<double> ours, theirs;
    Image image;
    for (int round = 0; round < rounds; ++round) {
        std::string error;
        const double a =
            RunThroughHost("zmshdw16", CompareScene(), &kCompareRecord, sizeof kCompareRecord, image, &error);
        const double b = RunCommandOnce(command);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "%s\n", a < 0 ? error.c_str() : "ImageMagick failed");
            unlink(input.c_str());
            return false;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    unlink(input.c_str());
    const double a = Median(ours), b = Median(theirs);
    const bool faster = a < b;
    std::printf(
        "\nDrop shadow, blur 20, %dx%d: ours %.1f ms, ImageMagick -shadow 80x20 %.1f ms (%.2f x; medians "
        "of %d rounds in turns)  %s\n",
        kCompareSide, kCompareSide, a * 1e3, b * 1e3, a / b, rounds,
        faster ? "holds (ours is faster)" : "DOES NOT HOLD");
    return faster;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = kDefaultRounds;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--plugins") == 0)
            gPluginDir = argv[++i];
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0)
            gOnly = argv[++i];
    }
    if (gPluginDir.empty())
        gPluginDir = DefaultPluginDir();
    const bool kernelsHold = CompareWithKernels(rounds);
    const bool imageMagickHolds = gOnly.empty() ? CompareWithImageMagick(rounds) : true;
    return kernelsHold && imageMagickHolds ? 0 : 1;
}
