// One run of a filter as a paint program drives it: Parameters (when the dialog is wanted),
// Prepare, Start, Continue until the requests are empty, Finish, then the menu commands the
// plug-in posted. The host serves each request from its image, selection and mask.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "buffer_procs.h"
#include "image.h"
#include "shell/filter_record.h"

struct Selection {
    enum Kind { None, Rectangle, Mask } kind = None;
    int32_t top = 0, left = 0, bottom = 0, right = 0;  // image coordinates, exclusive
    Image mask;                                        // one plane, image size (Kind::Mask)
    bool floating = false;
};

struct RunOptions {
    bool dialog = false;
    BufferTableForm bufferTable = BufferTableForm::Full;
    int64_t failAllocAfter = -1;
    bool progressBar = false;
    FILE* trace = nullptr;  // one line per call, request and progress report (tests)
    bool probe = false;     // call probeSelector first and trace its result (tests)
    int probeSelector = 0;
    int64_t abortAfter = -1;  // the abort procedure asks to stop from this poll on (tests)
    // The host's foreground and background colours, red, green, blue.
    uint8_t foreground[3] = {0, 0, 0};
    uint8_t background[3] = {255, 255, 255};
    // An interactive host's own: asked at every poll of the abort procedure (true: stop), and
    // told every progress report.
    std::function<bool()> userAbort;
    std::function<void(int32_t done, int32_t total)> userProgress;
};

struct HostSession;

struct RunOutcome {
    int16_t result = 0;
    int64_t leakedBuffers = 0;       // buffers of the host's procedures left allocated
    int64_t leakedGlobalBlocks = 0;  // blocks of the global heap the run left behind
    std::string error;               // a host-side failure (not a plug-in result)
    bool wroteOutput = false;  // the run succeeded and may have changed dest (else dest equals the source)
    // The run succeeded and the plug-in keeps its run state for a second run that the host
    // has not made (a first pass that waits for its re-run command).
    bool waitsToRunAgain = false;
};

// Runs the plug-in's entry point over `source` (in its image mode), writing the result into
// `dest` (made a copy of the source first; the source of a failed run). `parameters` is the
// block the host keeps for the filter (may be null; the plug-in may create it).
RunOutcome RunFilter(PluginEntryProc entry, const Image& source, Image& dest, const Selection& selection,
                     const RunOptions& options, MemHandle* parameters);
// The same over a `dest` that still holds the source's pixels (a run that wrote nothing
// left it so): it is not copied again.
RunOutcome RunFilterAgain(PluginEntryProc entry, const Image& source, Image& dest, const Selection& selection,
                          const RunOptions& options, MemHandle* parameters);
// The same over one image, whose pixels the result replaces.
RunOutcome RunFilter(PluginEntryProc entry, Image& image, const Selection& selection,
                     const RunOptions& options, MemHandle* parameters);

// The parameter block as the host keeps it: an own handle on the global heap, holding `size`
// bytes of `data` in a zero-filled block of at least kMinParameterBlock bytes.
inline constexpr int64_t kMinParameterBlock = 1024;
MemHandle NewHostParameterBlock(const void* data, int64_t size);
int64_t HostParameterBlockSize(MemHandle block);
void FreeHostParameterBlock(MemHandle block);

// The blocks of one filter's parameters as the host holds them: the one it handed the
// plug-in (`loaded`, may be null) and the one it keeps now (`current`, which the plug-in may
// have made or replaced). Both are freed when the holder goes.
struct ParameterBlocks {
    MemHandle loaded = nullptr;
    MemHandle current = nullptr;
    int64_t loadedSize = 0;  // the bytes the loaded block came from
    ParameterBlocks() = default;
    ParameterBlocks(const ParameterBlocks&) = delete;
    ParameterBlocks& operator=(const ParameterBlocks&) = delete;
    ~ParameterBlocks();
    // The bytes to keep of the current block: as many as it came from, the whole block
    // when the plug-in made it.
    int64_t SizeToKeep() const;
};
