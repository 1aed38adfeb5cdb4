#include "trail_render.h"

#include <algorithm>
#include <cstring>

#include "shell/effect_hooks.h"
#include "shell/pixel_buffer.h"
#include "shell/pixel_memory.h"
#include "trail_geometry.h"
#include "trail_params.h"

namespace {

// One orientation of the walk. By rows the walk steps over rows and a trail line crosses
// every row once at some column ("line axis" = columns); by columns the roles swap.
template <bool kByColumns> struct Axes {
    static int32_t WalkLo(const Rect32& r) { return kByColumns ? r.left : r.top; }
    static int32_t WalkHi(const Rect32& r) { return kByColumns ? r.right : r.bottom; }
    static int32_t LineLo(const Rect32& r) { return kByColumns ? r.top : r.left; }
    static int32_t LineHi(const Rect32& r) { return kByColumns ? r.bottom : r.right; }
    static uint8_t* At(const PixelBuffer* b, int32_t line, int32_t walk)
    {
        return kByColumns ? PixelAt(b, walk, line) : PixelAt(b, line, walk);
    }
    // Bytes from a pixel to its neighbour one further along the line axis.
    static int64_t LineStride(const PixelBuffer* b)
    {
        if (!kByColumns)
            return b->planes;
        if (RectHeight(&b->rect) < 2)
            return 0;  // only one row: the neighbour is never read
        return b->rows[b->rect.top + 1] - b->rows[b->rect.top];
    }
};

// What stays fixed over one call.
struct TrailCall {
    TrailParams p;
    TrailWalk walk;
    int n;               // colour planes
    bool alpha;          // plane n is the transparency
    Rect32 out;          // what to write
    Rect32 limits;       // where lines take samples: the run's whole source area within this call's
    Rect32 affected;     // the run's affected area
    int64_t originLine;  // 16.16 line-axis position of global line 0 on the origin walk line
    int32_t originWalk;
    int64_t lineBase;  // global index of this call's line 0
    int32_t lines;     // N
    int32_t K;         // opacity scale of the trail's strength
    int32_t fade;      // edges only: weight lost per step
};

// 16.16 position of this call's line 0 on walk line O.
inline int64_t LinePosition(const TrailCall& t, int32_t O)
{
    return t.originLine + static_cast<int64_t>(O - t.originWalk) * t.walk.dir * t.walk.step +
        (t.lineBase << 16);
}

template <bool kByColumns> class TrailWalker {
    using A = Axes<kByColumns>;

public:
    // acc: N × n sums, wt: N weights, scratch: 2 × n values for one line.
    TrailWalker(const TrailCall& t, const RenderArgs* args, int32_t* acc, int32_t* wt, int32_t* scratch)
        : t_(t), source_(args->source), dest_(args->dest), mask_(args->mask), acc_(acc), wt_(wt),
          scratch_(scratch)
    {
        srcStride_ = A::LineStride(source_);
        maskStride_ = mask_ != nullptr ? A::LineStride(mask_) : 0;
        maskPlane_ = mask_ != nullptr ? mask_->planes - 1 : 0;
    }

    // The span of lines that lie inside the sampling limits on walk line O.
    struct Span {
        int64_t h;  // line-axis column of line 0
        uint32_t r, q;
        int32_t k0, k1;
    };
    Span SpanAt(int32_t O) const
    {
        const int64_t e = LinePosition(t_, O);
        Span s;
        s.h = e >> 16;
        s.r = static_cast<uint32_t>(e & 0xFFFF);
        s.q = 65536 - s.r;
        const int64_t lo = A::LineLo(t_.limits), hi = A::LineHi(t_.limits);
        s.k0 = static_cast<int32_t>(std::clamp<int64_t>(lo - s.h, 0, t_.lines));
        s.k1 = static_cast<int32_t>(std::clamp<int64_t>(hi - s.h, s.k0, t_.lines));
        return s;
    }

    // The mask at line-axis position x (+ r / 65536) on walk line O.
    uint32_t MaskAt(int32_t x, int32_t O, const Span& s) const
    {
        if (mask_ == nullptr || O < A::WalkLo(mask_->rect) || O >= A::WalkHi(mask_->rect) ||
            x < A::LineLo(mask_->rect) || x >= A::LineHi(mask_->rect))
            return 0;
        const uint8_t* m = A::At(mask_, x, O) + maskPlane_;
        if (x == A::LineHi(mask_->rect) - 1)
            return *m;
        return (*m * s.q + m[maskStride_] * s.r) >> 16;
    }

    // The line's sample of every colour plane at x (+ r / 65536), and the plain pixel.
    void SampleAt(int32_t x, int32_t O, const Span& s, int32_t* sample, const uint8_t** pixel) const
    {
        const uint8_t* px = A::At(source_, x, O);
        *pixel = px;
        if (x + 1 >= A::LineHi(t_.limits)) {
            for (int c = 0; c < t_.n; ++c)
                sample[c] = px[c];
            return;
        }
        const uint8_t* next = px + srcStride_;
        for (int c = 0; c < t_.n; ++c)
            sample[c] = static_cast<int32_t>((px[c] * s.q + next[c] * s.r) >> 16);
    }

    void WritePixel(int32_t x, int32_t O, const int32_t* colour, int32_t a) const
    {
        a = std::clamp(a, 0, 256);
        const uint8_t* src = A::At(source_, x, O);
        uint8_t* dst = A::At(dest_, x, O);
        if (!t_.alpha) {
            for (int c = 0; c < t_.n; ++c)
                dst[c] = static_cast<uint8_t>(((256 - a) * src[c] + colour[c] * a) >> 8);
            return;
        }
        const int32_t sa = src[t_.n];
        const int32_t ad = sa * (256 - a) / 255;
        const int32_t ac = a + ad;
        for (int c = 0; c < t_.n; ++c)
            dst[c] = static_cast<uint8_t>(std::min((src[c] * ad + colour[c] * a) / std::max(ac, 1), 255));
        dst[t_.n] = static_cast<uint8_t>(std::min(ac * 255 / 256, 255));
    }

    // Edges only: each line carries the last selected colour it crossed, fading with travel.
    void EdgesLine(int32_t O, bool output)
    {
        const Span s = SpanAt(O);
        int32_t* sample = scratch_;
        const int32_t outLo = A::LineLo(t_.out), outHi = A::LineHi(t_.out);
        const int32_t first = A::LineLo(t_.limits);
        for (int32_t k = s.k0; k < s.k1; ++k) {
            const int32_t x = static_cast<int32_t>(s.h + k);
            const uint32_t m = MaskAt(x, O, s);
            const uint8_t* pixel;
            SampleAt(x, O, s, sample, &pixel);
            const int32_t p = static_cast<int32_t>(m * m / 254);
            int32_t* acc = acc_ + static_cast<int64_t>(k) * t_.n;
            // An empty line takes the plain pixel as its colour, so that a line meeting the
            // selection blends in nothing left from earlier.
            if (wt_[k] == 0)
                for (int c = 0; c < t_.n; ++c)
                    acc[c] = pixel[c];
            for (int c = 0; c < t_.n; ++c)
                acc[c] = (sample[c] * p + acc[c] * (256 - p)) >> 8;
            wt_[k] = p * 255 + ((wt_[k] * (256 - p)) >> 8);
            if (output && x >= outLo && x < outHi) {
                int32_t* colour = scratch_ + t_.n;
                int32_t a;
                if (x <= first || k == 0) {
                    a = (wt_[k] * t_.K) >> 16;
                    for (int c = 0; c < t_.n; ++c)
                        colour[c] = acc[c];
                } else {
                    const int32_t* prev = acc - t_.n;
                    const uint32_t wI =
                        (static_cast<uint32_t>(wt_[k - 1]) * s.r + static_cast<uint32_t>(wt_[k]) * s.q) >> 16;
                    a = static_cast<int32_t>((static_cast<int64_t>(wI) * t_.K) >> 16);
                    for (int c = 0; c < t_.n; ++c)
                        colour[c] = static_cast<int32_t>(
                            (static_cast<uint32_t>(prev[c]) * s.r + static_cast<uint32_t>(acc[c]) * s.q) >>
                            16);
                }
                WritePixel(x, O, colour, a);
            }
            wt_[k] = std::max(wt_[k] - t_.fade, 0);
        }
    }

    // Box mode: adds (sign +1) or removes (-1) walk line O's samples to every line's sum.
    void BoxAdd(int32_t O, int sign)
    {
        const Span s = SpanAt(O);
        int32_t* sample = scratch_;
        for (int32_t k = s.k0; k < s.k1; ++k) {
            const int32_t x = static_cast<int32_t>(s.h + k);
            const uint32_t m = MaskAt(x, O, s);
            const uint8_t* pixel;
            SampleAt(x, O, s, sample, &pixel);
            const int32_t p = static_cast<int32_t>(m * 256 / 255);
            int32_t* acc = acc_ + static_cast<int64_t>(k) * t_.n;
            if (sign > 0) {
                for (int c = 0; c < t_.n; ++c)
                    acc[c] += sample[c] * p;
                wt_[k] += p;
            } else {
                for (int c = 0; c < t_.n; ++c)
                    acc[c] = std::max(acc[c] - sample[c] * p, 0);
                wt_[k] = std::max(wt_[k] - p, 0);
            }
        }
    }

    // Box mode: every output pixel of walk line O becomes the weighted average of its box.
    void BoxOutput(int32_t O)
    {
        const int64_t e = LinePosition(t_, O);
        const int64_t h = e >> 16;
        const int32_t r8 = static_cast<int32_t>((e & 0xFFFF) >> 8);
        const int32_t q8 = static_cast<int32_t>((65536 - (e & 0xFFFF)) >> 8);
        const int32_t first = A::LineLo(t_.affected);
        int32_t* colour = scratch_ + t_.n;
        for (int32_t x = A::LineLo(t_.out); x < A::LineHi(t_.out); ++x) {
            const int64_t k = x - h;
            if (k < 0 || k >= t_.lines)
                continue;  // cannot happen: the call's lines cover its output
            const int32_t* acc = acc_ + k * t_.n;
            int64_t wI;
            if (x <= first || k == 0) {
                wI = wt_[k];
                for (int c = 0; c < t_.n; ++c)
                    colour[c] = static_cast<int32_t>(acc[c] / std::max<int64_t>(wI, 1));
            } else {
                const int32_t* prev = acc - t_.n;
                wI = (static_cast<int64_t>(wt_[k - 1]) * r8 + static_cast<int64_t>(wt_[k]) * q8) >> 8;
                const int64_t div = std::max<int64_t>(wI, 1);
                for (int c = 0; c < t_.n; ++c) {
                    const int64_t v =
                        (static_cast<int64_t>(prev[c]) * r8 + static_cast<int64_t>(acc[c]) * q8) >> 8;
                    colour[c] = static_cast<int32_t>(std::min<int64_t>(v / div, 255));
                }
            }
            const int32_t a = static_cast<int32_t>(((std::max<int64_t>(wI, 0) / t_.p.length) * t_.K) >> 8);
            WritePixel(x, O, colour, a);
        }
    }

    // The output pixels of walk line O start as the source, so that whatever no trail reaches
    // holds the source, not what the host's buffer held.
    void CopySourceLine(int32_t O) const
    {
        const int bytes = std::min(source_->planes, dest_->planes);
        for (int32_t x = A::LineLo(t_.out); x < A::LineHi(t_.out); ++x)
            std::memcpy(A::At(dest_, x, O), A::At(source_, x, O), bytes);
    }

    int16_t Run(AbortProc abortProc)
    {
        const int32_t B = t_.walk.dir;
        const Rect32& src = source_->rect;
        const int32_t v = B > 0 ? A::WalkLo(t_.out) : A::WalkHi(t_.out) - 1;
        const int32_t end = B > 0 ? A::WalkHi(t_.out) : A::WalkLo(t_.out) - 1;
        // The walk starts where TrailNeeded's area for this output starts, so that a call handed
        // more source (a preview's view) computes the same lines as a tile.
        Rect32 needed;
        TrailNeeded(&needed, &t_.out, t_.p);
        int32_t w = B > 0 ? A::WalkLo(needed) : A::WalkHi(needed) - 1;
        w = B > 0 ? std::clamp(w, A::WalkLo(src), v) : std::clamp(w, v, A::WalkHi(src) - 1);
        const bool edges = t_.p.edgesOnly != 0;
        int32_t C = TrailTrailingLine(t_.p, v);
        for (int32_t O = w; O != v; O += B) {
            if (edges)
                EdgesLine(O, false);
            else
                BoxAdd(O, +1);
        }
        for (int32_t O = v; O != end; O += B, C += B) {
            if (abortProc != nullptr && abortProc())
                return kResultCancelled;
            CopySourceLine(O);
            if (edges) {
                EdgesLine(O, true);
                continue;
            }
            BoxAdd(O, +1);
            if (static_cast<int64_t>(C - w) * B >= 0)  // the trailing line was added before
                BoxAdd(C, -1);
            BoxOutput(O);
        }
        return 0;
    }

private:
    const TrailCall& t_;
    const PixelBuffer* source_;
    PixelBuffer* dest_;
    const PixelBuffer* mask_;
    int32_t* acc_;
    int32_t* wt_;
    int32_t* scratch_;
    int64_t srcStride_ = 0;
    int64_t maskStride_ = 0;
    int maskPlane_ = 0;
};

Rect32 Intersection(const Rect32& a, const Rect32& b)
{
    Rect32 r;
    IntersectRect32(&a, &b, &r);
    return r;
}

bool HasArea(const Rect32& r)
{
    return r.top < r.bottom && r.left < r.right;
}

// Sets up the call: the run's areas, the origin and the call's range of lines.
template <bool kByColumns> void SetUpCall(TrailCall& t, const RenderArgs* args)
{
    using A = Axes<kByColumns>;
    TrailAffected(&t.affected, args->filterRect, t.p);
    t.affected = Intersection(t.affected, *args->bounds);
    Rect32 runSource;
    TrailNeeded(&runSource, &t.affected, t.p);
    runSource = Intersection(runSource, *args->bounds);
    t.limits = Intersection(runSource, args->source->rect);
    t.originLine = static_cast<int64_t>(A::LineLo(t.affected)) << 16;
    t.originWalk = A::WalkLo(t.affected);
    t.lineBase = 0;
    // The lines that reach an output pixel or the one before it on some output walk line.
    const int64_t e0 = LinePosition(t, A::WalkLo(t.out)) >> 16;
    const int64_t e1 = LinePosition(t, A::WalkHi(t.out) - 1) >> 16;
    const int64_t lo = A::LineLo(t.out) - 1 - std::max(e0, e1);
    const int64_t hi = A::LineHi(t.out) - 1 - std::min(e0, e1);
    t.lineBase = lo;
    t.lines = static_cast<int32_t>(std::min<int64_t>(hi - lo + 1, INT32_MAX / 64));
}

template <bool kByColumns> int16_t RenderWalk(TrailCall& t, const RenderArgs* args)
{
    SetUpCall<kByColumns>(t, args);
    void* accBlock = nullptr;
    void* wtBlock = nullptr;
    // The sums, and after them two lines' worth of scratch values.
    int16_t code = BufferNew(&accBlock, (static_cast<int64_t>(t.lines) + 2) * t.n * 4);
    if (code == 0)
        code = BufferNew(&wtBlock, static_cast<int64_t>(t.lines) * 4);
    if (code != 0) {
        BufferFree(accBlock);
        return code;
    }
    int32_t* acc = static_cast<int32_t*>(accBlock);
    int32_t* wt = static_cast<int32_t*>(wtBlock);
    std::fill(acc, acc + static_cast<int64_t>(t.lines) * t.n, 0);
    std::fill(wt, wt + t.lines, 0);
    TrailWalker<kByColumns> walker(t, args, acc, wt, acc + static_cast<int64_t>(t.lines) * t.n);
    code = walker.Run(args->abortProc);
    BufferFree(wtBlock);
    BufferFree(accBlock);
    return code;
}

}  // namespace

int16_t TrailRender(const RenderArgs* args)
{
    const PixelBuffer* source = args->source;
    PixelBuffer* dest = args->dest;
    if (source == nullptr || dest == nullptr || source->bytesPerChannel != 1 || dest->bytesPerChannel != 1)
        return 0;  // nothing but byte pixels to work on
    TrailCall t {};
    t.p = ReadTrailParams(args->params);
    t.walk = TrailWalkOf(t.p);
    t.alpha = args->hasAlpha != 0 && source->planes > 1;
    t.n = std::min(source->planes, dest->planes) - (t.alpha ? 1 : 0);
    t.out = Intersection(Intersection(*args->outRect, dest->rect), source->rect);
    if (!HasArea(t.out) || t.n <= 0)
        return 0;
    t.K = t.p.edgesOnly ? t.p.opacity * 258 / 100 : t.p.opacity * 256 / 100;
    t.fade = TrailFade(t.p);
    return t.walk.byRows ? RenderWalk<false>(t, args) : RenderWalk<true>(t, args);
}
