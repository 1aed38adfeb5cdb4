// The preview's pixel rules and its interruption, in process.
#include <windows.h>

#include <gtest/gtest.h>

#include "pixel_buffer.h"
#include "preview.h"
#include "zt/test_driver.h"

namespace {

TEST(PreviewMasking, AnUnselectedPixelShowsTheSourceAndASelectedOneTheResult)
{
    struct Case {
        uint8_t filtered, source, m, expected;
    } cases[] = {
        {200, 10, 0, 10}, {200, 10, 255, 200}, {255, 0, 255, 255},
        {0, 255, 0, 255}, {200, 10, 128, 105},  // (200 * 128 + 10 * 127 + 127) / 255
        {1, 0, 128, 1},   {255, 254, 1, 254},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskBlend(c.filtered, c.source, c.m), c.expected)
            << int(c.filtered) << " " << int(c.source) << " " << int(c.m);
}

TEST(PreviewMasking, TheCheckerboardShowsEightByEightCellsOutsideTheFloat)
{
    PixelBuffer* image = nullptr;
    Rect32 r {-8, -8, 16, 16};  // top, left, bottom, right: negative coordinates continue the pattern
    ASSERT_EQ(NewBuffer(&image, &r, 1, 1), 0);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            *PixelAt(image, x, y) = 100;
    PixelBuffer* mask = nullptr;
    Rect32 m {0, 0, 8, 8};
    ASSERT_EQ(NewConstantBuffer(&mask, &m, 255), 0);
    CheckerboardTransparent(image, mask, 1, true);
    struct Probe {
        int32_t x, y;
        uint8_t expected;
    } probes[] = {
        {0, 0, 100},    // inside the opaque float: its own value
        {8, 0, 128},    // the cell beside it: grey 128 blended fully
        {8, 8, 255},    // a white cell
        {-1, -1, 255},  // the cell up-left of the origin: white, as (0 xor 0)
        {-1, 0, 128},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(*PixelAt(image, p.x, p.y), p.expected) << p.x << "," << p.y;
    DeleteBuffer(mask);
    DeleteBuffer(image);
}

TEST(PreviewMasking, AnOpaqueFloatShowsItsValueExactlyAndATransparentOneTheChecker)
{
    for (int v = 0; v < 256; ++v) {
        const uint8_t value = static_cast<uint8_t>(v);
        EXPECT_EQ(CheckerBlend(value, 128, 255), value);
        EXPECT_EQ(CheckerBlend(value, 255, 255), value);
        EXPECT_EQ(CheckerBlend(value, 128, 0), 128);
        EXPECT_EQ(CheckerBlend(value, 255, 0), 255);
    }
    struct Case {
        uint8_t value, checker, a, expected;
    } cases[] = {
        {0, 255, 128, 127},   // (127 * 255 + 127) / 255
        {0, 128, 128, 64},    // (127 * 128 + 127) / 255 = 64.25
        {200, 128, 64, 146},  // (191 * 128 + 64 * 200 + 127) / 255 = 146.6
        {255, 255, 1, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckerBlend(c.value, c.checker, c.a), c.expected)
            << int(c.value) << " " << int(c.checker) << " " << int(c.a);
}

TEST(PreviewInterruption, AQueuedSpaceBarStopsThePreviewWithOneBeepAndStaysQueued)
{
    HWND w = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    SetFocus(w);
    ZtTestResetBeepCount();
    EXPECT_EQ(PreviewInterrupt(), 0);
    ZtTestKeyDown('A');
    EXPECT_EQ(PreviewInterrupt(), 0);  // another key first: not a stop
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    ZtTestKeyDown(VK_SPACE);
    EXPECT_EQ(PreviewInterrupt(), 1);
    EXPECT_EQ(PreviewInterrupt(), 1);  // it stays set until the dialog step takes it
    EXPECT_EQ(ZtTestBeepCount(), 1);
    EXPECT_TRUE(PeekMessage(&msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));  // left for the dialog
    CloseSetupDialog();
    EXPECT_EQ(PreviewInterrupt(), 1);  // the key is still queued
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    CloseSetupDialog();
    EXPECT_EQ(PreviewInterrupt(), 0);
    DestroyWindow(w);
    ZtTestResetWindows();
}

}  // namespace
