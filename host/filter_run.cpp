#include "filter_run.h"

#include <windows.h>
#include <zt/tokens.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

#include "display_pixels.h"
#include "host_kinds.h"
#include "mask_blend.h"
#include "progress.h"

namespace {

struct Area {
    int32_t top, left, bottom, right;
    bool Empty() const { return bottom <= top || right <= left; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

Area Intersect(const Area& a, const Area& b)
{
    Area r {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
    return r.Empty() ? Area {0, 0, 0, 0} : r;
}

// A delivered area that could not point into an image: a copy of its own, written back
// (for output) after the call.
struct Tile {
    std::vector<uint8_t> bytes;
    Area area {};
    int32_t planes = 0;
    int32_t loPlane = 0;
    bool used = false;
};

}  // namespace

struct HostSession {
    FilterRecord record {};
    PluginEntryProc entry = nullptr;
    const RunOptions* options = nullptr;
    const Selection* selection = nullptr;
    Image* dest = nullptr;             // the image the result goes to
    const Image* source = nullptr;     // the image as it was before the run
    Area selectionArea {};             // image coordinates
    int32_t originV = 0, originH = 0;  // image = host coordinates + origin (floating selection)
    Tile inTile, outTile, maskTile;
    // How the output of the current call reaches the destination: through outTile, or
    // written straight into it (outDirect), then settled when it had to be masked.
    bool outDirect = false;
    bool outSettle = false;
    Area outArea {};
    // Per image row: every output area delivered so far in this run lies left of this
    // column. Beyond it the destination still holds the source.
    std::vector<int32_t> untouchedFrom;
    Area outBounds {};  // the bounds of every output area delivered, in the image
    // Per image row: the destination holds the source left of this column. The rest is
    // copied as the output reaches it, so that each area is still in the cache when the
    // plug-in writes it, and what no output reaches at the end of the run.
    std::vector<int32_t> copiedTo;
    PlatformData platform {};
};

namespace {

HostSession* current;  // the host procedures find the session here (one run at a time)

int64_t abortPolls;

uint8_t HostAbort()
{
    if (current && current->options->userAbort && current->options->userAbort())
        return 1;
    if (!current || current->options->abortAfter < 0)
        return 0;
    return abortPolls++ >= current->options->abortAfter ? 1 : 0;
}

void HostProgress(int32_t done, int32_t total)
{
    if (!current)
        return;
    if (current->options->trace)
        std::fprintf(current->options->trace, "progress %d %d\n", done, total);
    if (current->options->progressBar)
        ShowProgress(done, total);
    if (current->options->userProgress)
        current->options->userProgress(done, total);
}

void TraceRect(FILE* f, const char* name, const HostRect& r)
{
    std::fprintf(f, " %s=%d,%d,%d,%d", name, r.top, r.left, r.bottom, r.right);
}

Area ToImage(const HostSession& s, const HostRect& r)
{
    return Area {r.top + s.originV, r.left + s.originH, r.bottom + s.originV, r.right + s.originH};
}

// Copies the area `a` (image coordinates), planes lo..hi, of `image` into `tile`, zero
// outside the image.
void FillTile(const Image& image, const Area& a, int lo, int hi, Tile& tile)
{
    int32_t planes = hi - lo + 1;
    tile.area = a;
    tile.planes = planes;
    tile.loPlane = lo;
    tile.used = true;
    const size_t size = static_cast<size_t>(a.Width()) * static_cast<size_t>(a.Height()) * planes;
    Area inside = Intersect(a, Area {0, 0, image.height, image.width});
    const bool covered =
        inside.top == a.top && inside.left == a.left && inside.bottom == a.bottom && inside.right == a.right;
    if (covered)
        tile.bytes.resize(size);  // every byte is copied below
    else
        tile.bytes.assign(size, 0);
    const bool allPlanes = planes == image.planes;
    for (int32_t y = inside.top; y < inside.bottom; ++y) {
        const uint8_t* src = image.Row(y) + static_cast<int64_t>(inside.left) * image.planes + lo;
        uint8_t* dst = tile.bytes.data() +
            (static_cast<int64_t>(y - a.top) * a.Width() + (inside.left - a.left)) * planes;
        if (allPlanes) {
            std::memcpy(dst, src, static_cast<size_t>(inside.Width()) * planes);
            continue;
        }
        for (int32_t x = inside.left; x < inside.right; ++x, src += image.planes, dst += planes)
            for (int32_t c = 0; c < planes; ++c)
                dst[c] = src[c];
    }
}

// Points `data` at the rectangle `r` (host coordinates) of `image`, planes lo..hi: directly
// into the image when allowed and it lies inside and covers every plane, else into a
// zero-padded copy.
void Deliver(HostSession& s, const Image& image, const HostRect& r, int lo, int hi, bool allowDirect,
             Tile& tile, void*& data, int32_t& rowBytes)
{
    tile.used = false;
    Area a = ToImage(s, r);
    if (a.Empty()) {
        data = nullptr;
        rowBytes = 0;
        return;
    }
    lo = std::clamp(lo, 0, image.planes - 1);
    hi = std::clamp(hi, lo, image.planes - 1);
    Area inside = Intersect(a, Area {0, 0, image.height, image.width});
    bool allPlanes = lo == 0 && hi == image.planes - 1;
    if (allowDirect && allPlanes && inside.top == a.top && inside.left == a.left &&
        inside.bottom == a.bottom && inside.right == a.right) {
        data = const_cast<uint8_t*>(image.Row(a.top)) + static_cast<int64_t>(a.left) * image.planes;
        rowBytes = static_cast<int32_t>(image.RowBytes());
        return;
    }
    FillTile(image, a, lo, hi, tile);
    data = tile.bytes.data();
    rowBytes = a.Width() * tile.planes;
}

// The same for an output written straight into the destination over pixels that still
// held the source: what lies outside the selection goes back to the source, and inside it
// the mask blends the source with what the plug-in wrote.
void SettleDirectOutput(HostSession& s)
{
    s.outSettle = false;
    Image& dest = *s.dest;
    const Area& out = s.outArea;
    const Area sel = Intersect(out, s.selectionArea);
    const bool blend = s.record.haveMask && s.record.autoMask && s.selection->kind == Selection::Mask;
    const size_t planes = static_cast<size_t>(dest.planes);
    auto restore = [&](int32_t y, int32_t left, int32_t right) {
        if (right > left)
            std::memcpy(dest.Row(y) + left * planes, s.source->Row(y) + left * planes,
                        (right - left) * planes);
    };
    for (int32_t y = out.top; y < out.bottom; ++y) {
        if (sel.Empty() || y < sel.top || y >= sel.bottom) {
            restore(y, out.left, out.right);
            continue;
        }
        restore(y, out.left, sel.left);
        restore(y, sel.right, out.right);
        if (blend) {
            uint8_t* dst = dest.Row(y) + sel.left * planes;
            MaskBlendRow(dst, s.source->Row(y) + sel.left * planes, dst, s.selection->mask.Row(y) + sel.left,
                         sel.Width(), dest.planes);
        }
    }
}

// Brings the output area of the call just made into the destination image: only inside the
// selection, blended by the mask when the plug-in asked the host to mask its output.
void TakeOutput(HostSession& s)
{
    if (s.outSettle) {
        SettleDirectOutput(s);
        return;
    }
    if (s.outDirect || !s.outTile.used)
        return;
    Image& dest = *s.dest;
    const Tile& t = s.outTile;
    Area a = Intersect(Intersect(t.area, Area {0, 0, dest.height, dest.width}), s.selectionArea);
    // Without a mask image the blend takes the output as it is (m = 255 everywhere).
    const bool blend = s.record.haveMask && s.record.autoMask && s.selection->kind == Selection::Mask;
    const bool allPlanes = t.planes == dest.planes;
    for (int32_t y = a.top; y < a.bottom; ++y) {
        const uint8_t* src = t.bytes.data() +
            (static_cast<int64_t>(y - t.area.top) * t.area.Width() + (a.left - t.area.left)) * t.planes;
        uint8_t* dst = dest.Row(y) + static_cast<int64_t>(a.left) * dest.planes + t.loPlane;
        const uint8_t* orig = s.source->Row(y) + static_cast<int64_t>(a.left) * dest.planes + t.loPlane;
        const uint8_t* mask = blend ? s.selection->mask.Row(y) + a.left : nullptr;
        if (allPlanes) {
            if (mask)
                MaskBlendRow(dst, orig, src, mask, a.Width(), t.planes);
            else
                std::memcpy(dst, src, static_cast<size_t>(a.Width()) * t.planes);
            continue;
        }
        for (int32_t x = 0; x < a.Width(); ++x, src += t.planes, dst += dest.planes, orig += dest.planes) {
            const uint32_t m = mask ? mask[x] : 255;
            for (int32_t c = 0; c < t.planes; ++c)
                dst[c] = MaskBlendByte(orig[c], src[c], m);
        }
    }
    s.outTile.used = false;
}

// Gives the destination the source's pixels in the rows of `a` (inside the image) up to its
// right edge.
void CopyAhead(HostSession& s, const Area& a)
{
    const size_t planes = static_cast<size_t>(s.dest->planes);
    for (int32_t y = a.top; y < a.bottom; ++y) {
        int32_t& from = s.copiedTo[y];
        if (from >= a.right)
            continue;
        std::memcpy(s.dest->Row(y) + from * planes, s.source->Row(y) + from * planes,
                    (a.right - from) * planes);
        from = a.right;
    }
}

// Fills the record's data pointers for the rectangles the last call requested.
void ServeRequests(HostSession& s)
{
    FilterRecord& r = s.record;
    Deliver(s, *s.source, r.inRect, r.inLoPlane, r.inHiPlane, true, s.inTile, r.inData, r.inRowBytes);
    // Output goes straight into the destination when nothing has to be held back from it:
    // all planes, inside the image and the selection, and no masking by the host. When it
    // must be masked or reaches beyond the selection, it still goes straight in wherever
    // the destination holds the source untouched, and is settled after the call. Otherwise
    // into a copy of the source, taken into the destination after the call.
    Area out = ToImage(s, r.outRect);
    bool blend = r.haveMask && r.autoMask;
    bool allPlanes = r.outLoPlane == 0 && r.outHiPlane == s.dest->planes - 1;
    Area inSel = Intersect(out, s.selectionArea);
    Area inImage = Intersect(out, Area {0, 0, s.dest->height, s.dest->width});
    auto same = [](const Area& a, const Area& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    };
    const bool straight = !out.Empty() && allPlanes && same(inImage, out);
    s.outDirect = straight && !blend && same(inSel, out);
    s.outSettle = false;
    if (straight && !s.outDirect) {
        s.outSettle = true;
        for (int32_t y = out.top; y < out.bottom && s.outSettle; ++y)
            s.outSettle = s.untouchedFrom[y] <= out.left;
    }
    s.outArea = out;
    if (!inImage.Empty()) {
        CopyAhead(s, inImage);
        s.outBounds = s.outBounds.Empty()
            ? inImage
            : Area {std::min(s.outBounds.top, inImage.top), std::min(s.outBounds.left, inImage.left),
                    std::max(s.outBounds.bottom, inImage.bottom), std::max(s.outBounds.right, inImage.right)};
    }
    for (int32_t y = inImage.top; y < inImage.bottom; ++y)
        s.untouchedFrom[y] = std::max(s.untouchedFrom[y], inImage.right);
    if (s.outDirect || s.outSettle) {
        r.outData = s.dest->Row(out.top) + static_cast<int64_t>(out.left) * s.dest->planes;
        r.outRowBytes = static_cast<int32_t>(s.dest->RowBytes());
        s.outTile.used = false;
    } else {
        Deliver(s, *s.source, r.outRect, r.outLoPlane, r.outHiPlane, false, s.outTile, r.outData,
                r.outRowBytes);
    }
    if (r.haveMask && s.selection->kind == Selection::Mask)
        Deliver(s, s.selection->mask, r.maskRect, 0, 0, true, s.maskTile, r.maskData, r.maskRowBytes);
    else {
        r.maskData = nullptr;
        r.maskRowBytes = 0;
    }
}

// Whether the destination may differ from the source: it can only where output was
// delivered, and a small area (such as the single pixel a plug-in asks for before its
// real requests) is compared rather than assumed changed.
bool OutputChanged(const HostSession& s)
{
    const Area& a = s.outBounds;
    if (a.Empty())
        return false;
    constexpr int64_t kCompareLimit = 1 << 16;  // pixels
    if (static_cast<int64_t>(a.Width()) * a.Height() > kCompareLimit)
        return true;
    const size_t planes = static_cast<size_t>(s.dest->planes);
    for (int32_t y = a.top; y < a.bottom; ++y)
        if (std::memcmp(s.dest->Row(y) + a.left * planes, s.source->Row(y) + a.left * planes,
                        a.Width() * planes) != 0)
            return true;
    return false;
}

bool RequestsEmpty(const FilterRecord& r)
{
    auto empty = [](const HostRect& h) { return h.bottom <= h.top || h.right <= h.left; };
    return empty(r.inRect) && empty(r.outRect) && empty(r.maskRect);
}

int16_t Call(HostSession& s, int16_t selector)
{
    FILE* trace = s.options->trace;
    if (trace) {
        std::fprintf(trace, "call %d", selector);
        if (selector == kSelectorContinue) {
            TraceRect(trace, "in", s.record.inRect);
            TraceRect(trace, "out", s.record.outRect);
            TraceRect(trace, "mask", s.record.maskRect);
        }
        std::fprintf(trace, "\n");
    }
    int32_t data = 0;
    int16_t result = 0;
    s.entry(selector, &s.record, &data, &result);
    if (trace) {
        std::fprintf(trace, "result %d %d", selector, result);
        if (selector == kSelectorStart || selector == kSelectorContinue) {
            TraceRect(trace, "in", s.record.inRect);
            TraceRect(trace, "out", s.record.outRect);
            TraceRect(trace, "mask", s.record.maskRect);
        }
        std::fprintf(trace, "\n");
        std::fflush(trace);
    }
    return result;
}

void SetUpRecord(HostSession& s, Image& image, const Selection& sel, const RunOptions& options)
{
    FilterRecord& r = s.record;
    s.selectionArea = Area {0, 0, image.height, image.width};
    if (sel.kind != Selection::None)
        s.selectionArea = Area {sel.top, sel.left, sel.bottom, sel.right};
    r.abortProc = HostAbort;
    r.progressProc = HostProgress;
    r.planes = static_cast<int16_t>(image.planes);
    r.imageMode = image.mode;
    if (sel.floating) {
        // The plug-in sees the float: its size, coordinates relative to its corner.
        s.originV = sel.top;
        s.originH = sel.left;
        r.isFloating = 1;
        r.imageSize = HostPoint {static_cast<int16_t>(sel.bottom - sel.top),
                                 static_cast<int16_t>(sel.right - sel.left)};
        r.floatCoord = HostPoint {static_cast<int16_t>(sel.top), static_cast<int16_t>(sel.left)};
        r.wholeSize = HostPoint {static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)};
        r.filterRect = HostRect {0, 0, r.imageSize.v, r.imageSize.h};
    } else {
        r.imageSize = HostPoint {static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)};
        r.filterRect = HostRect {
            static_cast<int16_t>(s.selectionArea.top), static_cast<int16_t>(s.selectionArea.left),
            static_cast<int16_t>(s.selectionArea.bottom), static_cast<int16_t>(s.selectionArea.right)};
    }
    r.haveMask = sel.kind == Selection::Mask ? 1 : 0;
    // 16-bit components that hold the 8-bit value in both bytes (65535 for 255).
    for (int c = 0; c < 3; ++c) {
        r.foreground[c] = static_cast<uint16_t>(options.foreground[c] * 257);
        r.background[c] = static_cast<uint16_t>(options.background[c] * 257);
    }
    RgbToModeBytes(image.mode, options.foreground, r.foreColor);
    RgbToModeBytes(image.mode, options.background, r.backColor);
    r.bufferProcs = HostBufferTable();
    r.platformData = &s.platform;
    r.displayPixels = HostDisplayPixels;
}

}  // namespace

namespace {

RunOutcome RunOver(PluginEntryProc entry, const Image& source, Image& image, const Selection& selection,
                   const RunOptions& options, MemHandle* parameters, bool imageHoldsSource)
{
    RunOutcome outcome;
    ResetHostBuffers(options.bufferTable, options.failAllocAfter);
    HostSession s;
    s.entry = entry;
    s.options = &options;
    s.selection = &selection;
    // The plug-in reads the source and writes into the destination, a copy of it made area
    // by area ahead of the output; its storage is reused when it already has the size.
    image.width = source.width;
    image.height = source.height;
    image.planes = source.planes;
    image.mode = source.mode;
    if (image.pixels.size() != source.pixels.size()) {
        // New storage: filled as it is allocated rather than cleared first.
        image.pixels.assign(source.pixels.begin(), source.pixels.end());
        imageHoldsSource = true;
    }
    s.dest = &image;
    s.source = &source;
    s.copiedTo.assign(static_cast<size_t>(std::max(image.height, 0)), imageHoldsSource ? image.width : 0);
    s.untouchedFrom.assign(static_cast<size_t>(std::max(image.height, 0)), 0);
    SetUpRecord(s, image, selection, options);
    s.record.parameters = parameters ? *parameters : nullptr;
    HostSession* previous = current;
    current = &s;
    abortPolls = 0;
    const int globalBlocksBefore = ZtLiveGlobalBlocks();
    const UINT tokensBefore = ZtLiveTokenCount();
    const MemHandle blockBefore = s.record.parameters;
    PrepareHostKind(s.record);

    // Without the host's table the plug-in allocates on the global heap: inject there.
    const bool ownService = options.bufferTable != BufferTableForm::Full;
    if (ownService && options.failAllocAfter >= 0)
        ZtFailGlobalAllocAfter(static_cast<int>(options.failAllocAfter) + 1);

    int16_t result = 0;
    if (options.probe)
        Call(s, static_cast<int16_t>(options.probeSelector));
    if (options.dialog)
        result = Call(s, kSelectorParameters);
    if (result == 0)
        result = Call(s, kSelectorPrepare);
    if (result == 0)
        result = Call(s, kSelectorStart);
    while (result == 0 && !RequestsEmpty(s.record)) {
        ServeRequests(s);
        result = Call(s, kSelectorContinue);
        if (result == 0)
            TakeOutput(s);
    }
    if (result == 0)
        result = Call(s, kSelectorFinish);
    CopyAhead(s, Area {0, 0, image.height, image.width});
    if (ownService && options.failAllocAfter >= 0)
        ZtFailGlobalAllocAfter(-1);
    if (options.progressBar)
        EndProgress();
    if (parameters)
        *parameters = s.record.parameters;

    outcome.result = result;
    outcome.wroteOutput = result == 0 && OutputChanged(s);
    outcome.waitsToRunAgain = result == 0 && ZtLiveTokenCount() > tokensBefore;
    const HostBufferStats stats = GetHostBufferStats();
    outcome.leakedBuffers = stats.liveBuffers;
    // A parameter block the plug-in made belongs to the host now: two blocks (master, data).
    const int madeBlock = s.record.parameters && s.record.parameters != blockBefore ? 2 : 0;
    outcome.leakedGlobalBlocks = ZtLiveGlobalBlocks() - globalBlocksBefore - madeBlock;
    if (options.trace)
        std::fprintf(options.trace, "buffers allocated=%lld live=%lld global=%lld\n",
                     static_cast<long long>(stats.allocations), static_cast<long long>(stats.liveBuffers),
                     static_cast<long long>(outcome.leakedGlobalBlocks));
    if (outcome.leakedBuffers > 0)
        FreeLeftoverHostBuffers();
    if (result != 0)
        image.pixels.assign(source.pixels.begin(), source.pixels.end());  // a failed run changes nothing
    current = previous;
    return outcome;
}

}  // namespace

RunOutcome RunFilter(PluginEntryProc entry, const Image& source, Image& image, const Selection& selection,
                     const RunOptions& options, MemHandle* parameters)
{
    return RunOver(entry, source, image, selection, options, parameters, false);
}

RunOutcome RunFilterAgain(PluginEntryProc entry, const Image& source, Image& image,
                          const Selection& selection, const RunOptions& options, MemHandle* parameters)
{
    return RunOver(entry, source, image, selection, options, parameters, true);
}

RunOutcome RunFilter(PluginEntryProc entry, Image& image, const Selection& selection,
                     const RunOptions& options, MemHandle* parameters)
{
    // The run needs the image as it was beside the one it writes: the pixels move into the
    // source, and the destination gets the one copy of them.
    const Image source = std::move(image);
    return RunFilter(entry, source, image, selection, options, parameters);
}

MemHandle NewHostParameterBlock(const void* data, int64_t size)
{
    if (size <= 0 || size > 0xFFFF)
        return nullptr;
    // A file may hold fewer bytes than the plug-in's record: the block is zero-filled well
    // beyond them, so that a short file reads as zeros (which the plug-ins clamp) and never
    // past the block.
    const int64_t blockSize = std::max<int64_t>(size, kMinParameterBlock);
    HGLOBAL masterBlock = GlobalAlloc(GHND, sizeof(MemHandleMaster));
    HGLOBAL dataBlock = GlobalAlloc(GHND, static_cast<DWORD>(blockSize));
    auto* master = masterBlock ? static_cast<MemHandleMaster*>(GlobalLock(masterBlock)) : nullptr;
    void* bytes = dataBlock ? GlobalLock(dataBlock) : nullptr;
    if (!master || !bytes) {
        if (masterBlock)
            GlobalFree(masterBlock);
        if (dataBlock)
            GlobalFree(dataBlock);
        return nullptr;
    }
    std::memcpy(bytes, data, static_cast<size_t>(size));
    master->data = bytes;
    std::memcpy(master->tag, kMemHandleTag, sizeof master->tag);
    return master;
}

int64_t HostParameterBlockSize(MemHandle block)
{
    if (!block || !block->data)
        return 0;
    HGLOBAL h = static_cast<HGLOBAL>(GlobalHandle(block->data) & 0xFFFF);
    return h ? GlobalSize(h) : 0;
}

void FreeHostParameterBlock(MemHandle block)
{
    if (!block)
        return;
    auto release = [](const void* p) {
        HGLOBAL h = p ? static_cast<HGLOBAL>(GlobalHandle(p) & 0xFFFF) : 0;
        if (h) {
            GlobalUnlock(h);
            GlobalFree(h);
        }
    };
    release(block->data);
    release(block);
}

ParameterBlocks::~ParameterBlocks()
{
    if (loaded != current)
        FreeHostParameterBlock(loaded);
    FreeHostParameterBlock(current);
}

int64_t ParameterBlocks::SizeToKeep() const
{
    return current && current == loaded ? loadedSize : HostParameterBlockSize(current);
}
