/*
 * Reads golden PNGs and the test screen into the same row-by-row 0x00RRGGBB form and counts the
 * pixels that differ, and puts a leak check around each control test. SetUp resets the windows,
 * warms up the platform's cached objects, notes the live counts and only then starts the control
 * library. TearDown resets the windows, deletes the library and expects the same counts. Between
 * the two, g_record points at the fixture's record, which the dialog procedure fills.
 */
#include "control_test_util.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "zt/kernel_ext.h"

namespace ctltest {

bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a damaged file ends as false with the
    // reader and the file released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    w = static_cast<int>(png_get_image_width(png, info));
    h = static_cast<int>(png_get_image_height(png, info));
    // With alpha stripped and the info updated, an RGBA file passes the check below as RGB;
    // palette, grey or 16-bit files answer false.
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    if (ok) {
        std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
        pixels.clear();
        for (int y = 0; y < h; ++y) {
            png_read_row(png, row.data(), nullptr);
            for (int x = 0; x < w; ++x)
                pixels.push_back((static_cast<std::uint32_t>(row[x * 3]) << 16) | (row[x * 3 + 1] << 8) |
                                 row[x * 3 + 2]);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

std::vector<std::uint32_t> ScreenArea(const RECT& r)
{
    std::vector<std::uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(ZtScreenPixel(x, y));
    return out;
}

int DifferenceFromGolden(HWND window, const std::string& name)
{
    ZtTestPumpUntilIdle();
    RECT r;
    GetWindowRect(window, &r);
    const std::string path = std::string(ZT_CONTROLS_GOLDENS) + "/" + name + ".png";
    // The new golden is read back below, so an updating run still checks that it can be read and
    // has the window's size.
    if (std::getenv("ZT_UPDATE_GOLDEN"))
        ZtSaveScreenAreaPng(path.c_str(), &r);
    int w = 0, h = 0;
    std::vector<std::uint32_t> expected;
    // Equal sizes make both vectors w * h long, so expected[i] below stays in range.
    if (!ReadPng(path, w, h, expected) || w != r.right - r.left || h != r.bottom - r.top) {
        ADD_FAILURE() << path << " " << w << "x" << h << " against " << r.left << "," << r.top << ","
                      << r.right << "," << r.bottom;
        return -1;
    }
    std::vector<std::uint32_t> got = ScreenArea(r);
    int differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        differing += got[i] != expected[i];
    return differing;
}

namespace {
// The platform makes some objects once and keeps them (the menu font, the dialog font of a
// size); they are made before the counts are taken.
void WarmUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The library sets global pointers such as controlMgr, so this one has to be gone before SetUp
    // makes the fixture's; it dies as the function returns, after its windows.
    TestControlLibrary library;
    HWND dlg = CreateDialog(Self(), "Sliders", 0, RecordingProc);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "One");
    TrackPopupMenu(menu, TPM_LEFTALIGN, 10, 10, 0, dlg, nullptr);
    DestroyMenu(menu);
    DestroyWindow(dlg);
    ZtTestResetWindows();
}
}  // namespace

void ControlTest::SetUp()
{
    ZtTestResetWindows();
    ZtTestSetIdleHook(nullptr, nullptr);
    ZtUseVirtualClock(TRUE);
    WarmUp();
    g_record = &record;
    objects_ = ZtGdiLiveObjectCount();
    dcs_ = ZtGdiLiveDCCount();
    screenDcs_ = ZtTestLiveDCCount();
    globalBlocks_ = ZtLiveGlobalBlocks();
    library = std::make_unique<TestControlLibrary>();
}

void ControlTest::TearDown()
{
    ZtTestSetIdleHook(nullptr, nullptr);
    // Windows go first: their controls may still use the manager and the classes that
    // library.reset() takes away.
    ZtTestResetWindows();
    library.reset();
    g_record = nullptr;
    // Controls give back every window, DC, pen, brush, font, region, bitmap and block they made.
    EXPECT_EQ(ZtTestLiveWindowCount(), 0);
    EXPECT_EQ(ZtTestLiveDCCount(), screenDcs_);
    EXPECT_EQ(ZtGdiLiveObjectCount(), objects_);
    EXPECT_EQ(ZtGdiLiveDCCount(), dcs_);
    EXPECT_EQ(ZtLiveGlobalBlocks(), globalBlocks_);
}

HWND ControlTest::Open(LPCSTR templateName)
{
    dialog = CreateDialog(Self(), templateName, 0, RecordingProc);
    ZtTestPumpUntilIdle();
    return dialog;
}

}  // namespace ctltest
