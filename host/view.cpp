// painthost view: the host's main window with the image and the menus of `gui`, drawn headless
// through the platform, and the screen written as PNG.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "host_menus.h"
#include "image.h"
#include "png_io.h"

namespace {

constexpr char kViewClass[] = "PainthostView";

// The image as a bottom-up 24-bit DIB, the form every display driver takes.
struct Dib {
    BITMAPINFO info {};
    std::vector<BYTE> bits;
    int width = 0;
    int height = 0;
};

// Global because ViewProc is handed no pointer to it. CommandView fills it before the window
// exists, and the pixels must stay in place while the window can paint.
Dib g_dib;

// Turns grey or RGB rows into BGR rows. An empty image or another plane count returns false before
// dib is touched.
bool MakeDib(const Image& image, Dib& dib)
{
    if (image.width <= 0 || image.height <= 0 || (image.planes != 1 && image.planes != 3))
        return false;
    dib.width = image.width;
    dib.height = image.height;
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16. The assign leaves the padding zero.
    std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~static_cast<std::size_t>(3);
    dib.bits.assign(stride * static_cast<std::size_t>(image.height), 0);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* src = image.Row(y);
        // The first row in memory is the lowest on the screen, so with a height of 10 source row 0
        // goes to row 9.
        BYTE* dst = dib.bits.data() + stride * static_cast<std::size_t>(image.height - 1 - y);
        for (int32_t x = 0; x < image.width; ++x) {
            uint8_t r, g, b;
            if (image.planes == 1)
                r = g = b = src[x];
            else {
                r = src[x * 3];
                g = src[x * 3 + 1];
                b = src[x * 3 + 2];
            }
            dst[x * 3] = b;
            dst[x * 3 + 1] = g;
            dst[x * 3 + 2] = r;
        }
    }
    BITMAPINFOHEADER& h = dib.info.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = image.width;
    // A positive height marks the rows as bottom-up; a negative one would turn the picture over.
    h.biHeight = image.height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = 0;
    return true;
}

LRESULT ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc && !g_dib.bits.empty())
            SetDIBitsToDevice(dc, 0, 0, g_dib.width, g_dib.height, 0, 0, 0, static_cast<UINT>(g_dib.height),
                              g_dib.bits.data(), &g_dib.info, DIB_RGB_COLORS);
        // Called even when no pixels were drawn, since BeginPaint needs its matching EndPaint.
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int ViewUsage()
{
    std::fprintf(stderr, "usage: painthost view IN.png --screenshot OUT.png\n");
    return kExitUsage;
}

}  // namespace

// Parses the arguments, loads the image, shows the window, lets its messages settle and saves the
// screen. A failure before the save returns kExitUsage, even for an unreadable image; a failed
// save returns kExitWriteFailed.
int CommandView(const Args& args)
{
    std::string in, out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--screenshot") {
            if (i + 1 >= args.size())
                return ViewUsage();
            out = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::fprintf(stderr, "painthost view: unknown option \"%s\"\n", args[i].c_str());
            return ViewUsage();
        } else if (in.empty()) {
            in = args[i];
        } else {
            return ViewUsage();
        }
    }
    if (in.empty() || out.empty())
        return ViewUsage();

    Image image;
    std::string error;
    if (!ReadPng(in, image, error)) {
        std::fprintf(stderr, "painthost view: %s\n", error.c_str());
        return kExitUsage;
    }
    if (!MakeDib(image, g_dib)) {
        std::fprintf(stderr, "painthost view: %s: unsupported image\n", in.c_str());
        return kExitUsage;
    }

    HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS wc {};
    wc.lpfnWndProc = ViewProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // Win32 accepts a system colour index plus 1 in place of a brush, and there is then no brush
    // to free.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kViewClass;
    if (!RegisterClass(&wc)) {
        std::fprintf(stderr, "painthost view: cannot register the window class\n");
        return kExitUsage;
    }

    // The window fits the image; the screen grows when the window would not fit on it.
    const DWORD style = WS_OVERLAPPEDWINDOW;
    // The cap of 8000 keeps the size within 16 bits, with room for the borders, caption and menu
    // line that AdjustWindowRect adds. A larger image is cut off at the window's edge.
    RECT frame {0, 0, static_cast<std::int16_t>(std::min(image.width, 8000)),
                static_cast<std::int16_t>(std::min(image.height, 8000))};
    AdjustWindowRect(&frame, style, TRUE);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The larger value is taken for each axis, so a tall, narrow window raises the height without
    // reducing the width.
    if (width > ZtScreenWidth() || height > ZtScreenHeight())
        ZtSetScreenSize(std::max(width, ZtScreenWidth()), std::max(height, ZtScreenHeight()));

    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string title = "painthost - " + in.substr(in.find_last_of('/') + 1);
    // The same menus as the interactive host's, in the states they have there with an image shown.
    HostMenus menus = BuildHostMenus({});
    EnableMenuItem(menus.filter, kMenuLastFilter, MF_BYCOMMAND | MF_GRAYED);
    HWND main =
        CreateWindow(kViewClass, title.c_str(), style, 0, 0, width, height, 0, menus.bar, instance, nullptr);
    if (!main) {
        // No window took the menu over, so it is freed here; otherwise DestroyWindow frees it
        // along with the window.
        DestroyMenu(menus.bar);
        std::fprintf(stderr, "painthost view: cannot create the main window\n");
        UnregisterClass(kViewClass, instance);
        return kExitUsage;
    }
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
    ZtTestPumpUntilIdle();

    int status = kExitOK;
    // The window must still be up at this point, as the picture is taken from the screen.
    if (!ZtSaveScreenPng(out.c_str())) {
        std::fprintf(stderr, "painthost view: cannot write %s\n", out.c_str());
        status = kExitWriteFailed;
    }
    DestroyWindow(main);
    ZtTestPumpUntilIdle();
    // A class cannot be unregistered while a window of it exists, hence the destroy first.
    UnregisterClass(kViewClass, instance);
    return status;
}
