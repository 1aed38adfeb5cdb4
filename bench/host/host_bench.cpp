// The identity effect through painthost's run and the shell on an 8192 by 8192 RGB image,
// against a plain memcpy of the same bytes; then the peak resident memory of `painthost
// apply` on that image. Prints the figures and whether each target holds:
//   speed:  the run moves its bytes at no less than a quarter of memcpy's speed;
//   memory: apply peaks at no more than 2.5 times the image's bytes plus 64 MiB.
#include <windows.h>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "filter_run.h"
#include "image.h"
#include "png_io.h"

namespace {

constexpr int32_t kSide = 8192;
constexpr int64_t kImageBytes = int64_t(kSide) * kSide * 3;

Image MakeImage()
{
    Image image;
    ResizeImage(image, kSide, kSide, 3, 3);
    for (int32_t y = 0; y < kSide; ++y) {
        uint8_t* row = image.Row(y);
        for (int32_t x = 0; x < kSide; ++x) {
            row[x * 3] = static_cast<uint8_t>(x);
            row[x * 3 + 1] = static_cast<uint8_t>(y);
            row[x * 3 + 2] = static_cast<uint8_t>(x ^ y);
        }
    }
    return image;
}

Image& TheImage()
{
    static Image image = MakeImage();
    return image;
}

PluginEntryProc LoadIdentity()
{
    static PluginEntryProc entry = [] {
        HINSTANCE module = LoadLibrary(ZT_IDENTITY_MODULE);
        if (module < 32) {
            std::fprintf(stderr, "cannot load %s\n", ZT_IDENTITY_MODULE);
            std::exit(1);
        }
        return reinterpret_cast<PluginEntryProc>(GetProcAddress(module, kPluginEntryName));
    }();
    return entry;
}

void BM_Memcpy(benchmark::State& state)
{
    const Image& image = TheImage();
    std::vector<uint8_t> dest(image.pixels.size(), 1);
    for (auto _ : state) {
        std::memcpy(dest.data(), image.pixels.data(), image.pixels.size());
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void BM_IdentityThroughHost(benchmark::State& state)
{
    const Image& image = TheImage();
    PluginEntryProc entry = LoadIdentity();
    Selection none;
    RunOptions options;
    Image dest = image;  // the host's destination image, allocated once as a paint program keeps it
    for (auto _ : state) {
        MemHandle parameters = nullptr;
        RunOutcome outcome = RunFilter(entry, image, dest, none, options, &parameters);
        if (outcome.result != 0 || outcome.leakedBuffers != 0)
            state.SkipWithError("the run failed");
        FreeHostParameterBlock(parameters);
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}

// The machine may be busy: each is measured five times and the medians compared.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_IdentityThroughHost)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// Keeps the bytes per second of every run besides printing it.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                if (auto it = run.counters.find("bytes_per_second"); it != run.counters.end())
                    rates[run.run_name.function_name] = it->second.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

// Peak resident memory of `painthost apply` on the image, in bytes; -1 on failure.
int64_t ApplyPeakResident(const std::string& dir)
{
    std::string in = dir + "/bench-8192.png", out = dir + "/bench-8192-out.png";
    std::string error;
    if (!WritePng(in, TheImage(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return -1;
    }
    // The child's peak counts what it shares with this process until it execs, so the image
    // goes before the fork: the figure is painthost's own.
    TheImage().pixels.clear();
    TheImage().pixels.shrink_to_fit();
    pid_t child = fork();
    if (child == 0) {
        execl(ZT_PAINTHOST, ZT_PAINTHOST, "apply", "--plugins", ZT_IDENTITY_DIR, "--filter", "ztident16",
              in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "painthost apply failed\n");
        return -1;
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double copy = reporter.rates["BM_Memcpy"];
    double host = reporter.rates["BM_IdentityThroughHost"];
    if (copy > 0 && host > 0) {
        double ratio = host / copy;
        std::printf("speed (medians): identity through the host %.0f MB/s, memcpy %.0f MB/s, ratio %.3f "
                    "(target >= 0.250): %s\n",
                    host / 1e6, copy / 1e6, ratio, ratio >= 0.25 ? "holds" : "DOES NOT HOLD");
    }
    TheImage().pixels.clear();
    TheImage().pixels.shrink_to_fit();
    Image keep = MakeImage();
    std::swap(keep, TheImage());
    int64_t peak = ApplyPeakResident(ZT_BENCH_SCRATCH);
    if (peak > 0) {
        int64_t limit = kImageBytes * 5 / 2 + (int64_t(64) << 20);
        std::printf("memory: painthost apply peak resident %.1f MiB, image %.1f MiB, limit %.1f MiB: %s\n",
                    peak / 1048576.0, kImageBytes / 1048576.0, limit / 1048576.0,
                    peak <= limit ? "holds" : "DOES NOT HOLD");
    }
    benchmark::Shutdown();
    return 0;
}
