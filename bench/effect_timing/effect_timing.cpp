/*
 * Times plug-in filters run through the host against a plain memory copy of the same image. The
 * scene is built on first use and then shared read-only: filter runs take its image as input with
 * a fresh copy of its selection, and the copy timing reads the same pixels. Both timings keep the
 * smallest of their runs, with a negative value standing for no result. The printing step turns
 * such a time into milliseconds, a rate per megapixel and a multiple of the copy time, so it needs
 * the copy measured first.
 */
#include "effect_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host_commands.h"
#include "host_kinds.h"
#include "plugin_module.h"
#include "win/kernel.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

const Scene& BenchScene()
{
    static const Scene scene = [] {
        Scene s;
        const int32_t n = kSceneSide;
        ResizeImage(s.image, n, n, 3, 3);
        for (int32_t y = 0; y < n; ++y) {
            uint8_t* row = s.image.Row(y);
            for (int32_t x = 0; x < n; ++x) {
                // Squares of 256 pixels alternate between one flat colour and gradients. At x =
                // 300, y = 0 the sum is 1, so red is 300 >> 4 = 18. The largest coordinate, 4095,
                // gives 255 in every channel, so nothing wraps.
                const bool flat = ((x >> 8) + (y >> 8)) % 2 == 0;
                row[3 * x + 0] = flat ? 200 : static_cast<uint8_t>(x >> 4);
                row[3 * x + 1] = flat ? 120 : static_cast<uint8_t>(y >> 4);
                row[3 * x + 2] = flat ? 60 : static_cast<uint8_t>((x + y) >> 5);
            }
        }
        ResizeImage(s.selection.mask, n, n, 1, 1);
        const double c = n / 2.0, rx = n * 0.4, ry = n * 0.3;
        // Inverted start values let the first selected pixel set all four edges. Bottom and right
        // are exclusive: the ellipse's rows run from 819 to 3277.
        int32_t top = n, left = n, bottom = 0, right = 0;
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                const double a = (x + 0.5 - c) / rx, b = (y + 0.5 - c) / ry;
                const bool in = a * a + b * b <= 1;
                s.selection.mask.Row(y)[x] = in ? 255 : 0;
                if (in) {
                    top = std::min(top, y), bottom = std::max(bottom, y + 1);
                    left = std::min(left, x), right = std::max(right, x + 1);
                }
            }
        s.selection.kind = Selection::Mask;
        s.selection.top = top, s.selection.left = left, s.selection.bottom = bottom,
        s.selection.right = right;
        return s;
    }();
    return scene;
}

double SceneMegapixels()
{
    return static_cast<double>(kSceneSide) * kSceneSide / 1e6;
}

double BestFilterSeconds(const std::string& pluginDir, const std::string& module, int runs,
                         std::string& error)
{
    // Fetched before the clock starts, so building the scene is never timed.
    const Scene& scene = BenchScene();
    PluginInfo info;
    HINSTANCE instance = FindPlugin(pluginDir, module, info, error);
    if (!instance)
        return -1;
    auto entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(instance, kPluginEntryName));
    // The 16-bit host whose menus carry the second pass of a filter that draws outside.
    if (!SelectHostKind("0", error)) {
        FreeLibrary(instance);
        return -1;
    }
    SetHostFilterMenuName(info.menuName);
    double best = -1;
    Image image;
    for (int i = 0; i < runs; ++i) {
        Selection selection = scene.selection;  // the run's deselect clears it
        // Starts null on every pass, so no run inherits the parameters of the one before.
        MemHandle parameters = nullptr;
        RunOptions options;
        const auto start = std::chrono::steady_clock::now();
        const RunOutcome outcome =
            RunFilterAsHost(entry, scene.image, image, selection, options, &parameters);
        const double seconds = Seconds(start);
        FreeHostParameterBlock(parameters);
        // One failed run discards the earlier times too.
        if (outcome.result != 0 || !outcome.error.empty() || !outcome.wroteOutput) {
            error = "the filter failed (" + std::to_string(outcome.result) + "): " + outcome.error;
            best = -1;
            break;
        }
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    // Only after the loop, since entry points into the module's code.
    FreeLibrary(instance);
    return best;
}

double BestMemcpySeconds(int runs)
{
    const Scene& scene = BenchScene();
    // Zero-filling touches the destination's memory before the first timed copy.
    std::vector<uint8_t> copy(scene.image.pixels.size());
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), scene.image.pixels.data(), copy.size());
        const double seconds = Seconds(start);
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    // The volatile read gives the copied data a use.
    volatile uint8_t sink = copy[copy.size() / 2];
    (void)sink;
    return best;
}

std::string PluginDirFromArgs(int argc, char** argv)
{
    // A trailing "--plugins" without a value is ignored; the first complete pair wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--plugins") == 0)
            return argv[i + 1];
    return DefaultPluginDir();
}

void PrintFigure(const char* name, double seconds, double memcpySeconds)
{
    const double mp = SceneMegapixels();
    std::printf("%-28s %10.1f ms %9.2f ms per image MP %9.1f x memcpy\n", name, seconds * 1e3,
                seconds * 1e3 / mp, seconds / memcpySeconds);
}
