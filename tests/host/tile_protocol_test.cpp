// The tile protocol end to end: painthost drives the test-effect module; the host's trace and
// the effect's log go to one file, in the order things happened.
#include <cstdio>
#include <cstring>

#include "painthost_runner.h"

namespace {

// Bottom and right are exclusive, so width is right - left. The member order is also the order of
// the four numbers in the trace.
struct R {
    int top, left, bottom, right;
    bool operator==(const R&) const = default;
};

// Lets gtest print a rectangle in failure messages in the same form as the trace.
std::ostream& operator<<(std::ostream& o, const R& r)
{
    return o << r.top << "," << r.left << "," << r.bottom << "," << r.right;
}

// An empty overlap comes back as four zeros, whatever the inputs were. The comparisons rely on
// this single form of "nothing", which is also what the log writes for an empty request.
R Intersect(R a, R b)
{
    R r {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
    return r.top < r.bottom && r.left < r.right ? r : R {0, 0, 0, 0};
}

// The 128 by 128 tiles of `area`, row by row.
std::vector<R> Tiles(R area)
{
    std::vector<R> tiles;
    // The grid starts at the corner of the area, not at the image's. For {20, 10, 170, 290} the
    // tops are 20 and 148 and the lefts 10, 138 and 266: six tiles, the last cut to {148, 266,
    // 170, 290}.
    for (int top = area.top; top < area.bottom; top += 128)
        for (int left = area.left; left < area.right; left += 128)
            tiles.push_back(Intersect(R {top, left, top + 128, left + 128}, area));
    return tiles;
}

// "name=t,l,b,r" in a line.
bool Field(const std::string& line, const std::string& name, R& r)
{
    // The leading space and the "=" keep a short name such as "in" from matching the end of a
    // longer one; the + 2 below skips both characters.
    size_t at = line.find(" " + name + "=");
    return at != std::string::npos &&
        std::sscanf(line.c_str() + at + name.size() + 2, "%d,%d,%d,%d", &r.top, &r.left, &r.bottom,
                    &r.right) == 4;
}

bool Starts(const std::string& line, const char* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

struct ProtocolCase {
    const char* what;
    // The word MASK stands for a path that is known only once the scratch directory exists; the
    // test puts it in.
    const char* selection;  // painthost options
    // --select takes left, top, right, bottom, while R starts with top: "10,20,290,170" is {20,
    // 10, 170, 290}.
    R filter;               // the selection's bounding box in image coordinates
    bool mask;
    bool floating;
};

TEST(TileProtocol, ThroughPainthost)
{
    const int width = 300, height = 200;
    const ProtocolCase cases[] = {
        {"no selection", "", {0, 0, height, width}, false, false},
        {"rectangle", "--select 10,20,290,170", {20, 10, 170, 290}, false, false},
        {"mask", "--mask MASK", {30, 40, 190, 260}, true, false},
        {"floating rectangle", "--select 10,20,290,170 --float", {20, 10, 170, 290}, false, true},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string scratch = ScratchDir();
        Image source = Pattern(width, height, 3);
        Save(source, scratch + "/in.png");
        Image mask;
        ResizeImage(mask, width, height, 1, 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool in =
                    y >= c.filter.top && y < c.filter.bottom && x >= c.filter.left && x < c.filter.right;
                // Values inside run from 1 to 255 and are never 0, so the bounding box of the
                // mask's nonzero pixels is exactly c.filter.
                mask.Row(y)[x] = in ? static_cast<uint8_t>(1 + (x + y) % 255) : 0;
            }
        Save(mask, scratch + "/mask.png");
        std::string options = c.selection;
        if (size_t at = options.find("MASK"); at != std::string::npos)
            options.replace(at, 4, Quote(scratch + "/mask.png"));
        std::string trace = scratch + "/trace.txt";
        // The trace path is given twice, as --trace for the host and as the effect's log, so that
        // line numbers in the one file can be compared across both.
        HostRun run = RunPainthost("apply --plugins " + Quote(ZT_TEST_PLUGIN_DIR) + " --filter zttest16 " +
                                       options + " --trace " + Quote(trace) + " " +
                                       Quote(scratch + "/in.png") + " " + Quote(scratch + "/out.png"),
                                   scratch, trace);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = Lines(ReadText(trace));

        const R bounds {0, 0, height, width};
        const std::vector<R> tiles = Tiles(Intersect(c.filter, bounds));
        // Requests for a floating selection count from its own top left corner, other requests
        // from the image's.
        const int origV = c.floating ? c.filter.top : 0, origH = c.floating ? c.filter.left : 0;
        // Brings a request into image coordinates: for the float, {0, 0, 128, 128} becomes {20,
        // 10, 148, 138}. The empty rectangle stays as it is, or an absent request would turn into
        // a shifted one.
        auto toImage = [&](R r) {
            return r == R {0, 0, 0, 0} ? r
                                       : R {r.top + origV, r.left + origH, r.bottom + origV, r.right + origH};
        };
        std::vector<R> outRequests, inRequests, maskRequests, rendered, renderedSource, renderedMask;
        std::vector<std::pair<int, int>> progress;
        int begins = 0, ends = 0, finishLine = -1, finishResult = -1, endLine = -1, beginLine = -1,
            firstRender = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            R r;
            // A call line shows the request left by the call before it, so entry i + 1 of these
            // lists belongs to tile i and entry 0 comes before any request.
            if (Starts(l, "call 4")) {
                ASSERT_TRUE(Field(l, "out", r));
                outRequests.push_back(toImage(r));
                ASSERT_TRUE(Field(l, "in", r));
                inRequests.push_back(toImage(r));
                ASSERT_TRUE(Field(l, "mask", r));
                maskRequests.push_back(toImage(r));
            } else if (Starts(l, "Render")) {
                if (firstRender < 0)
                    firstRender = static_cast<int>(i);
                ASSERT_TRUE(Field(l, "out", r));
                // The effect logs its rectangles in image coordinates already, so they are not
                // shifted.
                rendered.push_back(r);
                ASSERT_TRUE(Field(l, "src", r));
                renderedSource.push_back(r);
                ASSERT_TRUE(Field(l, "mask", r));
                renderedMask.push_back(r);
                EXPECT_NE(l.find("maskMode=2 hasAlpha=0"), std::string::npos) << l;
            } else if (Starts(l, "progress")) {
                int d, t;
                ASSERT_EQ(std::sscanf(l.c_str(), "progress %d %d", &d, &t), 2);
                progress.emplace_back(d, t);
            } else if (l == "Begin") {
                ++begins;
                beginLine = static_cast<int>(i);
            } else if (l == "End") {
                ++ends;
                endLine = static_cast<int>(i);
            } else if (l == "call 5") {
                finishLine = static_cast<int>(i);
            } else if (Starts(l, "result 5")) {
                finishResult = static_cast<int>(i);
            }
        }
        // Continue 1 renders nothing and asks for the first tile; each later call renders the
        // tile asked for before, and the last one asks for nothing.
        ASSERT_EQ(outRequests.size(), tiles.size() + 1);
        // Compares the order as well as the set: row by row, with no tile repeated or left out.
        // The loop below needs the equal sizes for its indexes.
        ASSERT_EQ(rendered, tiles);
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(outRequests[i + 1], tiles[i]) << i;
            // The effect asks for 3 pixels of source around a tile, cut at the image's edges. Tile
            // {0, 0, 128, 128} needs {0, 0, 131, 131}; the first tile of the plain rectangle, {20,
            // 10, 148, 138}, needs {17, 7, 151, 141}, and that of the float just {20, 10, 151,
            // 141}.
            R grown {tiles[i].top - 3, tiles[i].left - 3, tiles[i].bottom + 3, tiles[i].right + 3};
            R needed = Intersect(grown, bounds);
            if (c.floating)
                needed = Intersect(needed, c.filter);  // a float's source never reaches beyond it
            EXPECT_EQ(inRequests[i + 1], needed) << i;
            EXPECT_EQ(renderedSource[i], needed) << i;
            // The mask is asked for without the margin, and not at all when the case has none.
            R maskNeeded = c.mask ? Intersect(tiles[i], c.filter) : R {0, 0, 0, 0};
            EXPECT_EQ(maskRequests[i + 1], maskNeeded) << i;
            // Without a mask the effect sees a full mask over the filter rectangle.
            EXPECT_EQ(renderedMask[i], c.mask ? maskNeeded : c.filter) << i;
        }
        const int total = static_cast<int>(tiles.size());
        // One report ahead of each tile, counting from 0, and a closing one with done equal to
        // total: 0 6, 1 6 and so on up to 6 6 for six tiles.
        ASSERT_EQ(progress.size(), tiles.size() + 1);
        for (int i = 0; i < total; ++i)
            EXPECT_EQ(progress[i], std::make_pair(i, total));
        EXPECT_EQ(progress.back(), std::make_pair(total, total));
        // The request values are all 0 after the last Continue.
        std::string lastContinue;
        // Each match overwrites the one before, which leaves the result of the last Continue.
        for (const std::string& l : lines)
            if (Starts(l, "result 4"))
                lastContinue = l;
        EXPECT_EQ(lastContinue, "result 4 0 in=0,0,0,0 out=0,0,0,0 mask=0,0,0,0");
        // Begin once, before the first tile; End once, in Finish.
        EXPECT_EQ(begins, 1);
        EXPECT_EQ(ends, 1);
        EXPECT_LT(beginLine, firstRender);
        // End has to fall between the host's "call 5" line and its "result 5" line, that is, while
        // Finish runs.
        EXPECT_GT(endLine, finishLine);
        EXPECT_LT(endLine, finishResult);
        // The number after "buffers allocated=", which is 18 characters long, is copied from the
        // line itself, so any count passes. What is checked is that no buffer is left live or
        // global at the end.
        EXPECT_EQ(lines.back(),
                  "buffers allocated=" + lines.back().substr(18, lines.back().find(' ', 18) - 18) +
                      " live=0 global=0");

        // The pixels: inverted in the selection (blended by the mask when there is one).
        Image out = Load(scratch + "/out.png");
        ASSERT_EQ(out.width, width);
        ASSERT_EQ(out.planes, 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k) {
                    int s = source.Row(y)[x * 3 + k];
                    bool in =
                        y >= c.filter.top && y < c.filter.bottom && x >= c.filter.left && x < c.filter.right;
                    // Outside the selection m is 0, which makes the expected value the source
                    // byte: the host must leave those pixels untouched.
                    int m = c.mask ? mask.Row(y)[x] : (in ? 255 : 0);
                    // Blends the source with its inverse and rounds to nearest: s = 100 and m =
                    // 128 give (12700 + 19840 + 127) / 255 = 128, where the exact quotient is
                    // 127.6. With m = 255 it is the plain inverse, 155.
                    int want = (s * (255 - m) + (255 - s) * m + 127) / 255;
                    ASSERT_EQ(out.Row(y)[x * 3 + k], want) << x << "," << y << "," << k;
                }
    }
}

}  // namespace
