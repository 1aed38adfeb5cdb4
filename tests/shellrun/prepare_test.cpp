// Prepare's refusals, mask modes, tile counts and floating selections, through the entry point.
#include "shellrun_fixture.h"

#include <array>

#include "shell_run.h"
#include "zt/dialog_driver.h"

namespace {

using Prepare = ShellRunTest;

// WholeImageRect and None cover the same area of an 80 x 60 image; the first says so with an
// explicit rectangle, the second with the all-zero one.
enum class Selection { None, WholeImageRect, Rect, Mask, Floating };

// The coordinates are meant for an 80 x 60 image. host.image must be set before this is called,
// because the mask takes its size from it.
void Select(MiniHost& host, Selection selection)
{
    switch (selection) {
    case Selection::None: break;
    case Selection::WholeImageRect: host.selection = HostRect {0, 0, 60, 80}; break;
    case Selection::Rect: host.selection = HostRect {10, 12, 40, 50}; break;
    case Selection::Mask:
        // The mask's 255 area fills this bounding box exactly: rows 10 to 39 and columns 12 to 49.
        host.selection = HostRect {10, 12, 40, 50};
        host.mask.assign(static_cast<size_t>(host.image.width) * host.image.height, 0);
        for (int y = 10; y < 40; ++y) {
            for (int x = 12; x < 50; ++x) {
                host.mask[static_cast<size_t>(y) * host.image.width + x] = 255;
            }
        }
        break;
    case Selection::Floating:
        host.floating = true;
        // The vertical value comes first: the float starts at row 20, column 30, and covers rows
        // 20 to 34 and columns 30 to 54.
        host.floatCoord = HostPoint {20, 30};
        host.floatWidth = 25;
        host.floatHeight = 15;
        break;
    }
}

TEST_F(Prepare, RefusalTable)
{
    struct Case {
        const char* what;
        int16_t drawsOutside;
        Selection selection;
        // The reply given to a message. The two floating rows that draw outside differ only in
        // this: both show the question, No cancels and Yes goes on.
        int16_t answer;
        const char* hostClass;
        // 0 leaves the menu items enabled.
        UINT greyedItem;
        int16_t result;
        // 0 means that no message may appear.
        int16_t message;
    };
    // With drawing outside on, a rectangle as large as the image is refused just like no
    // selection, while a smaller rectangle or a mask passes. The greyed mask item matters for kind
    // 3 and not for kind 2, which the two rows with that item show.
    const Case cases[] = {
        {"outside, no selection", 1, Selection::None, IDOK, "PP4", 0, kResultCancelled, kMsgNeedsSelection},
        {"outside, selection as large as the image", 1, Selection::WholeImageRect, IDOK, "PP4", 0,
         kResultCancelled, kMsgNeedsSelection},
        {"outside, rectangle", 1, Selection::Rect, IDOK, "PP4", 0, kResultOK, 0},
        {"outside, mask", 1, Selection::Mask, IDOK, "PP4", 0, kResultOK, 0},
        {"outside, floating, No", 1, Selection::Floating, IDNO, "PP4", 0, kResultCancelled,
         kMsgDrawsOutsideFloating},
        {"outside, floating, Yes", 1, Selection::Floating, IDYES, "PP4", 0, kResultOK,
         kMsgDrawsOutsideFloating},
        {"inside, no selection", 0, Selection::None, IDOK, "PP4", 0, kResultOK, 0},
        {"inside, floating", 0, Selection::Floating, IDNO, "PP4", 0, kResultOK, 0},
        {"kind 0 without the 16-bit module", 0, Selection::Rect, IDOK, "Photoshop", 0, kResultCancelled, 0},
        {"kind 3, greyed transparency-mask item", 0, Selection::Mask, IDOK, "CPPMainWindow",
         kCmdRemoveTransparencyMask, kResultRefused, kMsgTransparencyMask},
        {"kind 3, first invocation", 0, Selection::Mask, IDOK, "CPPMainWindow", 0, kResultRefused, 0},
        {"kind 2 ignores a greyed transparency-mask item", 0, Selection::Mask, IDOK, "PP4",
         kCmdRemoveTransparencyMask, kResultOK, 0},
        {"unknown host", 1, Selection::Rect, IDOK, "SomeToolWindow", 0, kResultOK, 0},
    };
    for (const Case& c : cases) {
        // The shell keeps its state in globals, not in MiniHost, so a new host alone is not
        // enough: without this clean-up one row's messages and run data would carry over into the
        // next.
        ZtTestResetWindows();
        ForgetHost();
        gMessagesShown.clear();
        gRun = ShellRun {};
        // The atom marks that kind 3's mask removal has already been asked for. Left over from
        // another row, it would make a first invocation look like the second.
        if (ATOM atom = GlobalFindAtom(kRerunAtomName)) {
            GlobalDeleteAtom(atom);
        }
        gShiftDrawsOutside = c.drawsOutside;
        gMessageAnswer = c.answer;
        std::vector<MiniMenuItem> menus = FullHostMenus(kTestFilterMenuName);
        if (c.greyedItem != 0) {
            SetItemFlags(menus, c.greyedItem, MF_GRAYED);
        }
        MiniHost host;
        host.image = PatternImage(80, 60, 3);
        host.window = MakeHostWindow(c.hostClass, menus);
        Select(host, c.selection);
        EXPECT_EQ(host.Prepare(), c.result) << c.what;
        // Comparing whole lists makes an unexpected or repeated message fail the row as surely as
        // a missing one.
        std::vector<int16_t> expected;
        if (c.message != 0) {
            expected.push_back(c.message);
        }
        EXPECT_EQ(gMessagesShown, expected) << c.what;
        // The 32-bit host is refused with a system box of its own.
        bool box = std::string(c.hostClass) == "Photoshop";
        // An ASSERT because entry 0 is read next and has to exist; a failure here also ends the
        // remaining rows.
        ASSERT_EQ(ZtTestMessageBoxCount(), box ? 1 : 0) << c.what;
        if (box) {
            char caption[64] = {};
            char text[200] = {};
            UINT type = 0;
            ZtTestMessageBoxEntry(0, caption, sizeof caption, text, sizeof text, &type, nullptr);
            EXPECT_STREQ(caption, "Cannot run 16-bit filter:");
            EXPECT_STREQ(text,
                         "This filter is designed for Adobe Photoshop 2.5 and other 16-bit hosts only.\n"
                         "Please install the 32-bit filters for Photoshop 3.0.");
            // Only the icon flag is tested, so other style bits may be set or not.
            EXPECT_EQ(type & MB_ICONHAND, MB_ICONHAND);
            // Brings the count back to 0, which the following rows expect.
            ZtTestClearMessageBoxLog();
        }
        if (c.result == 0) {
            // FillRecord leaves bufferSpace at 0, so this value can only have been written during
            // Prepare.
            EXPECT_EQ(host.record.bufferSpace, 10000) << c.what;
        }
    }
}

// With the dialog wanted the host checks run at Parameters already, and refuse there; the
// re-run step of kind 3 still comes at Prepare.
TEST_F(Prepare, HostRefusalsWhenParametersIsCalled)
{
    struct Case {
        const char* what;
        const char* hostClass;
        UINT greyedItem;
        int16_t result;
        // Compared with the last selector called. MiniHost stops at the first non-zero result, so
        // this tells a refusal at Parameters from one at Prepare.
        int16_t refusedAt;
        std::vector<int16_t> messages;
        int boxes;
    };
    const Case cases[] = {
        {"kind 0 without the 16-bit module", "Photoshop", 0, kResultCancelled, kSelectorParameters, {}, 1},
        {"kind 3, greyed transparency-mask item",
         "CPPMainWindow",
         kCmdRemoveTransparencyMask,
         kResultRefused,
         kSelectorParameters,
         {kMsgTransparencyMask},
         0},
        {"kind 3, first invocation", "CPPMainWindow", 0, kResultRefused, kSelectorPrepare, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZtTestResetWindows();
        ZtTestClearMessageBoxLog();
        ForgetHost();
        gMessagesShown.clear();
        gRun = ShellRun {};
        if (ATOM atom = GlobalFindAtom(kRerunAtomName)) {
            GlobalDeleteAtom(atom);
        }
        gShiftDrawsOutside = 0;
        std::vector<MiniMenuItem> menus = FullHostMenus(kTestFilterMenuName);
        if (c.greyedItem != 0) {
            SetItemFlags(menus, c.greyedItem, MF_GRAYED);
        }
        MiniHost host;
        host.image = PatternImage(80, 60, 3);
        host.window = MakeHostWindow(c.hostClass, menus);
        // Makes MiniHost call Parameters first and keeps it from supplying its default parameter
        // block.
        host.dialog = true;
        Select(host, Selection::Mask);
        EXPECT_EQ(host.Prepare(), c.result);
        EXPECT_EQ(host.lastSelector, c.refusedAt);
        EXPECT_EQ(gMessagesShown, c.messages);
        EXPECT_EQ(ZtTestMessageBoxCount(), c.boxes);
        std::vector<UINT> posted;
        // Only the row that gets as far as Prepare posts commands: the mask removal first, then
        // the filter's item under Effects to run it again. The refusals at Parameters must leave
        // the queue empty.
        if (c.refusedAt == kSelectorPrepare) {
            posted = {kCmdMaskRemove, kCmdEffectsRerun};
        }
        EXPECT_EQ(TakePostedCommands(host.window), posted);
    }
}

#ifdef ZT_SIXTEEN_BIT_MODULE
TEST_F(Prepare, KindZeroRunsWithTheSixteenBitModuleLoaded)
{
    MiniHost host;
    host.image = PatternImage(80, 60, 3);
    host.window = MakeHostWindow("Photoshop", FullHostMenus(kTestFilterMenuName));
    Select(host, Selection::Rect);
    // Asked before and after loading: the answer goes from 3 to 2 with the same window, so it is
    // the module's presence that lifts the refusal.
    EXPECT_EQ(CheckHostModule(), 3);
    HINSTANCE module = LoadLibrary(ZT_SIXTEEN_BIT_MODULE);
    // By the old 16-bit convention, LoadLibrary answers below 32 are error codes.
    ASSERT_GE(module, 32);
    EXPECT_EQ(CheckHostModule(), 2);
    EXPECT_EQ(host.Prepare(), 0);
    EXPECT_EQ(ZtTestMessageBoxCount(), 0);
    // Unloaded again because RefusalTable expects kind 0 to be refused while the module is absent.
    FreeLibrary(module);
}
#endif

// The same host runs twice. The first run leaves the atom, posts two commands and renders nothing.
// Deselect then does what the host would do on the first command, and the second run removes the
// atom, posts nothing and renders.
TEST_F(Prepare, KindThreeMakesTheHostRemoveItsMaskAndRunAgainFirst)
{
    gShiftDrawsOutside = 0;
    MiniHost host;
    host.image = PatternImage(80, 60, 3);
    host.window = MakeHostWindow("CPPMainWindow", FullHostMenus(kTestFilterMenuName));
    Select(host, Selection::Mask);
    EXPECT_EQ(host.Run(), kResultRefused);
    EXPECT_TRUE(gMessagesShown.empty());
    EXPECT_NE(GlobalFindAtom(kRerunAtomName), 0);
    EXPECT_EQ(TakePostedCommands(host.window), (std::vector<UINT> {kCmdMaskRemove, kCmdEffectsRerun}));
    EXPECT_EQ(gShiftLog.renderCalls, 0);

    host.Deselect();
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(GlobalFindAtom(kRerunAtomName), 0);
    EXPECT_TRUE(TakePostedCommands(host.window).empty());
    EXPECT_GT(gShiftLog.renderCalls, 0);
}

TEST_F(Prepare, MaskModes)
{
    struct Case {
        uint8_t haveMask;
        Rect32 filter;
        int16_t mode;
    };
    const Rect32 bounds {0, 0, 60, 80};
    // A host mask wins even when the rectangle covers the whole image. Without one, a single
    // missing column, right at 79 instead of 80, is enough to change none into rectangular.
    const Case cases[] = {
        {0, {0, 0, 60, 80}, kMaskNone},          {0, {0, 0, 60, 79}, kMaskRectangular},
        {0, {10, 10, 20, 20}, kMaskRectangular}, {1, {0, 0, 60, 80}, kMaskHost},
        {1, {10, 10, 20, 20}, kMaskHost},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMaskMode(c.haveMask, &c.filter, &bounds), c.mode);
    }
}

TEST_F(Prepare, TileCounts)
{
    struct Case {
        Rect32 a;
        Rect32 b;
        // Non-zero adds b's tiles to a's. With 0, b is ignored even when it is filled in, which
        // gives 4 rather than 4 + 9 for the same pair.
        int16_t both;
        int32_t tiles;
    };
    // Tiles are 128 pixels square and a partial tile counts as one, so 129 x 129 needs 2 x 2. Only
    // the size matters, not the position: {5, 5, 133, 261} is 128 x 256 and needs 1 x 2. An empty
    // rectangle still counts as 1. The last row spans 65535 pixels each way, which rounds up to
    // 512 tiles per side.
    const Case cases[] = {
        {{0, 0, 129, 129}, {}, 0, 4},
        {{0, 0, 128, 128}, {}, 0, 1},
        {{}, {}, 0, 1},
        {{5, 5, 133, 261}, {}, 0, 2},
        {{0, 0, 129, 129}, {0, 0, 300, 300}, 1, 4 + 9},
        {{0, 0, 129, 129}, {0, 0, 300, 300}, 0, 4},
        // Beyond what 16 bits can count: 256 x 256 tiles.
        {{0, 0, 32768, 32768}, {}, 0, 65536},
        {{-32768, -32768, 32767, 32767}, {-32768, -32768, 32767, 32767}, 1, 2 * 512 * 512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountTiles(&c.a, &c.b, c.both), c.tiles);
    }
}

TEST_F(Prepare, DrawsOutsideCountsMaskAndRenderTiles)
{
    MiniHost host;
    host.image = PatternImage(300, 200, 1);
    host.imageMode = kModeGrayScale;
    host.window = MakeHostWindow("PP4", FullHostMenus(kTestFilterMenuName));
    // The rectangle sits in the image's top left corner, so it can grow only down and to the
    // right: 129 + 5 = 134.
    host.selection = HostRect {0, 0, 129, 129};  // 4 mask tiles; grown by 5: 134 x 134, 4 render tiles
    ASSERT_EQ(host.Prepare(), 0);
    EXPECT_EQ(gRun.totalTiles, 8);
    // The second Prepare uses the same host and selection, so this switch accounts for the change:
    // one set of tiles is counted instead of two, and 8 falls to 4.
    gShiftDrawsOutside = 0;
    ASSERT_EQ(host.Prepare(), 0);
    EXPECT_EQ(gRun.totalTiles, 4);
}

TEST_F(Prepare, FloatingSelectionIsRequestedRelativeToItsCorner)
{
    gShiftDrawsOutside = 0;
    MiniHost host;
    host.image = PatternImage(80, 60, 3);
    host.window = MakeHostWindow("PP4", FullHostMenus(kTestFilterMenuName));
    Select(host, Selection::Floating);
    ASSERT_EQ(host.Run(), 0);
    // The filter sees image coordinates here, though the record held the float's own: 20 + 15 rows
    // gives bottom 35, and 30 + 25 columns gives right 55.
    EXPECT_EQ(gShiftLog.lastFilterRect.top, 20);
    EXPECT_EQ(gShiftLog.lastFilterRect.left, 30);
    EXPECT_EQ(gShiftLog.lastFilterRect.bottom, 35);
    EXPECT_EQ(gShiftLog.lastFilterRect.right, 55);
    EXPECT_EQ(gShiftLog.lastBounds.bottom, 60);
    EXPECT_EQ(gShiftLog.lastBounds.right, 80);
    // Every input request after Start lies within the float (0..15 x 0..25 in its own
    // coordinates); the output tiles are the affected area less the corner.
    ASSERT_GE(host.inRequests.size(), 2u);
    for (size_t i = 1; i < host.inRequests.size(); ++i) {
        const HostRect& r = host.inRequests[i];
        EXPECT_GE(r.top, 0);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.bottom, 15);
        EXPECT_LE(r.right, 25);
    }
    // Entry 1 is the first Continue call's request; the request lists grow together, so the size
    // check on inRequests covers this index too. Bottom and right lie 5 beyond the float's 15 and
    // 25: output requests may leave the float where input requests may not, and TakeOutput drops
    // the surplus.
    const HostRect& out = host.outRequests[1];
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.bottom, 20);
    EXPECT_EQ(out.right, 30);
}

// Start asks for one pixel at the filter rectangle's corner, in and out alike, with every plane.
TEST_F(Prepare, StartAsksForTheSamePixelInAndOut)
{
    struct Case {
        Selection selection;
        HostRect expected;  // in the record's coordinates (a float's own)
    } cases[] = {
        {Selection::None, {0, 0, 1, 1}},
        {Selection::Rect, {10, 12, 11, 13}},
        {Selection::Mask, {10, 12, 11, 13}},
        {Selection::Floating, {0, 0, 1, 1}},
    };
    gShiftDrawsOutside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.selection));
        ZtTestResetWindows();
        ForgetHost();
        MiniHost host;
        host.image = PatternImage(80, 60, 3);
        host.window = MakeHostWindow("PP4", FullHostMenus(kTestFilterMenuName));
        Select(host, c.selection);
        // A full run is needed, because requests are recorded in Run's loop and not by Prepare.
        // The first entry is noted before any Continue call, so it is Start's own.
        ASSERT_EQ(host.Run(), kResultOK);
        ASSERT_FALSE(host.inRequests.empty());
        const HostRect& in = host.inRequests[0];
        const HostRect& out = host.outRequests[0];
        EXPECT_EQ(
            (std::array<int16_t, 4> {in.top, in.left, in.bottom, in.right}),
            (std::array<int16_t, 4> {c.expected.top, c.expected.left, c.expected.bottom, c.expected.right}));
        EXPECT_EQ((std::array<int16_t, 4> {out.top, out.left, out.bottom, out.right}),
                  (std::array<int16_t, 4> {in.top, in.left, in.bottom, in.right}));
    }
}

// Host kind 3's buffer procedures are never used, whatever table it offers: the shell's own
// serve the run. Every other host with a full table gets its own procedures used.
TEST_F(Prepare, HostKindThreeAlwaysGetsTheShellsOwnBufferProcedures)
{
    struct Case {
        const char* hostClass;
        bool hostProceduresUsed;
    } cases[] = {
        {"CPPMainWindow", false},
        {"PP4", true},
        {"ZMIMainWndClass", true},
    };
    gShiftDrawsOutside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostClass);
        ZtTestResetWindows();
        ForgetHost();
        // Without the atom the CPPMainWindow row would end with kResultRefused at Prepare, before
        // Start is reached.
        GlobalAddAtom(kRerunAtomName);  // kind 3's remove-mask-and-run-again step is behind us
        MiniHost host;
        host.image = PatternImage(80, 60, 3);
        host.window = MakeHostWindow(c.hostClass, FullHostMenus(kTestFilterMenuName));
        Select(host, Selection::Mask);
        ASSERT_EQ(host.Run(), kResultOK);
        // allocations counts the calls to the host's own allocate procedure, so a value above 0
        // shows that its table was used.
        EXPECT_EQ(host.allocations > 0, c.hostProceduresUsed) << host.allocations;
        // Holds in both cases: nothing was allocated through the host, or all of it was freed by
        // the end of the run.
        EXPECT_EQ(host.liveBlocks, 0);
    }
}

}  // namespace
