// Grey levels in the bytes of each image mode, with and without the host's colour services,
// and the host's colours by host kind.
#include "shellrun_fixture.h"

#include <array>

namespace {

using GreyLevels = ShellRunTest;

// Both outlive a single test, so each test that installs the service sets them again before its
// first grey.
int serviceCalls;
int16_t serviceAnswer;

// A host service whose CMYK for grey g is (g, 255 - g, g / 2, 200) with high bytes set, so that
// only the low bytes may be taken.
int16_t FakeColourService(ColourConvertRequest* request)
{
    // Counted before the request is checked, so a malformed request shows up in the totals too.
    ++serviceCalls;
    if (request->size != 36 || request->selector != 1 || request->sourceSpace != 4 ||
        request->resultSpace != 2) {
        return -1;
    }
    int16_t g = request->colour[0];
    // For grey 90 this stores 0x15A, whose low byte is 90 again; code that took the high byte
    // would get 1.
    request->colour[0] = static_cast<int16_t>(0x100 | g);
    request->colour[1] = static_cast<int16_t>(0x200 | (255 - g));
    request->colour[2] = static_cast<int16_t>(g / 2);
    request->colour[3] = 200;
    // The colours are filled in even when the answer is a refusal, so a caller that ignored the
    // answer would show the service's bytes instead of the formula's.
    return serviceAnswer;
}

std::array<uint8_t, 6> Grey(int16_t mode, int16_t count, int16_t level)
{
    std::array<uint8_t, 6> out;
    // The filler marks bytes that GreyToNative did not write. The buffer holds six bytes, so no
    // case may ask for more than that.
    out.fill(0xEE);
    GreyToNative(mode, count, level, out.data());
    return out;
}

using Bytes = std::array<uint8_t, 6>;

TEST_F(GreyLevels, CmykTableWithoutColourServices)
{
    FilterRecord record {};
    gRun.record = &record;
    struct Case {
        int16_t level;
        Bytes bytes;
    };
    // In each row the fourth byte is the level itself after clamping, and the last two keep the
    // filler because CMYK writes four bytes.
    const Case cases[] = {
        {0, {102, 127, 127, 0, 0xEE, 0xEE}},
        {255, {255, 255, 255, 255, 0xEE, 0xEE}},
        {90, {156, 172, 172, 90, 0xEE, 0xEE}},
    // Levels where the two precisions truncate apart: each module build keeps its own.
#if defined(ZT_SHELL_DOUBLE)
        {73, {145, 163, 163, 73, 0xEE, 0xEE}},
        {130, {179, 192, 192, 130, 0xEE, 0xEE}},
#else
        {73, {145, 164, 164, 73, 0xEE, 0xEE}},
        {130, {180, 192, 192, 130, 0xEE, 0xEE}},
#endif
        {-3, {102, 127, 127, 0, 0xEE, 0xEE}},     // clamped to 0
        {300, {255, 255, 255, 255, 0xEE, 0xEE}},  // clamped to 255
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grey(kModeCMYKColor, 4, c.level), c.bytes) << c.level;
    }
}

TEST_F(GreyLevels, CmykTableFromColourServicesIsBuiltOnce)
{
    FilterRecord record {};
    record.colorServices = FakeColourService;
    gRun.record = &record;
    serviceCalls = 0;
    serviceAnswer = 0;
    // The fake service's answer for 90: 90, 255 - 90 = 165, 90 / 2 = 45 and 200, with the high
    // bytes dropped.
    EXPECT_EQ(Grey(kModeCMYKColor, 4, 90), (Bytes {90, 165, 45, 200, 0xEE, 0xEE}));
    EXPECT_EQ(serviceCalls, 257);  // the probe, then one call per level
    EXPECT_EQ(Grey(kModeCMYKColor, 4, 0), (Bytes {0, 255, 0, 200, 0xEE, 0xEE}));
    // A second level leaves the count unchanged, which shows that it came from the table and not
    // from another request.
    EXPECT_EQ(serviceCalls, 257);
}

// The first call of the module's life builds the table, whatever its mode: a host that offers
// its service only then still gives CMYK grey its own answers later, and a service that
// appears later is not asked.
TEST_F(GreyLevels, TheTableIsBuiltAtTheFirstCallInAnyMode)
{
    FilterRecord record {};
    gRun.record = &record;
    struct Case {
        const char* what;
        int16_t firstMode;
        bool serviceAtFirstCall;
        bool serviceLater;
        int calls;
        // Grey 90 tells the two sources apart: 90, 165, 45, 200 comes from the service and 156,
        // 172, 172, 90 from the formula.
        Bytes cmykOf90;
    } cases[] = {
        {"RGB first, with the service", kModeRGBColor, true, false, 257, {90, 165, 45, 200, 0xEE, 0xEE}},
        {"Lab first, with the service", kModeLabColor, true, false, 257, {90, 165, 45, 200, 0xEE, 0xEE}},
        {"grey first, without, the service later",
         kModeGrayScale,
         false,
         true,
         0,
         {156, 172, 172, 90, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a first call of its own. With the table of the case before still in
        // place, the second case would count 0 calls instead of 257.
        ResetGreyTable();
        serviceCalls = 0;
        serviceAnswer = 0;
        record.colorServices = c.serviceAtFirstCall ? FakeColourService : nullptr;
        // The bytes are ignored; the call is made only to trigger the building of the table.
        Grey(c.firstMode, 3, 10);
        EXPECT_EQ(serviceCalls, c.calls);
        // The service is swapped after the table exists, so neither its removal nor its late
        // arrival may change the CMYK bytes or the call count.
        record.colorServices = c.serviceLater ? FakeColourService : nullptr;
        EXPECT_EQ(Grey(kModeCMYKColor, 4, 90), c.cmykOf90);
        EXPECT_EQ(serviceCalls, c.calls);
    }
}

TEST_F(GreyLevels, RefusingColourServiceIsAskedOnceAndTheFormulaUsed)
{
    FilterRecord record {};
    record.colorServices = FakeColourService;
    gRun.record = &record;
    serviceCalls = 0;
    // A non-zero answer to the probe is a refusal, which ends the questions after one call instead
    // of 257.
    serviceAnswer = 1;
    EXPECT_EQ(Grey(kModeCMYKColor, 4, 90), (Bytes {156, 172, 172, 90, 0xEE, 0xEE}));
    // A different level, so that a second request would be noticed; the service would have put 200
    // in this byte, the formula puts the level.
    EXPECT_EQ(Grey(kModeCMYKColor, 4, 91)[3], 91);
    EXPECT_EQ(serviceCalls, 1);
}

TEST_F(GreyLevels, OtherModesAndByteCounts)
{
    FilterRecord record {};
    gRun.record = &record;
    struct Case {
        const char* what;
        int16_t mode;
        int16_t count;
        Bytes bytes;
    };
    // The count is an upper limit for Lab, HSL, HSB and CMYK, which stop at their own three or
    // four bytes however many are asked for. RGB and multichannel repeat the level for the whole
    // count. A count of zero or less writes nothing.
    const Case cases[] = {
        {"Lab", kModeLabColor, 3, {90, 127, 127, 0xEE, 0xEE, 0xEE}},
        {"Lab asked for more", kModeLabColor, 4, {90, 127, 127, 0xEE, 0xEE, 0xEE}},
        {"Lab asked for less", kModeLabColor, 1, {90, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"CMYK asked for less", kModeCMYKColor, 3, {156, 172, 172, 0xEE, 0xEE, 0xEE}},
        {"CMYK asked for more", kModeCMYKColor, 6, {156, 172, 172, 90, 0xEE, 0xEE}},
        {"RGB", kModeRGBColor, 3, {90, 90, 90, 0xEE, 0xEE, 0xEE}},
        {"RGB with a fourth byte", kModeRGBColor, 4, {90, 90, 90, 90, 0xEE, 0xEE}},
        {"grey", kModeGrayScale, 1, {90, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"multichannel", kModeMultichannel, 5, {90, 90, 90, 90, 90, 0xEE}},
        // Hue and saturation 0, the level as lightness or brightness (not a saturated hue).
        {"HSL", kModeHSLColor, 3, {0, 0, 90, 0xEE, 0xEE, 0xEE}},
        {"HSB", kModeHSBColor, 3, {0, 0, 90, 0xEE, 0xEE, 0xEE}},
        {"HSB asked for more", kModeHSBColor, 4, {0, 0, 90, 0xEE, 0xEE, 0xEE}},
        {"HSL asked for less", kModeHSLColor, 2, {0, 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"nothing asked", kModeCMYKColor, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"negative count", kModeRGBColor, -2, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grey(c.mode, c.count, 90), c.bytes) << c.what;
    }
}

TEST_F(GreyLevels, HostColoursFromHighOrLowBytesPerHostKind)
{
    struct Case {
        const char* className;
        uint16_t fore[3];
        uint16_t back[3];
        uint32_t foreColour;
        uint32_t backColour;
    };
    // Only CPPMainWindow takes the low byte of each component: 0x1200, 0x3456, 0x00FF become 00,
    // 56, FF, packed with red lowest as 0xFF5600. The others take the high byte, so 4608, which is
    // 0x1200, gives 18. The unknown class follows the high-byte rule as well. A component of 65535
    // reads the same either way, so the rows rely on the other values to tell the rules apart.
    const Case cases[] = {
        {"PP4", {65535, 0, 0}, {0x1200, 0x3456, 0xFF00}, 0x0000FF, 0xFF3412},
        {"CPPMainWindow", {65535, 0, 0}, {0x1200, 0x3456, 0x00FF}, 0x0000FF, 0xFF5600},
        {"Photoshop", {4608, 0, 0}, {0, 0x8000, 0}, 18, 0x008000},
        {"SomeToolWindow", {4608, 0, 0}, {0, 0, 0x0101}, 18, 0x010000},
    };
    for (const Case& c : cases) {
        ZtTestResetWindows();
        // A host once found is kept even after its window is gone, so without this the later cases
        // would be judged by the first one's kind.
        ForgetHost();
        MakeHostWindow(c.className, {});
        FilterRecord record {};
        std::copy(std::begin(c.fore), std::end(c.fore), record.foreground);
        std::copy(std::begin(c.back), std::end(c.back), record.background);
        gRun.record = &record;
        FetchHostColours();
        EXPECT_EQ(gHostForeColour, c.foreColour) << c.className;
        EXPECT_EQ(gHostBackColour, c.backColour) << c.className;
        uint16_t fore[3] = {};
        // The records keep the full 16 bits, unlike the packed colours above, and a null pointer
        // leaves out the background.
        GetHostColourRecords(fore, nullptr);
        EXPECT_EQ(fore[0], c.fore[0]);
    }
}

}  // namespace
