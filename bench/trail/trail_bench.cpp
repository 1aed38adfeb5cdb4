// Motion trail through the host on 4096 by 4096 RGB with an elliptical selection at its
// default settings: its time per megapixel beside the same run's memcpy of the image, and
// beside ImageMagick's -motion-blur of the same length and angle over the same affected area
// of the same image (an external command, reading and writing raw RGB; its plain copy of the
// raw file is timed too, to tell its blur from its file handling). Target: ours is faster.
//
//   trail_bench [--plugins DIR] [--convert PATH]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "effect_timing.h"
#include "trail_geometry.h"
#include "trail_params.h"

namespace {

constexpr int kImageMagickRuns = 3;

std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Best wall time of a shell command; negative when it fails.
double BestCommandSeconds(const std::string& command, int runs)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return -1;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

std::string ConvertFromArgs(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--convert") == 0)
            return argv[i + 1];
    return std::filesystem::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string plugins = PluginDirFromArgs(argc, argv);
    std::string error;
    const double filter = BestFilterSeconds(plugins, "zmstrk16", kSceneRuns, error);
    if (filter < 0) {
        std::fprintf(stderr, "trail_bench: %s\n", error.c_str());
        return 1;
    }
    const double copy = BestMemcpySeconds(kSceneRuns);

    // The affected area of the default trail, cut out as raw RGB for ImageMagick.
    const Scene& scene = BenchScene();
    const TrailParams& p = kTrailDefaultRecord;
    const Rect32 filterRect {scene.selection.top, scene.selection.left, scene.selection.bottom,
                             scene.selection.right};
    Rect32 affected;
    TrailAffected(&affected, &filterRect, p);
    const Rect32 bounds {0, 0, kSceneSide, kSceneSide};
    IntersectRect32(&affected, &bounds, &affected);
    const int32_t w = RectWidth(&affected), h = RectHeight(&affected);
    char pattern[] = "/tmp/trail_bench_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        std::fprintf(stderr, "trail_bench: no temporary directory\n");
        return 1;
    }
    const std::string in = std::string(dir) + "/in.rgb", out = std::string(dir) + "/out.rgb";
    {
        std::ofstream file(in, std::ios::binary);
        for (int32_t y = affected.top; y < affected.bottom; ++y)
            file.write(reinterpret_cast<const char*>(scene.image.Row(y) + affected.left * 3), w * 3);
    }
    const std::string convert = ConvertFromArgs(argc, argv);
    const std::string size = "-size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 ";
    // ImageMagick measures angles clockwise with rows growing downward; the trail counter-clockwise.
    const int angle = (360 - p.direction) % 360;
    const std::string blur = "-motion-blur " + std::to_string(p.length) + "x" + std::to_string(p.length / 2) +
        "+" + std::to_string(angle);
    const std::string blurCommand =
        Quote(convert) + " " + size + "rgb:" + Quote(in) + " " + blur + " rgb:" + Quote(out) + " 2>/dev/null";
    const std::string copyCommand =
        Quote(convert) + " " + size + "rgb:" + Quote(in) + " rgb:" + Quote(out) + " 2>/dev/null";
    const double imBlur = BestCommandSeconds(blurCommand, kImageMagickRuns);
    const double imCopy = BestCommandSeconds(copyCommand, kImageMagickRuns);
    std::filesystem::remove_all(dir);

    std::printf("Motion trail, %d by %d RGB, elliptical selection, defaults (length %d, direction %d; "
                "best of %d runs):\n",
                kSceneSide, kSceneSide, p.length, p.direction, kSceneRuns);
    PrintFigure("zmstrk16", filter, copy);
    PrintFigure("memcpy of the image", copy, copy);
    if (imBlur < 0 || imCopy < 0) {
        std::printf("ImageMagick (%s) did not run: no comparison\n", convert.c_str());
        return 1;
    }
    std::printf("ImageMagick %s over the %dx%d affected area (best of %d):\n", blur.c_str(), w, h,
                kImageMagickRuns);
    PrintFigure("convert -motion-blur", imBlur, copy);
    PrintFigure("convert, raw copy only", imCopy, copy);
    const bool met = filter < imBlur;
    std::printf("target: zmstrk16 faster than ImageMagick's motion blur: %.2f x its time, %s\n",
                filter / imBlur, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
