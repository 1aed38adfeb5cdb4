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
        {0, 0, 99},     // inside the float: 100 * 255 / 256, as the blend is written
        {8, 0, 127},    // the cell beside it: grey 128 blended fully
        {8, 8, 254},    // a white cell
        {-1, -1, 254},  // the cell up-left of the origin: white, as (0 xor 0)
        {-1, 0, 127},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(*PixelAt(image, p.x, p.y), p.expected) << p.x << "," << p.y;
    DeleteBuffer(mask);
    DeleteBuffer(image);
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
