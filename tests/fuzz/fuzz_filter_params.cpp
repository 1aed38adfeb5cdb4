// A parameter block handed to each filter as the host keeps it: any length, any bytes. The
// first input byte picks the filter, the second the image mode among those it accepts; the
// rest is the block. Every run ends with a result and gives back all it allocated.
#include "filter_run.h"
#include "image.h"
#include "plugin_module.h"

#include <windows.h>
#include <zt/kernel_ext.h>

#include <cstdlib>
#include <vector>

namespace {

struct LoadedFilter {
    PluginInfo info;
    PluginEntryProc entry = nullptr;
};

std::vector<LoadedFilter> LoadFilters()
{
    std::vector<LoadedFilter> filters;
    std::string error;
    const std::string dir = DefaultPluginDir();
    for (const std::string& file : ListPluginFiles(dir, error)) {
        LoadedFilter f;
        HINSTANCE module = LoadPlugin(dir + "/" + file, error);
        if (!module || !ReadPluginInfo(module, f.info, error))
            continue;
        f.entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(module, kPluginEntryName));
        if (f.entry)
            filters.push_back(f);
    }
    if (filters.empty())
        std::abort();  // nothing to fuzz: the plug-ins were not built beside the target
    return filters;
}

// A small RGB picture with a disc selected in its middle: every filter has edges to work on.
void MakeScene(Image& image, Selection& selection)
{
    constexpr int32_t w = 24, h = 18;
    ResizeImage(image, w, h, 3, 3);
    ResizeImage(selection.mask, w, h, 1, 1);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = image.Row(y) + x * 3;
            p[0] = static_cast<uint8_t>(x * 10);
            p[1] = static_cast<uint8_t>(y * 14);
            p[2] = static_cast<uint8_t>((x ^ y) * 9);
            const int dx = x - w / 2, dy = y - h / 2;
            selection.mask.Row(y)[x] = dx * dx + dy * dy <= 36 ? 255 : (dx * dx + dy * dy <= 49 ? 128 : 0);
        }
    }
    selection.kind = Selection::Mask;
    selection.left = w / 2 - 7;
    selection.top = h / 2 - 7;
    selection.right = w / 2 + 8;
    selection.bottom = h / 2 + 8;
}

std::vector<int16_t> AcceptedModes(uint16_t mask)
{
    std::vector<int16_t> modes;
    for (const char* name : {"gray", "rgb", "cmyk", "lab", "multichannel", "duotone", "hsl", "hsb"}) {
        const int16_t mode = ModeFromName(name);
        if (mode >= 0 && (mask & (1u << mode)))
            modes.push_back(mode);
    }
    return modes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<LoadedFilter> filters = LoadFilters();
    if (size < 3)
        return 0;
    const LoadedFilter& filter = filters[data[0] % filters.size()];
    const std::vector<int16_t> modes = AcceptedModes(filter.info.modes);
    if (modes.empty())
        return 0;
    Image rgb;
    Selection selection;
    MakeScene(rgb, selection);
    Image image = ConvertToMode(std::move(rgb), modes[data[1] % modes.size()]);

    MemHandle parameters = NewHostParameterBlock(data + 2, static_cast<int64_t>(size - 2));
    MemHandle handed = parameters;
    RunOptions options;
    RunOutcome outcome = RunFilter(filter.entry, image, selection, options, &parameters);
    // A two-pass filter may keep its run state for the second pass; buffers it must give back.
    if (outcome.leakedBuffers > 0)
        std::abort();
    if (parameters != handed)
        FreeHostParameterBlock(handed);
    FreeHostParameterBlock(parameters);
    return 0;
}
