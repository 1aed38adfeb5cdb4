// painthost apply: runs a filter over a PNG image and writes the result. Bad input is
// refused before anything runs; the output, then the parameter file, is written only after a
// successful run, so a failure changes no file.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zt/display_sdl.h>
#include <zt/file_write.h>

#include "commands.h"
#include "filter_run.h"
#include "headless_dialog.h"
#include "host_commands.h"
#include "host_kinds.h"
#include "image.h"
#include "plugin_module.h"
#include "png_io.h"
#include "result_names.h"

namespace {

// The options as typed. ParseArgs checks only their form; files, modes and sizes are checked by
// the later steps. For the mask, mode, parameter file, plug-in directory, Windows directory and
// trace, an empty string counts as not given.
struct ApplyArgs {
    std::string filter;
    std::optional<std::string> select;  // given, even empty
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

// For refusals before the run. What goes wrong during or after it gets its own exit status in
// Report or Save.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "painthost apply: %s\n", message.c_str());
    return kExitUsage;
}

bool ParseInt64(const std::string& s, int64_t& v)
{
    char* end = nullptr;
    // strtoll reports overflow only through errno and leaves it alone on success, so an old value
    // has to be cleared first.
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    // An empty string would otherwise pass as 0, because end then points at the terminating zero.
    // "12x" fails because end stops at the x.
    if (s.empty() || *end || errno)
        return false;
    v = n;
    return true;
}

// A whole number written plainly: an optional "-" and digits, nothing else (no blanks, no "+").
bool ParseWholeNumber(const std::string& s, int64_t& v)
{
    size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
    // Refuses "" and a lone "-". Eighteen digits fit in an int64_t whatever they are, so the
    // conversion below cannot overflow.
    if (s.size() == digits || s.size() > digits + 18)
        return false;
    for (size_t i = digits; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return ParseInt64(s, v);
}

// "L,T,R,B" into a selection rectangle: four whole numbers, commas between, nothing else.
bool ParseSelect(const std::string& text, Selection& sel)
{
    int64_t v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = text.find(',', start);
        // The first three numbers must be followed by a comma and the fourth must not be: "1,2,3"
        // fails at the third number, "1,2,3,4,5" at the fourth.
        if ((i < 3) != (comma != std::string::npos))
            return false;
        if (!ParseWholeNumber(text.substr(start, i < 3 ? comma - start : std::string::npos), v[i]))
            return false;
        // Keeps each edge within a signed 16-bit coordinate, so the casts to int32_t below lose
        // nothing.
        if (v[i] < -0x8000 || v[i] > 0x7FFF)
            return false;
        // After the fourth number comma is npos and this wraps to 0, but the loop ends there and
        // start is not read again.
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
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // see it again. The value is taken whatever it looks like, even with a leading "-"; false
        // means the command line ended.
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
            // emplace marks the option as given before its value is read, so --select "" reaches
            // ParseSelect and is refused there instead of passing for no selection.
            if (!value(a.select.emplace()))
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
            // The bounds are those of a signed 16-bit number.
            if (!value(number) || !ParseInt64(number, n) || n < -32768 || n > 32767)
                return "--probe-selector needs a number";
            a.run.probeSelector = static_cast<int>(n);
            // A flag of its own, because every number in the range, 0 and -1 included, can be
            // asked for and none is left to mean "no probe".
            a.run.probe = true;
        } else if (std::string error; ParseHostKindOption(args, i, error)) {
            // Tried after the options above and before the unknown-option test, which would
            // otherwise refuse the host kind options. An empty error means the option was
            // accepted.
            if (!error.empty())
                return error;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            // A lone "-" is not taken for an option; it goes into files like any other name.
            return "unknown option " + arg;
        } else {
            files.push_back(arg);
        }
    }
    if (a.filter.empty())
        return "--filter NAME is required";
    if (files.size() != 2)
        return "expected IN.png OUT.png";
    if (a.select && !a.maskFile.empty())
        return "--select and --mask exclude each other";
    if (a.floating && !a.select && a.maskFile.empty())
        return "--float needs a selection (--select or --mask)";
    a.in = files[0];
    a.out = files[1];
    return "";
}

// The selection's bounding box from the mask's selected (non-zero) pixels.
bool MaskBounds(const Image& mask, Selection& sel)
{
    // The box starts inside out, so the first selected pixel sets all four edges. Right and bottom
    // are exclusive: a single pixel at x 5, y 7 gives left 5, top 7, right 6, bottom 8.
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
    // With no selected pixel bottom is still 0 and top still the height. One selected pixel sets
    // rows and columns together, so testing the rows is enough.
    if (bottom <= top)
        return false;
    sel.top = top;
    sel.left = left;
    sel.bottom = bottom;
    sel.right = right;
    return true;
}

// The bytes of a parameter file, at most kMaxParameterFile of them: a device that never
// ends (/dev/zero) is read only that far.
constexpr size_t kMaxParameterFile = 0xFFFF;

std::string ReadParameterFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    const std::string problem = "cannot read the parameter file " + path + ": ";
    // O_NOCTTY keeps a terminal named as the file from becoming the controlling terminal.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return problem + std::strerror(errno);
    struct stat st {};
    // Opening a directory for reading succeeds, so it is refused here. If fstat itself fails, st
    // keeps its zeros and S_ISDIR is false, so errno gives the reason; it is copied before close
    // can change it.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int failure = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        return problem + std::strerror(failure);
    }
    // One byte more than the limit, so that a file that is too large can be told from one that
    // just fits: 65535 bytes are accepted, while a 65536th ends the loop and is refused below.
    bytes.resize(kMaxParameterFile + 1);
    size_t have = 0;
    int failure = 0;
    while (have < bytes.size()) {
        // read may return less than asked for, as from a pipe, so it is repeated until the end of
        // the file (0), an error or a full buffer. A call interrupted by a signal is simply made
        // again.
        ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failure = errno;
        if (n <= 0)
            break;
        have += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(have);
    if (failure)
        return problem + std::strerror(failure);
    // An existing but empty file is an error, unlike a missing one, which LoadParameters accepts
    // as "no block yet".
    if (bytes.empty())
        return "the parameter file " + path + " is empty";
    if (bytes.size() > kMaxParameterFile)
        return "the parameter file " + path + " is too large (more than " +
            std::to_string(kMaxParameterFile) + " bytes)";
    return "";
}

// unique_ptr calls this only for a non-null pointer, so a job without a trace needs no special
// case.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using ScopedFile = std::unique_ptr<FILE, FileCloser>;

// What the steps of an apply share.
struct ApplyJob {
    ApplyArgs a;
    int16_t mode = -1;  // the --mode asked for, -1 for the PNG's own
    Image image;        // in the mode the plug-in gets
    Selection selection;
    ParameterBlocks parameters;
    PluginInfo info;
    // entry points into this module, so the module has to stay loaded for as long as entry may be
    // called.
    ScopedModule module;
    PluginEntryProc entry = nullptr;
    ScopedFile trace;
    Image result;
    RunOutcome outcome;
};

// Each step answers "" or the message that ends the command.

std::string SetUpHost(ApplyJob& job)
{
    std::string error;
    // job.mode is assigned inside the test. Without --mode the assignment is skipped and it stays
    // -1.
    if (!job.a.mode.empty() && (job.mode = ModeFromName(job.a.mode)) < 0)
        return "unknown mode \"" + job.a.mode + "\" (" + ModeNameList() + ")";
    if (!SelectHostKind(job.a.hostKind, error))
        return error;
    if (!job.a.windir.empty())
        ZtSetWindowsDirectory(job.a.windir.c_str());
    return "";
}

std::string LoadImage(ApplyJob& job)
{
    std::string error;
    return ReadPng(job.a.in, job.image, error) ? "" : error;
}

std::string LoadSelection(ApplyJob& job)
{
    const ApplyArgs& a = job.a;
    const Image& png = job.image;
    Selection& selection = job.selection;
    if (a.select) {
        if (!ParseSelect(*a.select, selection))
            return "--select needs four whole numbers L,T,R,B";
        // Right and bottom are exclusive and may equal the image size: on a 100 by 50 image
        // 0,0,100,50 selects everything, while 10,0,10,50 is empty and refused.
        if (selection.left < 0 || selection.top < 0 || selection.right > png.width ||
            selection.bottom > png.height || selection.left >= selection.right ||
            selection.top >= selection.bottom)
            return "the selection " + *a.select + " is empty or lies outside the " +
                std::to_string(png.width) + " by " + std::to_string(png.height) + " image";
        selection.kind = Selection::Rectangle;
    }
    if (!a.maskFile.empty()) {
        Image mask;
        std::string error;
        if (!ReadPng(a.maskFile, mask, error))
            return error;
        // Mask and image are matched pixel for pixel, with no scaling or offset, so their sizes
        // must be equal.
        if (mask.width != png.width || mask.height != png.height)
            return "the mask is " + std::to_string(mask.width) + " by " + std::to_string(mask.height) +
                ", the image " + std::to_string(png.width) + " by " + std::to_string(png.height);
        // MaskBounds reads one byte per pixel, so the mask has to be grayscale before its bounds
        // are taken.
        selection.mask = ConvertToMode(std::move(mask), kModeGrayScale);
        if (!MaskBounds(selection.mask, selection))
            return "the mask " + a.maskFile + " selects no pixel";
        selection.kind = Selection::Mask;
    }
    selection.floating = a.floating;
    return "";
}

// A missing file means the host keeps no block for the filter yet.
std::string LoadParameters(ApplyJob& job)
{
    const std::string& path = job.a.paramsFile;
    struct stat st {};
    // Only ENOENT counts as missing. Any other stat failure goes on to ReadParameterFile, which
    // reports why the file cannot be read.
    if (path.empty() || (stat(path.c_str(), &st) != 0 && errno == ENOENT))
        return "";
    std::vector<uint8_t> bytes;
    if (std::string problem = ReadParameterFile(path, bytes); !problem.empty())
        return problem;
    job.parameters.loadedSize = static_cast<int64_t>(bytes.size());
    // Both names start on the same block. The run gets the address of current and may put another
    // block there, while loaded goes on naming the one made from the file.
    job.parameters.loaded = job.parameters.current =
        NewHostParameterBlock(bytes.data(), job.parameters.loadedSize);
    return job.parameters.loaded ? "" : "out of memory for the parameter block";
}

std::string OpenPlugin(ApplyJob& job)
{
    std::string error;
    const std::string dir = job.a.pluginDir.empty() ? DefaultPluginDir() : job.a.pluginDir;
    job.module = ScopedModule(FindPlugin(dir, job.a.filter, job.info, error));
    if (!job.module)
        return error;
    job.entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(job.module.get(), kPluginEntryName));
    if (!job.entry)
        return job.info.file + " has no entry point " + kPluginEntryName;
    job.image = ConvertToMode(std::move(job.image), job.mode >= 0 ? job.mode : job.image.mode);
    // modes holds one bit per mode number: mode 3 is accepted when the bit of value 8 is set. The
    // test uses the mode after conversion, so --mode can make an image acceptable whose own mode
    // is not.
    if (!(job.info.modes & (1u << job.image.mode)))
        return job.info.file + " does not accept the " + std::string(ModeName(job.image.mode)) + " mode";
    return "";
}

std::string OpenTrace(ApplyJob& job)
{
    if (job.a.traceFile.empty())
        return "";
    // The trace is appended to, line by line, so that a test effect can write into it too.
    job.trace.reset(std::fopen(job.a.traceFile.c_str(), "a"));
    if (!job.trace)
        return "cannot write the trace " + job.a.traceFile;
    // Line buffering writes each line out as it ends, so lines that others append to the same file
    // fall between whole lines.
    setvbuf(job.trace.get(), nullptr, _IOLBF, 0);
    return "";
}

// The window a person answers the dialog in: opened only for --dialog, closed with the run.
struct DialogWindow {
    bool open = false;
    // The display is opened only when wanted, and open stays false if that fails. The destructor
    // therefore closes only a display that this object opened.
    explicit DialogWindow(bool wanted) : open(wanted && ZtOpenSdlDisplay(kApplyWindowTitle)) {}
    ~DialogWindow()
    {
        if (open)
            ZtCloseSdlDisplay();
    }
    // A copy would close the same display a second time.
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;
};

void Run(ApplyJob& job)
{
    job.a.run.trace = job.trace.get();
    job.a.run.progressBar = isatty(STDERR_FILENO) != 0;
    SetHostFilterMenuName(job.info.menuName);
    // With a display the person answers the dialog (and every box) in a real window; without
    // one each is answered with its default button.
    DialogWindow window(job.a.run.dialog);
    // Exists only when a dialog was asked for and no display could be opened. Without --dialog
    // there is neither a window nor automatic answers.
    std::optional<HeadlessDialogAnswers> answers;
    if (job.a.run.dialog && !window.open)
        answers.emplace(HWND(0));
    job.outcome =
        RunFilterAsHost(job.entry, job.image, job.result, job.selection, job.a.run, &job.parameters.current);
    answers.reset();
    job.image = Image();  // the source is no longer needed: its memory goes before the output's conversion
    job.trace.reset();
}

// Tells what the run came to; the exit status.
int Report(const ApplyJob& job)
{
    const RunOutcome& outcome = job.outcome;
    const std::string& file = job.info.file;
    int status = kExitOK;
    // A message from the host's side of the run goes before the plug-in's result code, so only one
    // of the two is printed.
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "painthost apply: %s\n", outcome.error.c_str());
        status = kExitFilterFailed;
    } else if (outcome.result != kResultOK) {
        std::fprintf(stderr, "painthost apply: %s failed: %s\n", file.c_str(),
                     DescribeResult(outcome.result).c_str());
        status = kExitFilterFailed;
    }
    // Has to come before the leak test, which would count the kept global blocks as leaked. If
    // buffers were left as well, the run falls through and is reported as a leak. The status
    // returned is not kExitOK, so CommandApply skips Save.
    if (status == kExitOK && outcome.waitsToRunAgain && outcome.leakedBuffers == 0) {
        // What it holds on the global heap is its run state, kept for that second run.
        std::fprintf(
            stderr,
            "painthost apply: %s ran its first pass and waits to be run again, but this host gives it "
            "no command to re-run it: nothing was written; use a host kind with a re-run command "
            "(--host-kind 0, the default) or painthost gui\n",
            file.c_str());
        return kExitLeak;
    }
    if (outcome.leakedBuffers > 0 || outcome.leakedGlobalBlocks > 0) {
        std::fprintf(stderr, "painthost apply: %s left %lld buffers and %lld global blocks allocated\n",
                     file.c_str(), static_cast<long long>(outcome.leakedBuffers),
                     static_cast<long long>(outcome.leakedGlobalBlocks));
        // A failed run keeps its failure status; the leak is then only printed.
        if (status == kExitOK)
            status = kExitLeak;
    }
    return status;
}

// The output first, then the parameters: a run whose output could not be written changes
// no file.
int Save(ApplyJob& job)
{
    std::string error;
    // Moves the result out of the job, so job.result is not to be used after this.
    if (!WritePng(job.a.out, ConvertToPng(std::move(job.result)), error)) {
        std::fprintf(stderr, "painthost apply: %s\n", error.c_str());
        return kExitWriteFailed;
    }
    if (job.a.paramsFile.empty() || !job.parameters.current)
        return kExitOK;
    const int64_t size = job.parameters.SizeToKeep();
    // A size of 0 or less stops before the write and leaves error empty, which is why the message
    // below has a text of its own to fall back on.
    if (size <= 0 ||
        !ZtWriteFileBytes(job.a.paramsFile, job.parameters.current->data, static_cast<size_t>(size),
                          &error)) {
        std::fprintf(stderr, "painthost apply: the parameter file: %s\n",
                     error.empty() ? ("cannot write " + job.a.paramsFile).c_str() : error.c_str());
        return kExitWriteFailed;
    }
    return kExitOK;
}

}  // namespace

int CommandApply(const Args& args)
{
    ApplyJob job;
    std::string problem = ParseArgs(args, job.a);
    // The first problem skips the remaining steps. Their order matters: LoadSelection compares
    // against the size of the loaded image, and OpenPlugin converts that image once the plug-in is
    // found.
    if (problem.empty())
        problem = SetUpHost(job);
    if (problem.empty())
        problem = LoadImage(job);
    if (problem.empty())
        problem = LoadSelection(job);
    if (problem.empty())
        problem = LoadParameters(job);
    if (problem.empty())
        problem = OpenPlugin(job);
    // Opened last because fopen with "a" creates the file: a command refused by an earlier step
    // leaves no new trace behind.
    if (problem.empty())
        problem = OpenTrace(job);
    if (!problem.empty())
        return Fail(problem);
    Run(job);
    const int status = Report(job);
    // Any status but kExitOK, a leak included, leaves the output and parameter files untouched,
    // even if the run produced an image.
    return status == kExitOK ? Save(job) : status;
}
