/*
 * Backs the dialog tests with calls into a loaded plug-in by exported name, a comparison of live
 * resource counts, a message pump and a pixel comparison of the screen with a stored image. A
 * Module loads on construction and frees on destruction, so it must outlive each function pointer
 * taken from it. Its log readers fetch a count and then one entry per index. The image comparison
 * saves the window's screen area first, then decodes the golden through libpng and counts unequal
 * pixels.
 */
#include "fixture_module.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace texfix {

std::string FixturePath(const std::string& relative)
{
    return std::string(ZT_FIXTURE_MODULES) + "/" + relative;
}

Module::Module(const std::string& hostPath)
{
    instance = LoadLibrary(ZtHostPathToDos(hostPath).c_str());
    // A value below 32 is a load error by the Windows convention. The check is non-fatal, so a
    // failed Module still exists and the destructor has to test the value again.
    EXPECT_GE(instance, 32) << hostPath << ": " << ZtLastLoadLibraryError();
}

Module::~Module()
{
    if (instance >= 32)
        FreeLibrary(instance);
}

std::vector<int> Module::PaintedOffsets() const
{
    std::vector<int> out;
    for (int i = 0, n = Proc<int (*)()>("FixtureRedrawCount")(); i < n; ++i)
        out.push_back(Proc<int (*)(int)>("FixtureRedrawOffset")(i));
    return out;
}

std::vector<DWORD> Module::PaintTicks() const
{
    std::vector<DWORD> out;
    for (int i = 0, n = Proc<int (*)()>("FixtureRedrawCount")(); i < n; ++i)
        out.push_back(Proc<DWORD (*)(int)>("FixtureRedrawTick")(i));
    return out;
}

std::vector<Module::Command> Module::Commands() const
{
    std::vector<Command> out;
    // The third value is how many redraws came before the command, which lets a test prove that
    // the repaint precedes it.
    for (int i = 0, n = Proc<int (*)()>("FixtureCommandCount")(); i < n; ++i)
        out.push_back({Proc<int (*)(int)>("FixtureCommandId")(i), Proc<int (*)(int)>("FixtureCommandCode")(i),
                       Proc<int (*)(int)>("FixtureCommandRedrawsBefore")(i)});
    return out;
}

void ExpectSame(const LiveCounts& before, const LiveCounts& after)
{
    EXPECT_EQ(after.windows, before.windows) << "windows";
    EXPECT_EQ(after.dcs, before.dcs) << "window DCs";
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << "GDI objects";
    EXPECT_EQ(after.memoryDcs, before.memoryDcs) << "memory DCs";
    EXPECT_EQ(after.globalBlocks, before.globalBlocks) << "global blocks";
}

void Pump(HWND dialog)
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // A message handled earlier in this loop can destroy the dialog, so the handle is tested
        // again for each one. IsDialogMessage dispatches what it accepts, and a second dispatch
        // would deliver it twice.
        if (!dialog || !IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

COLORREF ScreenColour(int x, int y)
{
    std::uint32_t p = ZtScreenPixel(x, y);
    // The screen pixel keeps red in bits 16 to 23, COLORREF in the low byte: 0xFF8000 becomes
    // 0x0080FF.
    return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

namespace {

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // libpng accepts null pointers here, so early returns may leave either one unset.
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    PngReader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    // A libpng error in the calls below jumps back here and the answer is false.
    if (!r.info || setjmp(png_jmpbuf(r.png)))
        return false;
    png_init_io(r.png, file.get());
    png_read_info(r.png, r.info);
    // These conversions bring every PNG to three 8-bit channels, which the w * 3 row size relies
    // on; they must precede png_read_update_info.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_strip_alpha(r.png);
    png_set_gray_to_rgb(r.png);
    png_read_update_info(r.png, r.info);
    w = static_cast<int>(png_get_image_width(r.png, r.info));
    h = static_cast<int>(png_get_image_height(r.png, r.info));
    std::vector<png_byte> rgb(static_cast<std::size_t>(w) * h * 3);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y)
        rows[y] = rgb.data() + static_cast<std::size_t>(y) * w * 3;
    png_read_image(r.png, rows.data());
    pixels.resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (std::uint32_t(rgb[i * 3]) << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
    return true;
}

}  // namespace

int DifferenceFromGolden(HWND window, const std::string& name)
{
    RECT r;
    GetWindowRect(window, &r);
    const std::string golden = std::string(ZT_TEXTURED_GOLDENS) + "/" + name + ".png";
    ZtSaveScreenAreaPng((std::string(ZT_TEXTURED_OUT) + "/" + name + ".png").c_str(), &r);
    // Being set is enough, whatever the value; the screen is then compared with the golden just
    // written from it.
    if (std::getenv("ZT_UPDATE_GOLDEN"))
        ZtSaveScreenAreaPng(golden.c_str(), &r);
    int w = 0, h = 0;
    std::vector<std::uint32_t> want;
    if (!ReadPng(golden, w, h, want) || w != r.right - r.left || h != r.bottom - r.top)
        return -1;
    int differing = 0;
    // The mask drops the top byte, which ReadPng leaves at zero.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += (ZtScreenPixel(r.left + x, r.top + y) & 0xFFFFFF) !=
                want[static_cast<std::size_t>(y) * w + x];
    return differing;
}

}  // namespace texfix
