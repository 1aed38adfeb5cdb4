// HSB noise through the host on 4096 by 4096 RGB with an elliptical selection at its default
// settings: its time per megapixel beside the same run's memcpy of the image.
//
//   hsbnoise_bench [--plugins DIR]
#include <cstdio>
#include <string>

#include "effect_timing.h"

int main(int argc, char** argv)
{
    const std::string plugins = PluginDirFromArgs(argc, argv);
    std::string error;
    const double filter = BestFilterSeconds(plugins, "zmgran16", kSceneRuns, error);
    if (filter < 0) {
        std::fprintf(stderr, "hsbnoise_bench: %s\n", error.c_str());
        return 1;
    }
    const double copy = BestMemcpySeconds(kSceneRuns);
    std::printf("HSB noise, %d by %d RGB, elliptical selection, defaults (best of %d runs):\n", kSceneSide,
                kSceneSide, kSceneRuns);
    PrintFigure("zmgran16", filter, copy);
    PrintFigure("memcpy of the image", copy, copy);
    return 0;
}
