// The screen framebuffer, its size setting, damage tracking, PNG snapshots and screen DCs.
#include "gdi/objects.h"
#include "gdi/screen_dc.h"
#include "user/cursor_data.h"
#include "zt/display.h"
#include "zt/file_write.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zt::gdi {

namespace {

// Both limits are inclusive and are checked for width and height separately, so 16 and 8192 pass
// while 15 and 8193 are refused.
constexpr int kMinScreen = 16;
constexpr int kMaxScreen = 8192;

// `sized` stays false until Screen() has given `fb` its first size. An empty `damage` means that
// nothing has been reported since it was last taken or reset.
struct ScreenState {
    Framebuffer fb;
    bool sized = false;
    DWORD generation = 0;
    IntRect damage;
    ZtScreenDamageHook hook = nullptr;
    void* hookContext = nullptr;
};

ScreenState& State()
{
    static ScreenState s;
    return s;
}

// Clears the whole buffer to 0 (black); old content is not carried over. The storage may move, so
// pixel pointers taken before a resize must not be used after it.
void Resize(Framebuffer& fb, int w, int h)
{
    fb.width = w;
    fb.height = h;
    fb.pixels.assign(static_cast<std::size_t>(w) * h, 0);
}

// ZT_SCREEN=WxH, when well formed and in range.
bool SizeFromEnvironment(int& w, int& h)
{
    const char* v = std::getenv("ZT_SCREEN");
    if (!v)
        return false;
    int a = 0, b = 0;
    char x = 0, tail = 0;
    // Exactly three conversions are wanted: "800x600" gives 3, "800" gives 1, and "800x600a" fills
    // `tail` too, gives 4 and is refused.
    if (std::sscanf(v, "%d%c%d%c", &a, &x, &b, &tail) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (a < kMinScreen || a > kMaxScreen || b < kMinScreen || b > kMaxScreen)
        return false;
    w = a;
    h = b;
    return true;
}

}  // namespace

Framebuffer& Screen()
{
    ScreenState& s = State();
    if (!s.sized) {
        // The result of SizeFromEnvironment can be ignored because it writes w and h only on
        // success; otherwise these defaults stand. The environment is read on the first call only.
        int w = 1024, h = 768;
        SizeFromEnvironment(w, h);
        Resize(s.fb, w, h);
        s.sized = true;
    }
    return s.fb;
}

void NoteScreenDamage(int left, int top, int right, int bottom)
{
    ScreenState& s = State();
    // Clipping uses the current framebuffer size, so before Screen() has sized it (0 x 0) a report
    // is dropped here.
    IntRect r = Intersect(IntRect {left, top, right, bottom}, IntRect {0, 0, s.fb.width, s.fb.height});
    if (r.Empty())
        return;
    // Damage is kept as one bounding box: (0,0,10,10) followed by (100,100,110,110) becomes
    // (0,0,110,110).
    if (s.damage.Empty())
        s.damage = r;
    else
        s.damage = IntRect {std::min(s.damage.left, r.left), std::min(s.damage.top, r.top),
                            std::max(s.damage.right, r.right), std::max(s.damage.bottom, r.bottom)};
    ++s.generation;
    if (s.hook) {
        // The hook gets this one clipped change, not the accumulated box. Clipping to a screen of
        // at most 8192 pixels a side keeps the 16-bit casts lossless. State is already updated, so
        // the hook may itself take the damage.
        RECT changed {static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                      static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)};
        s.hook(&changed, s.hookContext);
    }
}

namespace {

Region VisibleRegion(const std::vector<RECT>& visible)
{
    std::vector<IntRect> rects;
    rects.reserve(visible.size());
    for (const RECT& r : visible)
        rects.push_back(IntRect {r.left, r.top, r.right, r.bottom});
    return Region::FromRects(rects);
}

}  // namespace

HDC CreateScreenDC(POINT origin, const std::vector<RECT>& visible)
{
    HDC h = NewDC(DcKind::Screen);
    DC* dc = FindDC(h);
    if (!dc)
        return 0;
    dc->origin = origin;
    dc->visible = VisibleRegion(visible);
    // DeleteScreenDC refuses a DC that does not carry this mark.
    dc->ownedByUser = true;
    return h;
}

// Replaces the visible area rather than intersecting with the old one. Unknown handles and DCs of
// another kind are ignored.
void SetScreenDCVisible(HDC h, const std::vector<RECT>& visible)
{
    DC* dc = FindDC(h);
    if (dc && dc->dcKind == DcKind::Screen)
        dc->visible = VisibleRegion(visible);
}

bool IsScreenDC(HDC h)
{
    DC* dc = FindDC(h);
    return dc && dc->dcKind == DcKind::Screen;
}

BOOL DeleteScreenDC(HDC h)
{
    DC* dc = FindDC(h);
    if (!dc || !dc->ownedByUser)
        return FALSE;
    // Selections are released while the DC still exists; `dc` must not be used once its handle is
    // removed.
    ReleaseSelections(*dc);
    RemoveObject(h);
    return TRUE;
}

// ---- PNG ----------------------------------------------------------------------------------------

namespace {

bool EncodeScreenPng(FILE* f, const std::uint32_t* pixels, int stride, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Allocated before setjmp, so that a libpng error jumping back there does not skip the
    // vector's destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // libpng reports errors by a longjmp to this point, so a failure in a call below ends in this
    // branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // `stride` counts pixels, not bytes, and may exceed `width`, which lets a part of a larger
        // image be written without copying it.
        const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Unpacks 0x00RRGGBB into RGB byte order: 0x00112233 is written as 11, 22, 33 (hex).
            row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const char* path, const std::uint32_t* pixels, int stride, int width, int height)
{
    if (!path || width <= 0 || height <= 0)
        return false;
    return ZtWriteFile(path, [&](FILE* f) { return EncodeScreenPng(f, pixels, stride, width, height); });
}

}  // namespace zt::gdi

using namespace zt::gdi;

BOOL ZtSetScreenSize(int width, int height)
{
    if (width < kMinScreen || width > kMaxScreen || height < kMinScreen || height > kMaxScreen)
        return FALSE;
    // Marks the screen as sized first. Without this, a later first call of Screen() would replace
    // the new size with the default one.
    Screen();
    ScreenState& s = State();
    Resize(s.fb, width, height);
    // The old box may lie outside the new size, so it is dropped, and then the whole new screen is
    // reported.
    s.damage = IntRect {};
    NoteScreenDamage(0, 0, width, height);
    return TRUE;
}

int ZtScreenWidth()
{
    return Screen().width;
}
int ZtScreenHeight()
{
    return Screen().height;
}
// The pointer is good until the next ZtSetScreenSize, which may reallocate the pixels.
const std::uint32_t* ZtScreenPixels()
{
    return Screen().pixels.data();
}

std::uint32_t ZtScreenPixel(int x, int y)
{
    Framebuffer& fb = Screen();
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height)
        return 0;
    return fb.pixels[static_cast<std::size_t>(y) * fb.width + x];
}

BOOL ZtSaveScreenPng(LPCSTR path)
{
    Framebuffer& fb = Screen();
    return WritePng(path, fb.pixels.data(), fb.width, fb.width, fb.height) ? TRUE : FALSE;
}

BOOL ZtSaveScreenWithCursorPng(LPCSTR path)
{
    Framebuffer& fb = Screen();
    // The cursor is drawn into a copy, so the framebuffer itself never contains it.
    std::vector<std::uint32_t> shown = fb.pixels;
    zt::user::ComposeCursor(shown.data(), fb.width, fb.height, fb.width);
    return WritePng(path, shown.data(), fb.width, fb.width, fb.height) ? TRUE : FALSE;
}

BOOL ZtSaveScreenAreaPng(LPCSTR path, const RECT* area)
{
    Framebuffer& fb = Screen();
    if (!area)
        return ZtSaveScreenPng(path);
    IntRect r = Intersect(IntRect {area->left, area->top, area->right, area->bottom},
                          IntRect {0, 0, fb.width, fb.height});
    if (r.Empty())
        return FALSE;
    // Starts at the area's top-left pixel and steps by the full screen width: for (10, 20) on a
    // 1024-wide screen the offset is 20 * 1024 + 10 = 20490.
    return WritePng(path, fb.pixels.data() + static_cast<std::size_t>(r.top) * fb.width + r.left, fb.width,
                    r.right - r.left, r.bottom - r.top)
        ? TRUE
        : FALSE;
}

BOOL ZtSaveBitmapPng(HBITMAP bitmap, LPCSTR path)
{
    Bitmap* bm = FindBitmap(bitmap);
    if (!bm)
        return FALSE;
    return WritePng(path, bm->pixels.data(), bm->width, bm->width, bm->height) ? TRUE : FALSE;
}

DWORD ZtScreenGeneration()
{
    return State().generation;
}

// Hands over the accumulated box and resets it; the generation count is left alone. With no damage
// it returns FALSE and still writes an all-zero rectangle. A null pointer just discards the
// damage.
BOOL ZtTakeScreenDamage(LPRECT damaged)
{
    ScreenState& s = State();
    IntRect d = s.damage;
    s.damage = IntRect {};
    if (damaged)
        *damaged = RECT {static_cast<std::int16_t>(d.left), static_cast<std::int16_t>(d.top),
                         static_cast<std::int16_t>(d.right), static_cast<std::int16_t>(d.bottom)};
    return d.Empty() ? FALSE : TRUE;
}

// Replaces the previous hook; a null hook turns the calls off.
void ZtSetScreenDamageHook(ZtScreenDamageHook hook, void* context)
{
    State().hook = hook;
    State().hookContext = context;
}

int ZtGdiLiveObjectCount()
{
    return LiveObjectCount();
}
int ZtGdiLiveDCCount()
{
    return LiveDCCount();
}
int ZtGdiLiveScreenDCCount()
{
    return LiveScreenDCCount();
}
