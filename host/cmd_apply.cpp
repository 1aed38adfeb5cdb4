// painthost apply: runs a filter over a PNG image and writes the result. Bad input is
// refused before anything runs; the output is written only after a successful run, through
// a temporary file, so a failure changes no file.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "commands.h"
#include "filter_run.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "image.h"
#include "plugin_module.h"
#include "png_io.h"

namespace {

struct ApplyArgs {
    std::string filter;
    std::string select;
    std::string maskFile;
    bool floating = false;
    std::string mode;
    std::string hostKind;
    std::string paramsFile;
    std::string pluginDir;
    std::string windir;
    std::string traceFile;
    RunOptions run;
    std::string in, out;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "painthost apply: %s\n", message.c_str());
    return kExitUsage;
}

bool ParseInt64(const std::string& s, int64_t& v)
{
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end || errno)
        return false;
    v = n;
    return true;
}

// "L,T,R,B" into a selection rectangle.
bool ParseSelect(const std::string& text, Selection& sel)
{
    int64_t v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = text.find(',', start);
        if ((i < 3) != (comma != std::string::npos))
            return false;
        if (!ParseInt64(text.substr(start, i < 3 ? comma - start : std::string::npos), v[i]))
            return false;
        if (v[i] < -0x8000 || v[i] > 0x7FFF)
            return false;
        start = comma + 1;
    }
    sel.left = static_cast<int32_t>(v[0]);
    sel.top = static_cast<int32_t>(v[1]);
    sel.right = static_cast<int32_t>(v[2]);
    sel.bottom = static_cast<int32_t>(v[3]);
    return true;
}

// Returns an empty string on success, else the message.
std::string ParseArgs(const Args& args, ApplyArgs& a)
{
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& to) {
            if (i + 1 >= args.size())
                return false;
            to = args[++i];
            return true;
        };
        std::string number;
        if (arg == "--filter") {
            if (!value(a.filter))
                return "--filter needs a name";
        } else if (arg == "--select") {
            if (!value(a.select))
                return "--select needs L,T,R,B";
        } else if (arg == "--mask") {
            if (!value(a.maskFile))
                return "--mask needs a file";
        } else if (arg == "--float") {
            a.floating = true;
        } else if (arg == "--mode") {
            if (!value(a.mode))
                return "--mode needs one of " + ModeNameList();
        } else if (arg == "--host-kind") {
            if (!value(a.hostKind))
                return "--host-kind needs a kind";
        } else if (arg == "--params") {
            if (!value(a.paramsFile))
                return "--params needs a file";
        } else if (arg == "--dialog") {
            a.run.dialog = true;
        } else if (arg == "--plugins") {
            if (!value(a.pluginDir))
                return "--plugins needs a directory";
        } else if (arg == "--windir") {
            if (!value(a.windir))
                return "--windir needs a directory";
        } else if (arg == "--trace") {  // test options from here on
            if (!value(a.traceFile))
                return "--trace needs a file";
        } else if (arg == "--fail-alloc-after") {
            if (!value(number) || !ParseInt64(number, a.run.failAllocAfter) || a.run.failAllocAfter < 0)
                return "--fail-alloc-after needs a count";
        } else if (arg == "--buffer-procs") {
            std::string form;
            if (!value(form))
                return "--buffer-procs needs full, none, v1 or four";
            if (form == "full")
                a.run.bufferTable = BufferTableForm::Full;
            else if (form == "none")
                a.run.bufferTable = BufferTableForm::None;
            else if (form == "v1")
                a.run.bufferTable = BufferTableForm::Version1;
            else if (form == "four")
                a.run.bufferTable = BufferTableForm::FourProcs;
            else
                return "--buffer-procs needs full, none, v1 or four";
        } else if (arg == "--abort-after") {
            if (!value(number) || !ParseInt64(number, a.run.abortAfter) || a.run.abortAfter < 0)
                return "--abort-after needs a count";
        } else if (arg == "--probe-selector") {
            int64_t n;
            if (!value(number) || !ParseInt64(number, n) || n < -32768 || n > 32767)
                return "--probe-selector needs a number";
            a.run.probeSelector = static_cast<int>(n);
            a.run.probe = true;
        } else if (std::string error; ParseHostKindOption(args, i, error)) {
            if (!error.empty())
                return error;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return "unknown option " + arg;
        } else {
            files.push_back(arg);
        }
    }
    if (a.filter.empty())
        return "--filter NAME is required";
    if (files.size() != 2)
        return "expected IN.png OUT.png";
    if (!a.select.empty() && !a.maskFile.empty())
        return "--select and --mask exclude each other";
    if (a.floating && a.select.empty() && a.maskFile.empty())
        return "--float needs a selection (--select or --mask)";
    a.in = files[0];
    a.out = files[1];
    return "";
}

// The selection's bounding box from the mask's selected (non-zero) pixels.
bool MaskBounds(const Image& mask, Selection& sel)
{
    int32_t top = mask.height, left = mask.width, bottom = 0, right = 0;
    for (int32_t y = 0; y < mask.height; ++y) {
        const uint8_t* row = mask.Row(y);
        for (int32_t x = 0; x < mask.width; ++x) {
            if (row[x]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    if (bottom <= top)
        return false;
    sel.top = top;
    sel.left = left;
    sel.bottom = bottom;
    sel.right = right;
    return true;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    std::string temp = path + ".tmp-" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int CommandApply(const Args& args)
{
    ApplyArgs a;
    if (std::string problem = ParseArgs(args, a); !problem.empty())
        return Fail(problem);

    std::string error;
    int16_t mode = -1;
    if (!a.mode.empty() && (mode = ModeFromName(a.mode)) < 0)
        return Fail("unknown mode \"" + a.mode + "\" (" + ModeNameList() + ")");
    if (!SelectHostKind(a.hostKind, error))
        return Fail(error);
    if (!a.windir.empty())
        ZtSetWindowsDirectory(a.windir.c_str());

    Image png;
    if (!ReadPng(a.in, png, error))
        return Fail(error);
    Selection selection;
    if (!a.select.empty()) {
        if (!ParseSelect(a.select, selection))
            return Fail("--select needs four whole numbers L,T,R,B");
        if (selection.left < 0 || selection.top < 0 || selection.right > png.width ||
            selection.bottom > png.height || selection.left >= selection.right ||
            selection.top >= selection.bottom)
            return Fail("the selection " + a.select + " is empty or lies outside the " +
                        std::to_string(png.width) + " by " + std::to_string(png.height) + " image");
        selection.kind = Selection::Rectangle;
    }
    if (!a.maskFile.empty()) {
        Image mask;
        if (!ReadPng(a.maskFile, mask, error))
            return Fail(error);
        if (mask.width != png.width || mask.height != png.height)
            return Fail("the mask is " + std::to_string(mask.width) + " by " + std::to_string(mask.height) +
                        ", the image " + std::to_string(png.width) + " by " + std::to_string(png.height));
        selection.mask = ConvertToMode(std::move(mask), 1);
        if (!MaskBounds(selection.mask, selection))
            return Fail("the mask " + a.maskFile + " selects no pixel");
        selection.kind = Selection::Mask;
    }
    selection.floating = a.floating;

    MemHandle parameters = nullptr;
    int64_t paramsFileSize = 0;  // what goes back to a file the block came from
    MemHandle loadedBlock = nullptr;
    if (!a.paramsFile.empty() && access(a.paramsFile.c_str(), F_OK) == 0) {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(a.paramsFile, bytes))
            return Fail("cannot read the parameter file " + a.paramsFile);
        if (bytes.empty() || bytes.size() > 0xFFFF)
            return Fail("the parameter file " + a.paramsFile + " is empty or too large");
        paramsFileSize = static_cast<int64_t>(bytes.size());
        parameters = NewHostParameterBlock(bytes.data(), paramsFileSize);
        loadedBlock = parameters;
        if (!parameters)
            return Fail("out of memory for the parameter block");
    }

    PluginInfo info;
    std::string dir = a.pluginDir.empty() ? DefaultPluginDir() : a.pluginDir;
    HINSTANCE module = FindPlugin(dir, a.filter, info, error);
    if (!module) {
        FreeHostParameterBlock(parameters);
        return Fail(error);
    }
    auto entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(module, kPluginEntryName));
    if (!entry) {
        FreeLibrary(module);
        FreeHostParameterBlock(parameters);
        return Fail(info.file + " has no entry point " + kPluginEntryName);
    }

    const int16_t targetMode = mode >= 0 ? mode : png.mode;
    Image image = ConvertToMode(std::move(png), targetMode);
    if (!(info.modes & (1u << image.mode))) {
        FreeLibrary(module);
        FreeHostParameterBlock(parameters);
        return Fail(info.file + " does not accept the " + std::string(ModeName(image.mode)) + " mode");
    }

    FILE* trace = nullptr;
    // The trace is appended to, line by line, so that a test effect can write into it too.
    if (!a.traceFile.empty() && !(trace = std::fopen(a.traceFile.c_str(), "a"))) {
        FreeLibrary(module);
        FreeHostParameterBlock(parameters);
        return Fail("cannot write the trace " + a.traceFile);
    }
    if (trace)
        setvbuf(trace, nullptr, _IOLBF, 0);
    a.run.trace = trace;
    a.run.progressBar = isatty(STDERR_FILENO) != 0;

    SetHostFilterMenuName(info.menuName);
    Image result;
    RunOutcome outcome = RunFilterAsHost(entry, image, result, selection, a.run, &parameters);
    image = Image();  // the source is no longer needed: its memory goes before the output's conversion
    if (trace)
        std::fclose(trace);

    int status = kExitOK;
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "painthost apply: %s\n", outcome.error.c_str());
        status = kExitFilterFailed;
    } else if (outcome.result != 0) {
        std::fprintf(stderr, "painthost apply: %s failed with result %d\n", info.file.c_str(),
                     outcome.result);
        status = kExitFilterFailed;
    }
    if (outcome.leakedBuffers > 0 || outcome.leakedGlobalBlocks > 0) {
        std::fprintf(stderr, "painthost apply: %s left %lld buffers and %lld global blocks allocated\n",
                     info.file.c_str(), static_cast<long long>(outcome.leakedBuffers),
                     static_cast<long long>(outcome.leakedGlobalBlocks));
        if (status == kExitOK)
            status = kExitLeak;
    }
    if (status == kExitOK && !a.paramsFile.empty() && parameters) {
        // A block the plug-in made is saved whole; one read from the file as long as it was.
        int64_t size = parameters == loadedBlock ? paramsFileSize : HostParameterBlockSize(parameters);
        if (size <= 0 || !WriteFileAtomically(a.paramsFile, parameters->data, static_cast<size_t>(size))) {
            std::fprintf(stderr, "painthost apply: cannot write the parameter file %s\n",
                         a.paramsFile.c_str());
            status = kExitWriteFailed;
        }
    }
    if (status == kExitOK) {
        Image png = ConvertToPng(std::move(result));
        if (!WritePng(a.out, png, error)) {
            std::fprintf(stderr, "painthost apply: %s\n", error.c_str());
            status = kExitWriteFailed;
        }
    }
    if (loadedBlock && loadedBlock != parameters)
        FreeHostParameterBlock(loadedBlock);  // the plug-in handed the host another block
    FreeHostParameterBlock(parameters);
    FreeLibrary(module);
    return status;
}
