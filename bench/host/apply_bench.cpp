// The whole command a user waits for: `painthost apply` of Inner bevel on a 4096 by 4096 RGB
// image with an elliptical selection, PNG reading and writing included, against OpenCV's
// imread + imwrite of the same image (its default PNG settings). The two are measured in turns,
// seven times each, and the medians compared. Also checks that OpenCV reads painthost's file
// exactly as libpng does, and painthost's peak resident memory (also at the widest bevel).
// Targets: command / (imread + imwrite) <= 1.5; peak <= 2.5 x the image + 64 MiB.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "bevel_params.h"
#include "image.h"
#include "png_io.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int kRounds = 7;

// A photograph-like image: smooth gradients with a little grain, so the PNG work is typical.
Image MakePicture()
{
    Image image;
    ResizeImage(image, kSide, kSide, 3, 3);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < kSide; ++y) {
        uint8_t* row = image.Row(y);
        for (int32_t x = 0; x < kSide; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>((seed >> 16) & 7) - 4;
            row[x * 3] = static_cast<uint8_t>(std::clamp(x / 16 + grain, 0, 255));
            row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(y / 16 + grain, 0, 255));
            row[x * 3 + 2] = static_cast<uint8_t>(std::clamp((x + y) / 32 + grain, 0, 255));
        }
    }
    return image;
}

Image MakeEllipseMask()
{
    Image mask;
    ResizeImage(mask, kSide, kSide, 1, 1);
    const double c = kSide / 2.0, rx = kSide * 0.42, ry = kSide * 0.33;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            const double dx = (x + 0.5 - c) / rx, dy = (y + 0.5 - c) / ry;
            mask.Row(y)[x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
        }
    return mask;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs painthost apply (with a parameter file when `params` is not empty); its wall time in
// seconds and peak resident bytes, or -1 on failure.
double RunApply(const std::string& in, const std::string& mask, const std::string& out, int64_t* peak,
                const std::string& params = "")
{
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (params.empty())
            execl(ZT_PAINTHOST, ZT_PAINTHOST, "apply", "--filter", "zmbvin16", "--mask", mask.c_str(),
                  in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        else
            execl(ZT_PAINTHOST, ZT_PAINTHOST, "apply", "--filter", "zmbvin16", "--params", params.c_str(),
                  "--mask", mask.c_str(), in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    *peak = std::max<int64_t>(*peak, static_cast<int64_t>(usage.ru_maxrss) * 1024);
    return Seconds(start);
}

double RunOpenCv(const std::string& in, const std::string& out)
{
    const auto start = std::chrono::steady_clock::now();
    cv::Mat image = cv::imread(in, cv::IMREAD_COLOR);
    if (image.empty() || !cv::imwrite(out, image))
        return -1;
    return Seconds(start);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// OpenCV's pixels (BGR) against libpng's (RGB) of the same file.
bool SameAsLibpng(const std::string& path)
{
    Image ours;
    std::string error;
    cv::Mat theirs = cv::imread(path, cv::IMREAD_COLOR);
    if (!ReadPng(path, ours, error) || theirs.empty() || theirs.cols != ours.width ||
        theirs.rows != ours.height)
        return false;
    for (int32_t y = 0; y < ours.height; ++y) {
        const uint8_t* a = ours.Row(y);
        const uint8_t* b = theirs.ptr<uint8_t>(y);
        for (int32_t x = 0; x < ours.width; ++x)
            if (a[3 * x] != b[3 * x + 2] || a[3 * x + 1] != b[3 * x + 1] || a[3 * x + 2] != b[3 * x])
                return false;
    }
    return true;
}

}  // namespace

int main()
{
    const std::string dir = ZT_BENCH_SCRATCH;
    const std::string in = dir + "/apply-4096.png", mask = dir + "/apply-4096-mask.png";
    const std::string out = dir + "/apply-4096-out.png", cvOut = dir + "/apply-4096-cv.png";
    std::string error;
    {
        // The inputs are written as OpenCV writes them, so both sides read the same kind of file.
        Image picture = MakePicture();
        Image ellipse = MakeEllipseMask();
        if (!WritePng(in, picture, error) || !WritePng(mask, ellipse, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        cv::imwrite(in, cv::imread(in, cv::IMREAD_COLOR));
        cv::imwrite(mask, cv::imread(mask, cv::IMREAD_GRAYSCALE));
    }
    std::vector<double> ours, theirs;
    int64_t peak = 0;
    for (int i = 0; i < kRounds; ++i) {
        const double a = RunApply(in, mask, out, &peak);
        const double b = RunOpenCv(in, cvOut);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    const double ratio = Median(ours) / Median(theirs);
    std::printf("apply Inner bevel 4096x4096 RGB (medians of %d, in turns): painthost apply %.3f s, "
                "OpenCV imread+imwrite %.3f s, ratio %.2f (target <= 1.50): %s\n",
                kRounds, Median(ours), Median(theirs), ratio, ratio <= 1.5 ? "holds" : "DOES NOT HOLD");
    const bool same = SameAsLibpng(out);
    std::printf("painthost's PNG read by OpenCV and by libpng: %s\n",
                same ? "identical (holds)" : "DIFFERENT");
    // The widest bevel keeps the most work for the run: its peak counts too.
    const std::string params = dir + "/apply-4096-width600.params";
    {
        BevelParams wide = kBevelDefaultRecord;
        wide.width = 600;
        std::FILE* f = std::fopen(params.c_str(), "wb");
        if (f == nullptr || std::fwrite(&wide, sizeof wide, 1, f) != 1 || std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write %s\n", params.c_str());
            return 1;
        }
    }
    int64_t widePeak = 0;
    const double wideSeconds = RunApply(in, mask, out, &widePeak, params);
    std::remove(params.c_str());
    if (wideSeconds < 0) {
        std::fprintf(stderr, "painthost apply at width 600 failed\n");
        return 1;
    }
    std::printf("painthost apply at bevel width 600: %.3f s\n", wideSeconds);
    peak = std::max(peak, widePeak);
    const int64_t imageBytes = int64_t(kSide) * kSide * 3;
    const int64_t limit = imageBytes * 5 / 2 + (int64_t(64) << 20);
    std::printf("memory: painthost apply peak resident %.1f MiB, limit %.1f MiB: %s\n", peak / 1048576.0,
                limit / 1048576.0, peak <= limit ? "holds" : "DOES NOT HOLD");
    for (const std::string& f : {in, mask, out, cvOut})
        std::remove(f.c_str());
    return same ? 0 : 1;
}
