// An in-process host for the shell's tests: an image in memory, the filter record, and the
// calling sequence of a run, recording every request and progress report.
#pragma once

#include <utility>
#include <vector>

#include "counting_procs.h"
#include "filter_record.h"
#include "rect32.h"
#include "shell_run.h"

// Image rows are width * planes bytes long with no padding, and the mask has one byte per pixel.
// The record points at this object's own table, so the object must stay where it was constructed:
// a copy's record would still refer to the first object's table.
struct FakeHost {
    int32_t width, height, planes;
    std::vector<uint8_t> source, dest, mask;
    FilterRecord record {};
    BufferProcs table = CountingProcs::Table();
    std::vector<Rect32> inRequests, outRequests, maskRequests;  // before each Continue
    // Static because the progress callback captures nothing and so has no host to write to. Hosts
    // share the list, and constructing another one clears it.
    static inline std::vector<std::pair<int32_t, int32_t>> progress;

    FakeHost(int32_t w, int32_t h, int32_t p) : width(w), height(h), planes(p)
    {
        source.resize(static_cast<size_t>(w) * h * p);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<uint8_t>(i * 31 + 7);
        dest = source;
        record.progressProc = [](int32_t d, int32_t t) { progress.emplace_back(d, t); };
        record.abortProc = [] { return uint8_t(0); };
        record.bufferProcs = &table;
        record.planes = static_cast<int16_t>(p);
        record.imageMode = p == 1 ? 1 : 3;
        record.imageSize = HostPoint {static_cast<int16_t>(h), static_cast<int16_t>(w)};
        record.filterRect = HostRect {0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
        progress.clear();
    }

    void Select(const HostRect& r, bool withMask)
    {
        record.filterRect = r;
        record.haveMask = withMask;
        if (withMask)
            mask.assign(static_cast<size_t>(width) * height, 255);
    }

    // The result starts as 12345, so an entry point that writes none stops Run instead of passing
    // for 0. The data word is new and 0 on each call, so it carries nothing over.
    int16_t Call(int16_t selector)
    {
        int32_t data = 0;
        int16_t result = 12345;
        ENTRYPOINT1(selector, &record, &data, &result);
        return result;
    }

    static bool Empty(const HostRect& r) { return r.bottom <= r.top || r.right <= r.left; }

    // The pointers address the first byte of the requested rectangle, not of the image: with width
    // 10 and 3 planes, top 2 and left 4 give 2 * 30 + 4 * 3 = byte 72. Nothing is clipped, so
    // requests must lie inside the image.
    void Serve()
    {
        Rect32 in, out, m;
        FromHostRect(&record.inRect, &in);
        FromHostRect(&record.outRect, &out);
        FromHostRect(&record.maskRect, &m);
        inRequests.push_back(in);
        outRequests.push_back(out);
        maskRequests.push_back(m);
        const int32_t stride = width * planes;
        record.inData = Empty(record.inRect) ? nullptr : source.data() + in.top * stride + in.left * planes;
        record.inRowBytes = stride;
        record.outData = Empty(record.outRect) ? nullptr : dest.data() + out.top * stride + out.left * planes;
        record.outRowBytes = stride;
        record.maskData =
            Empty(record.maskRect) || mask.empty() ? nullptr : mask.data() + m.top * width + m.left;
        record.maskRowBytes = width;
    }

    // Parameters (with the dialog), Prepare, Start, Continue until the requests are empty,
    // Finish; stops at the first non-zero result, as a host does.
    int16_t Run(bool dialog = false)
    {
        int16_t r = dialog ? Call(kSelectorParameters) : 0;
        if (r == 0)
            r = Call(kSelectorPrepare);
        if (r == 0)
            r = Call(kSelectorStart);
        // One rectangle that is not empty is enough for another round, so the filter has to empty
        // all three to reach Finish.
        while (r == 0 && !(Empty(record.inRect) && Empty(record.outRect) && Empty(record.maskRect))) {
            Serve();
            r = Call(kSelectorContinue);
        }
        if (r == 0)
            r = Call(kSelectorFinish);
        return r;
    }
};
