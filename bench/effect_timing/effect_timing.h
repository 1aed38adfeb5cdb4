// Timing a filter module through the host on the benchmark scene: a 4096 by 4096 RGB image
// with an elliptical selection, the filter at its default settings, each figure the best of
// its runs, beside the same process's memcpy of the image.
#pragma once

#include <cstdint>
#include <string>

#include "filter_run.h"
#include "image.h"

inline constexpr int32_t kSceneSide = 4096;
inline constexpr int kSceneRuns = 5;

struct Scene {
    Image image;  // RGB
    Selection selection;
};
const Scene& BenchScene();

// Megapixels of the scene's image.
double SceneMegapixels();

// Best time of `runs` host runs of the module (stem name) with its default record; the module
// is looked for in pluginDir. Returns a negative time and sets error on failure.
double BestFilterSeconds(const std::string& pluginDir, const std::string& module, int runs,
                         std::string& error);

// Best time of `runs` copies of the scene's pixels with memcpy.
double BestMemcpySeconds(int runs);

// Parses "--plugins DIR" (the default plug-in directory otherwise).
std::string PluginDirFromArgs(int argc, char** argv);

// Prints "<name>  <ms>  <ms per megapixel>  <x memcpy>" for a time of the whole scene.
void PrintFigure(const char* name, double seconds, double memcpySeconds);
