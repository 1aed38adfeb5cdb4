// The two-pass run of an effect that draws outside the selection, driven through the entry
// point by a host that executes the commands the filter posts.
#include "shellrun_fixture.h"

#include <regex>
#include <string>

#include "shell_run.h"
#include "two_pass.h"
#include "ui/dialog/temp_save.h"
#include "zt/kernel_ext.h"
#include "zt/tokens.h"

namespace {

using TwoPass = ShellRunTest;

constexpr int kWidth = 300;
constexpr int kHeight = 200;
const HostRect kSelection {40, 30, 140, 230};  // 200 x 100: two mask tiles; grown by 5, two render tiles

// A soft-edged mask over the selection, so that a misplaced or missing copy shows.
std::vector<uint8_t> SoftMask()
{
    std::vector<uint8_t> mask(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int y = kSelection.top; y < kSelection.bottom; ++y) {
        for (int x = kSelection.left; x < kSelection.right; ++x) {
            int edge = std::min({x - kSelection.left, kSelection.right - 1 - x, y - kSelection.top,
                                 kSelection.bottom - 1 - y});
            mask[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::min(255, 40 + edge * 9));
        }
    }
    return mask;
}

void SetUpHost(MiniHost& host, const char* className, bool withMask, const std::vector<MiniMenuItem>& menus)
{
    host.image = PatternImage(kWidth, kHeight, 3);
    host.selection = kSelection;
    if (withMask) {
        host.mask = SoftMask();
    }
    host.window = MakeHostWindow(className, menus);
}

// The image the inside-declaring twin of the effect makes in one pass over the same selection.
MiniImage OnePass(bool withMask, int16_t shift = kDefaultShift)
{
    int16_t saved = gShiftDrawsOutside;
    gShiftDrawsOutside = 0;
    MiniHost host;
    host.image = PatternImage(kWidth, kHeight, 3);
    host.selection = kSelection;
    if (withMask) {
        host.mask = SoftMask();
    }
    host.parameters = NewMemHandle(sizeof(ShiftParams));
    static_cast<ShiftParams*>(MemHandleData(host.parameters))->shift = shift;
    EXPECT_EQ(host.Run(), 0);
    gShiftDrawsOutside = saved;
    MiniImage result = host.image;
    return result;
}

int32_t Head(const MiniHost& host)
{
    return static_cast<const ShiftParams*>(MemHandleData(host.parameters))->head.head;
}

using Progress = std::vector<std::pair<int32_t, int32_t>>;

bool Same(const Rect32& a, const Rect32& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(TwoPass, EachHostKindDeselectsRerunsAndRestores)
{
    struct Case {
        const char* className;
        const char* settings;
        bool keepsInSettings;
        std::vector<UINT> firstPosts;
        std::vector<UINT> secondPosts;
    };
    const Case cases[] = {
        {"PP4", "", false, {kCmdMaskRemove, kCmdImageRerun}, {}},
        {"ZMIMainWndClass", "", false, {kCmdMaskRemoveMask, kCmdEffectsRerun}, {}},
        {"PP5", "", true, {kCmdMaskRemoveMask, kCmdImageRerun}, {kCmdMaskUndo}},
        {"CPPMainWindow", "", true, {kCmdMaskRemove, kCmdEffectsRerun}, {}},
        {"PaintHostPatch",
         "[Vornelle patch]\nPaintHostPatch=7\n[Vornelle patch 7]\nSelect=101\nRerun=0\nUndo_mask=113\n",
         false,
         {kCmdSelectNone, kCmdPluginsRerun},
         {kCmdMaskUndo}},
    };
    const MiniImage expected = OnePass(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        ZtTestResetWindows();
        ForgetHost();
        WriteSettingsFile(c.settings);
        if (std::string(c.className) == "CPPMainWindow") {
            GlobalAddAtom(kRerunAtomName);  // the remove-mask-and-run-again step is behind us
        }
        gShiftLog = ShiftEffectLog {};
        MiniHost host;
        SetUpHost(host, c.className, true, FullHostMenus(kTestFilterMenuName));

        ASSERT_EQ(host.Run(), 0);
        EXPECT_EQ(gShiftLog.renderCalls, 0);
        EXPECT_EQ(gShiftLog.beginCalls, 0);
        EXPECT_EQ(gShiftLog.endCalls, 0);
        EXPECT_EQ(host.progress, (Progress {{0, 4}, {1, 4}, {4, 4}}));
        EXPECT_EQ(TakePostedCommands(host.window), c.firstPosts);
        std::string saved = ReadSettingsValue("Temp", "Save");
        if (c.keepsInSettings) {
            EXPECT_EQ(Head(host), 0);
            std::regex entry("-?[0-9]+, -?[0-9]+, " + std::to_string(host.window) + ", " +
                             std::to_string(GetHostKind()));
            EXPECT_TRUE(std::regex_match(saved, entry)) << saved;
        } else {
            EXPECT_NE(Head(host), 0);
            EXPECT_EQ(saved, "<missing>");
        }

        // The host runs the posted commands: deselect, then the filter again.
        host.Deselect();
        host.progress.clear();
        host.maskRequests.clear();
        ASSERT_EQ(host.Run(), 0);
        EXPECT_EQ(gShiftLog.renderCalls, 2);
        EXPECT_EQ(gShiftLog.beginCalls, 1);
        EXPECT_EQ(gShiftLog.endCalls, 1);
        EXPECT_EQ(host.progress, (Progress {{2, 4}, {3, 4}, {4, 4}}));
        EXPECT_EQ(TakePostedCommands(host.window), c.secondPosts);
        EXPECT_TRUE(host.image.pixels == expected.pixels);
        EXPECT_EQ(Head(host), 0);
        if (c.keepsInSettings) {
            EXPECT_EQ(ReadSettingsValue("Temp", "Save"), "");
        }
        // The mask requests of the second pass never reach the host.
        for (const HostRect& r : host.maskRequests) {
            EXPECT_EQ(r.bottom - r.top, 0);
        }
        EXPECT_EQ(host.liveBlocks, 0);
        EXPECT_EQ(ZtLiveTokenCount(), 0u);
    }
}

TEST_F(TwoPass, RectangularSelectionCopiesNoMaskAndRendersWithAFullOne)
{
    const MiniImage expected = OnePass(false);
    MiniHost host;
    SetUpHost(host, "PP4", false, FullHostMenus(kTestFilterMenuName));
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(host.progress, (Progress {{4, 4}}));
    EXPECT_EQ(TakePostedCommands(host.window), (std::vector<UINT> {kCmdMaskRemove, kCmdImageRerun}));
    host.Deselect();
    host.progress.clear();
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(host.progress, (Progress {{0, 4}, {1, 4}, {4, 4}}));
    EXPECT_TRUE(host.image.pixels == expected.pixels);
    EXPECT_EQ(host.liveBlocks, 0);
}

// A host that keeps the state in the settings file and does not run the filter again at once:
// the state waits in [Temp] Save, reading the entry leaves it, and the filter's next run on the
// same host window starts with the render pass; then the entry is emptied but stays, beside
// every other entry of the file.
TEST_F(TwoPass, AStateTheHostDidNotRerunWaitsInTheSettingsFileForTheNextRun)
{
    const MiniImage expected = OnePass(true);
    WriteSettingsFile("[Other]\nkey=value\n");
    MiniHost host;
    SetUpHost(host, "PP5", true, FullHostMenus(kTestFilterMenuName));
    ASSERT_EQ(host.Run(), 0);
    TakePostedCommands(host.window);  // the host leaves them: no deselect, no re-run yet
    const std::string entry = ReadSettingsValue(kTempSection, kTempSaveKey);
    ASSERT_NE(entry, "");
    const StateBlockPointer saved = LoadStateBlockPointer();
    EXPECT_NE(saved, 0u);
    EXPECT_EQ(LoadStateBlockPointer(), saved);
    EXPECT_EQ(ReadSettingsValue(kTempSection, kTempSaveKey), entry);

    // Later the user deselects and runs the filter again.
    host.Deselect();
    host.progress.clear();
    const int renders = gShiftLog.renderCalls;
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(gShiftLog.renderCalls, renders + 2);
    EXPECT_EQ(host.progress, (Progress {{2, 4}, {3, 4}, {4, 4}}));
    EXPECT_TRUE(host.image.pixels == expected.pixels);
    EXPECT_EQ(ReadSettingsValue(kTempSection, kTempSaveKey), "");
    EXPECT_EQ(ReadSettingsValue("Other", "key"), "value");
    EXPECT_EQ(LoadStateBlockPointer(), 0u);
    // Taken once: a further run without a selection is a run of its own.
    EXPECT_EQ(host.Run(), kResultCancelled);
}

// The entry's text: the pointer's two halves as signed numbers, the host window and kind; a
// hand-edited entry is read with the preset field readers, and one of another host is null.
TEST_F(TwoPass, TheTempSaveEntryHoldsThePointerWithItsHost)
{
    MiniHost host;
    SetUpHost(host, "PP5", false, FullHostMenus(kTestFilterMenuName));
    ForgetHost();
    const std::string w = std::to_string(GetHostWindow()), k = std::to_string(GetHostKind());
    struct Written {
        StateBlockPointer pointer;
        std::string text;
    } written[] = {
        {0x00010002u, "1, 2, " + w + ", " + k},
        {0xFFFF8000u, "-1, -32768, " + w + ", " + k},
        {0x7FFF0000u, "32767, 0, " + w + ", " + k},
        {0, ""},
    };
    for (const Written& c : written) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(SaveStateBlockPointer(c.pointer));
        EXPECT_EQ(ReadSettingsValue(kTempSection, kTempSaveKey), c.text);
        EXPECT_EQ(LoadStateBlockPointer(), c.pointer);
    }
    struct Read {
        std::string text;
        StateBlockPointer pointer;
    } read[] = {
        {"3,4," + w + "," + k, 0x00030004u},                // no blanks
        {" 3 ,,  4, " + w + "x, " + k + " ", 0x00030004u},  // a doubled comma, trailing letters
        {"3, 4, " + std::to_string(65536 + std::stoi(w)) + ", " + k, 0x00030004u},  // the window's low word
        {"3, 4, " + w, 0},                                                          // no kind: -1
        {"3, 4, " + w + ", 3", 0},                                                  // another kind
        {"3, 4, " + std::to_string(std::stoi(w) + 1) + ", " + k, 0},                // another window
        {"garbage", 0},
    };
    for (const Read& c : read) {
        SCOPED_TRACE(c.text);
        WritePrivateProfileString(kTempSection, kTempSaveKey, c.text.c_str(), "Vornell2.INI");
        EXPECT_EQ(LoadStateBlockPointer(), c.pointer);
    }
}

TEST_F(TwoPass, SecondInvocationSkipsTheDialog)
{
    const MiniImage expected = OnePass(true);
    MiniHost host;
    SetUpHost(host, "PP4", true, FullHostMenus(kTestFilterMenuName));
    ASSERT_EQ(host.Run(), 0);
    host.Deselect();
    host.dialog = true;
    gShiftLog = ShiftEffectLog {};
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(gShiftLog.renderCalls, 2);
    EXPECT_TRUE(host.image.pixels == expected.pixels);
}

TEST_F(TwoPass, SettingsHostsRenderWithTheFirstPassParameters)
{
    const MiniImage expected = OnePass(true, kDefaultShift);
    MiniHost host;
    SetUpHost(host, "PP5", true, FullHostMenus(kTestFilterMenuName));
    ASSERT_EQ(host.Run(), 0);
    host.Deselect();
    // The host hands the second invocation another block.
    MemHandle other = NewMemHandle(sizeof(ShiftParams));
    static_cast<ShiftParams*>(MemHandleData(other))->shift = 9;
    host.parameters = other;
    ASSERT_EQ(host.Run(), 0);
    EXPECT_NE(host.record.parameters, other);
    EXPECT_EQ(static_cast<ShiftParams*>(MemHandleData(host.record.parameters))->shift, kDefaultShift);
    EXPECT_TRUE(host.image.pixels == expected.pixels);
    DisposeMemHandle(other);
}

// Whatever else is found where the state is kept is no state: the run starts afresh, which on
// the deselected image means the selection message.
TEST_F(TwoPass, StaleForgedAndForeignTokensStartANormalRun)
{
    enum class Tamper {
        ForgedHead,
        StaleHead,
        OtherWindow,
        OtherKind,
        EntryOtherKind,
        EntryOtherWindow,
        EntryForged
    };
    struct Case {
        const char* what;
        const char* className;
        Tamper tamper;
    };
    const Case cases[] = {
        {"forged head", "PP4", Tamper::ForgedHead},
        {"stale head", "PP4", Tamper::StaleHead},
        {"head read on another host window", "PP4", Tamper::OtherWindow},
        {"head read by another host kind", "PP4", Tamper::OtherKind},
        {"entry naming another host kind", "PP5", Tamper::EntryOtherKind},
        {"entry read on another host window", "PP5", Tamper::OtherWindow},
        {"entry naming another window", "PP5", Tamper::EntryOtherWindow},
        {"forged entry", "PP5", Tamper::EntryForged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZtTestResetWindows();
        ForgetHost();
        WriteSettingsFile("");
        gMessagesShown.clear();
        MiniHost host;
        SetUpHost(host, c.className, true, FullHostMenus(kTestFilterMenuName));
        ASSERT_EQ(host.Run(), 0);
        host.Deselect();
        auto* params = static_cast<ShiftParams*>(MemHandleData(host.parameters));
        std::string entry = ReadSettingsValue("Temp", "Save");
        switch (c.tamper) {
        case Tamper::ForgedHead: params->head.head ^= 0x00100000; break;
        case Tamper::StaleHead: {
            int32_t token = params->head.head;
            ASSERT_EQ(host.Run(), 0);  // the real second pass
            params->head.head = token;
            break;
        }
        case Tamper::OtherWindow:
        case Tamper::OtherKind: {
            DestroyWindow(host.window);
            ForgetHost();
            bool kind = c.tamper == Tamper::OtherKind;
            host.window =
                MakeHostWindow(kind ? "ZMIMainWndClass" : c.className, FullHostMenus(kTestFilterMenuName));
            break;
        }
        case Tamper::EntryOtherKind:
        case Tamper::EntryOtherWindow:
        case Tamper::EntryForged: {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(entry, m, std::regex("(-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)")));
            std::string a = m[1], b = m[2], w = m[3], k = m[4];
            if (c.tamper == Tamper::EntryOtherKind) {
                k = "3";
            } else if (c.tamper == Tamper::EntryOtherWindow) {
                w = std::to_string(std::stoi(w) + 1);
            } else {
                b = std::to_string(std::stoi(b) ^ 0x20);
            }
            WritePrivateProfileString("Temp", "Save", (a + ", " + b + ", " + w + ", " + k).c_str(),
                                      "Vornell2.INI");
            break;
        }
        }
        gMessagesShown.clear();
        int renders = gShiftLog.renderCalls;
        EXPECT_EQ(host.Run(), kResultCancelled);
        EXPECT_EQ(gMessagesShown, std::vector<int16_t> {kMsgNeedsSelection});
        EXPECT_EQ(gShiftLog.renderCalls, renders);
    }
}

int16_t strayResult;
int16_t stateBeforeStray;
int16_t stateAfterStray;
void SendStraySelector()
{
    stateBeforeStray = gRun.runState;
    int32_t data = 0;
    ENTRYPOINT1(6, gRun.record, &data, &strayResult);
    stateAfterStray = gRun.runState;
}

// A selector the interface does not have, sent in the middle of a run, ends the run: the
// module answers it as unknown, releases what the run holds and is idle; the Finish that a
// careless host still sends stores nothing.
TEST_F(TwoPass, AnUnknownSelectorInTheMiddleOfARunLeavesTheModuleIdle)
{
    struct Case {
        const char* what;
        int16_t drawsOutside;
        int16_t busyState;
        int ends;
    } cases[] = {
        {"in the mask pass", 1, kRunMaskPass, 0},
        {"in the final render", 0, kRunFinalRender, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZtTestResetWindows();
        ForgetHost();
        gShiftDrawsOutside = c.drawsOutside;
        gShiftLog = ShiftEffectLog {};
        MiniHost host;
        SetUpHost(host, "PP4", true, FullHostMenus(kTestFilterMenuName));
        host.beforeFinish = SendStraySelector;
        ASSERT_EQ(host.Run(), kResultOK);
        EXPECT_EQ(strayResult, kResultBadSelector);
        EXPECT_EQ(stateBeforeStray, c.busyState);
        EXPECT_EQ(stateAfterStray, kRunIdle);
        EXPECT_EQ(gShiftLog.endCalls, c.ends);
        EXPECT_TRUE(TakePostedCommands(host.window).empty());
        EXPECT_EQ(ZtLiveTokenCount(), 0u);
        // The next run is an ordinary one.
        host.beforeFinish = nullptr;
        host.image = PatternImage(kWidth, kHeight, 3);
        ASSERT_EQ(host.Run(), kResultOK);
        EXPECT_EQ(TakePostedCommands(host.window).empty(), c.drawsOutside == 0);
        if (c.drawsOutside) {
            host.Deselect();
            ASSERT_EQ(host.Run(), kResultOK);
        }
        EXPECT_EQ(host.liveBlocks, 0);
        EXPECT_EQ(ZtLiveTokenCount(), 0u);
    }
}

int failGlobalAllocAt;
void FailGlobalAlloc()
{
    ZtFailGlobalAllocAfter(failGlobalAllocAt);
}

// A cancel in the mask pass, and every allocation of Finish failing in turn (the state's
// handle; the copy of the parameters for the settings-file host: the saved mask's pixels are
// taken over, not copied), end the run with nothing kept.
TEST_F(TwoPass, CancelledOrFailedFirstPassLeavesNothingBehind)
{
    struct Case {
        const char* className;
        int failAt;  // 0: cancel in the mask pass; n: the n-th global allocation of Finish fails
        int16_t result;
    };
    std::vector<Case> cases = {{"PP4", 0, kResultCancelled}, {"PP5", 0, kResultCancelled}};
    // Each handle is two global blocks: its master and its data.
    for (int n = 1; n <= 2; ++n) {
        cases.push_back({"PP4", n, kResultOutOfMemory});
    }
    for (int n = 1; n <= 4; ++n) {
        cases.push_back({"PP5", n, kResultOutOfMemory});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " fail at " + std::to_string(c.failAt));
        ZtTestResetWindows();
        ForgetHost();
        WriteSettingsFile("");
        unsigned tokensBefore = ZtLiveTokenCount();
        int blocksBefore = ZtLiveGlobalBlocks();
        {
            MiniHost host;
            SetUpHost(host, c.className, true, FullHostMenus(kTestFilterMenuName));
            if (c.failAt == 0) {
                host.abortAfterCalls = 1;  // the second mask tile is not copied
            } else {
                failGlobalAllocAt = c.failAt;
                host.beforeFinish = FailGlobalAlloc;
            }
            EXPECT_EQ(host.Run(), c.result);
            ZtFailGlobalAllocAfter(-1);
            EXPECT_TRUE(TakePostedCommands(host.window).empty());
            EXPECT_EQ(Head(host), 0);
            EXPECT_EQ(ReadSettingsValue("Temp", "Save"), "<missing>");
            EXPECT_EQ(host.liveBlocks, 0);
            EXPECT_EQ(ZtLiveTokenCount(), tokensBefore);
            // A later run starts afresh.
            host.abortAfterCalls = -1;
            host.beforeFinish = nullptr;
            host.abortCalls = 0;
            EXPECT_EQ(host.Run(), 0);
            EXPECT_EQ(TakePostedCommands(host.window).size(), 2u);
            host.Deselect();
            EXPECT_EQ(host.Run(), 0);
        }
        EXPECT_EQ(ZtLiveTokenCount(), tokensBefore);
        EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore);
    }
}

// The mask pass keeps its copy of the mask in an own handle from its start: when no handle can
// be had for it, the run ends with -108 before any mask tile is copied, and nothing is posted
// or kept.
TEST_F(TwoPass, NoMemoryForTheMaskPassCopyStopsAtStart)
{
    for (int failAt : {1, 2}) {  // the handle's master block, then its data
        SCOPED_TRACE("global allocation " + std::to_string(failAt) + " of Start fails");
        ZtTestResetWindows();
        ForgetHost();
        WriteSettingsFile("");
        const unsigned tokensBefore = ZtLiveTokenCount();
        const int blocksBefore = ZtLiveGlobalBlocks();
        {
            MiniHost host;
            SetUpHost(host, "PP4", true, FullHostMenus(kTestFilterMenuName));
            ASSERT_EQ(host.Prepare(), kResultOK);
            ZtFailGlobalAllocAfter(failAt);
            EXPECT_EQ(host.Run(), kResultOutOfMemory);
            ZtFailGlobalAllocAfter(-1);
            EXPECT_LE(host.continueCalls, 1);  // no mask tile is taken
            EXPECT_TRUE(TakePostedCommands(host.window).empty());
            EXPECT_EQ(Head(host), 0);
            EXPECT_EQ(host.liveBlocks, 0);
            EXPECT_EQ(ZtLiveTokenCount(), tokensBefore);
            // With memory again the two passes run.
            EXPECT_EQ(host.Run(), kResultOK);
            EXPECT_EQ(TakePostedCommands(host.window).size(), 2u);
            host.Deselect();
            EXPECT_EQ(host.Run(), kResultOK);
        }
        EXPECT_EQ(ZtLiveTokenCount(), tokensBefore);
        EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore);
    }
}

#ifdef ZT_SHELLRUN_PLUGIN_DIR
// Two filters of the family loaded side by side share the settings file and the host window: a
// state one of them keeps is no state for the other, and still there for its owner.
TEST_F(TwoPass, AnotherFilterOfTheFamilyDoesNotTakeTheState)
{
    HINSTANCE a = LoadLibrary(ZT_SHELLRUN_PLUGIN_DIR "/ztshifta.8bf");
    HINSTANCE b = LoadLibrary(ZT_SHELLRUN_PLUGIN_DIR "/ztshiftb.8bf");
    ASSERT_GE(a, 32);
    ASSERT_GE(b, 32);
    auto entryA = reinterpret_cast<PluginEntryProc>(GetProcAddress(a, kPluginEntryName));
    auto entryB = reinterpret_cast<PluginEntryProc>(GetProcAddress(b, kPluginEntryName));
    ASSERT_NE(entryA, nullptr);
    ASSERT_NE(entryB, nullptr);
    const MiniImage expected = OnePass(true);
    {
        MiniHost host;
        SetUpHost(host, "PP5", true, FullHostMenus("Shift test 2.0/16..."));
        host.entry = entryA;
        ASSERT_EQ(host.Run(), 0);
        EXPECT_EQ(TakePostedCommands(host.window), (std::vector<UINT> {kCmdMaskRemoveMask, kCmdImageRerun}));
        host.Deselect();
        std::string entry = ReadSettingsValue("Temp", "Save");

        MiniHost other;
        other.image = host.image;
        other.window = host.window;
        other.entry = entryB;
        EXPECT_EQ(other.Run(), 5);  // a run of its own, which needs a selection
        EXPECT_EQ(ReadSettingsValue("Temp", "Save"), entry);

        ASSERT_EQ(host.Run(), 0);
        EXPECT_TRUE(host.image.pixels == expected.pixels);
        EXPECT_EQ(ReadSettingsValue("Temp", "Save"), "");
    }
    FreeLibrary(b);
    FreeLibrary(a);
}
#endif

TEST_F(TwoPass, RestoredRunStaysInsideTheCurrentImage)
{
    MiniHost host;
    host.image = PatternImage(kWidth, kHeight, 3);
    host.selection = HostRect {150, 200, 200, 300};  // reaches the image's corner
    host.mask.assign(static_cast<size_t>(kWidth) * kHeight, 255);
    host.window = MakeHostWindow("PP4", FullHostMenus(kTestFilterMenuName));
    ASSERT_EQ(host.Run(), 0);
    host.Deselect();
    host.image = PatternImage(240, 170, 3);  // the host cropped the image in between
    host.outRequests.clear();
    ASSERT_EQ(host.Run(), 0);
    ASSERT_FALSE(host.outRequests.empty());
    for (size_t i = 1; i < host.outRequests.size(); ++i) {
        const HostRect& r = host.outRequests[i];
        EXPECT_GE(r.top, 0);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.bottom, 170);
        EXPECT_LE(r.right, 240);
    }
    EXPECT_EQ(host.liveBlocks, 0);
}

// What Finish of the mask pass stores for the second invocation, read back where the host
// keeps it, for a mask and a rectangle, a host that keeps it in the block and one that keeps
// it in the settings file.
TEST_F(TwoPass, FinishStoresTheRunStateOfTheMaskPass)
{
    const Rect32 selection {kSelection.top, kSelection.left, kSelection.bottom, kSelection.right};
    const Rect32 affected {kSelection.top, kSelection.left, kSelection.bottom + kDefaultShift,
                           kSelection.right + kDefaultShift};
    struct Case {
        const char* className;
        bool withMask;
        int16_t maskMode;
        int32_t doneTiles;  // the mask pass's tiles; none without a mask to copy
        bool paramsCopied;  // the settings-file hosts keep a copy of the block
    } cases[] = {
        {"PP4", true, kMaskHost, 2, false},
        {"PP4", false, kMaskRectangular, 0, false},
        {"PP5", true, kMaskHost, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + (c.withMask ? " mask" : " rectangle"));
        ZtTestResetWindows();
        ForgetHost();
        MiniHost host;
        SetUpHost(host, c.className, c.withMask, FullHostMenus(kTestFilterMenuName));
        ASSERT_EQ(host.Run(), kResultOK);
        gRun.record = &host.record;
        MemHandle stored = static_cast<MemHandle>(FetchSavedRunState());
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(GetMemHandleSize(stored), static_cast<int64_t>(sizeof(SavedRunState)));
        const SavedRunState state = *static_cast<const SavedRunState*>(MemHandleData(stored));
        EXPECT_EQ(state.totalTiles, 4);
        EXPECT_EQ(state.doneTiles, c.doneTiles);
        EXPECT_TRUE(Same(state.filterRect, selection));
        EXPECT_TRUE(Same(state.affectedRect, affected));
        EXPECT_EQ(state.maskMode, c.maskMode);
        EXPECT_EQ(state.reserved, 0u);
        if (c.withMask) {
            EXPECT_TRUE(Same(state.maskRect, selection));
            EXPECT_EQ(state.maskPlanes, 1);
            EXPECT_EQ(state.maskBytesPerChannel, 1);
            EXPECT_NE(state.maskDataToken, 0u);
        } else {
            EXPECT_EQ(state.maskDataToken, 0u);
        }
        EXPECT_EQ(state.paramsToken != 0, c.paramsCopied);
        // The second invocation takes all of it back and leaves nothing.
        TakePostedCommands(host.window);
        host.Deselect();
        ASSERT_EQ(host.Run(), kResultOK);
        EXPECT_EQ(host.liveBlocks, 0);
        EXPECT_EQ(ZtLiveTokenCount(), 0u);
    }
}

TEST_F(TwoPass, CopyMaskTileCopiesOnlyInsideTheSavedMask)
{
    PixelBuffer saved {};
    Rect32 rect {10, 20, 14, 26};
    ASSERT_EQ(InitBuffer(&saved, &rect, 1, 1), 0);
    for (int32_t y = 10; y < 14; ++y) {
        std::fill(PixelAt(&saved, 20, y), PixelAt(&saved, 26, y), 0);
    }
    // A tile that overlaps the saved mask's corner; its data has a stride wider than its rows.
    Rect32 tile {12, 24, 16, 30};
    std::vector<uint8_t> data(4 * 10);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i + 1);
    }
    EXPECT_EQ(CopyMaskTile(&saved, &tile, data.data(), 10), 0);
    EXPECT_EQ(*PixelAt(&saved, 24, 12), 1);
    EXPECT_EQ(*PixelAt(&saved, 25, 12), 2);
    EXPECT_EQ(*PixelAt(&saved, 24, 13), 11);
    EXPECT_EQ(*PixelAt(&saved, 23, 13), 0);
    EXPECT_EQ(*PixelAt(&saved, 25, 11), 0);
    FreeBufferData(&saved);
}

}  // namespace
