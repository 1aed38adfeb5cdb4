/*
 * Textures a dialog by standing in for its window procedure: client painting goes to PaintClient,
 * and frame painting runs the earlier procedure first and then lays PaintFrame over it.
 * TEX_SUBCLASSPROC keeps no pointer of its own; for each message it walks from a window property
 * to the texture control and on to that control's TexDlg. A break anywhere in that chain sends the
 * message to the dialog class's own procedure. Creation therefore subclasses first and publishes
 * the property afterwards, and destruction puts the procedure back before the property goes.
 */
#include "ui/controls/tex_dialog.h"

#include "ui/controls/button.h"
#include "ui/controls/control_library.h"

MyTexDlgClass* texDlgClass = nullptr;

namespace {

// The dialog's TexDlg through its texture control; null when any link is missing.
TexDlg* TexDlgOf(HWND dialog)
{
    // The property holds the control's window handle, not a TexDlg pointer, so a handle left from
    // a destroyed window is caught by IsWindow before anything is dereferenced.
    HWND control = static_cast<HWND>(GetProp(dialog, kTexDlgProperty));
    if (!control || !IsWindow(control))
        return nullptr;
    auto* texControl = dynamic_cast<MyTexDlgCtl*>(ControlOf(control));
    // Testing previousProc here lets callers forward messages to it without a test of their own.
    if (!texControl || !texControl->texDlg || !texControl->texDlg->previousProc)
        return nullptr;
    return texControl->texDlg;
}

// Selects and realises the texture's palette for the holder's lifetime.
class PaletteSelection {
public:
    // A null palette, or a SelectPalette that fails, leaves previous at 0; then nothing is
    // realised here and nothing is put back later.
    PaletteSelection(HDC dc, HPALETTE palette)
        : dc(dc), previous(palette ? SelectPalette(dc, palette, FALSE) : 0)
    {
        if (previous)
            RealizePalette(dc);
    }
    ~PaletteSelection()
    {
        // Needs a live DC, so both painters end the holder's scope before EndPaint or ReleaseDC.
        if (previous)
            SelectPalette(dc, previous, FALSE);
    }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
    HDC dc;
    HPALETTE previous;
};

}  // namespace

TexDlg::TexDlg(HWND dialog, HINSTANCE hInstance, HINSTANCE resInstance, LPCSTR textureName)
    : dialog(dialog), hInstance(hInstance), resInstance(resInstance), texture(resInstance, textureName)
{
    // The old procedure must be read before it is replaced. The texture member is already built by
    // now, so the subclass never runs ahead of it.
    previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(dialog, GWL_WNDPROC));
    SetWindowLongPtr(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TEX_SUBCLASSPROC));
}

TexDlg::~TexDlg()
{
    for (HRGN region : {topRegion, bottomRegion, leftRegion, rightRegion})
        if (region)
            DeleteObject(region);
    // The dialog may already be gone when its control is destroyed. The texture member dies only
    // after this body, when the procedure no longer leads here.
    if (previousProc && IsWindow(dialog))
        SetWindowLongPtr(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
}

void TexDlg::PaintClient()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    // An empty update rectangle skips the tiling, but BeginPaint is still matched by EndPaint.
    if (dc && !IsRectEmpty(&paint.rcPaint)) {
        PaletteSelection palette(dc, texture.palette);
        POINT origin {0, 0};
        ClientToScreen(dialog, &origin);
        RECT frame;
        GetWindowRect(dialog, &frame);
        // The offset is the client area's place inside the window, so client and frame count the
        // texture from the same corner. With the window at (100, 80) and the client origin at
        // (104, 103) it is (4, 23).
        texture.Tile(dc, origin.x - frame.left, origin.y - frame.top, paint.rcPaint, TextureVariant::normal,
                     SRCCOPY);
    }
    EndPaint(dialog, &paint);
}

// Cuts the frame into four trapezoids that meet along the corner diagonals. The thickness comes
// from the width alone and serves all four sides: a 208 wide window with a 200 wide client gives
// (208 - 200) / 2 = 4.
void TexDlg::MakeFrameRegions(int w, int h)
{
    RECT client;
    GetClientRect(dialog, &client);
    bevelWidth = static_cast<std::int16_t>((w - (client.right - client.left)) / 2);
    const int b = bevelWidth;
    auto polygon = [](HRGN* region, std::initializer_list<POINT> points) {
        if (*region)
            DeleteObject(*region);
        *region = CreatePolygonRgn(points.begin(), static_cast<int>(points.size()), ALTERNATE);
    };
    polygon(&topRegion, {{0, 0}, {b, b}, {w - b, b}, {w, 0}});
    polygon(&bottomRegion, {{0, h}, {w, h}, {w - b, h - b}, {b, h - b}});
    polygon(&leftRegion, {{0, 0}, {b, b}, {b, h - b}, {0, h}});
    polygon(&rightRegion, {{w, 0}, {w, h}, {w - b, h - b}, {w - b, b}});
}

void TexDlg::PaintFrame()
{
    // This DC's origin is the window's upper left corner, not the client's, which is why the bands
    // below start at 0, 0.
    HDC dc = GetWindowDC(dialog);
    if (!dc)
        return;
    {
        PaletteSelection palette(dc, texture.palette);
        RECT frame;
        GetWindowRect(dialog, &frame);
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        // Also sets bevelWidth, so it has to come before b is read. If the top region could not be
        // made, the next frame paint tries again.
        if (!topRegion)
            MakeFrameRegions(w, h);
        const int b = bevelWidth;
        struct Band {
            HRGN region;
            RECT rect;
            TextureVariant variant;
        };
        // The rectangles overlap in the corners and the regions decide who paints there: with w =
        // 208 and b = 4, top and right share x 204 to 208, y 0 to 4, split along the diagonal.
        const Band bands[] = {
            {topRegion, RECT {0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(b)},
             TextureVariant::bright},
            {bottomRegion,
             RECT {0, static_cast<std::int16_t>(h - b), static_cast<std::int16_t>(w),
                   static_cast<std::int16_t>(h)},
             TextureVariant::dark},
            {leftRegion, RECT {0, 0, static_cast<std::int16_t>(b), static_cast<std::int16_t>(h)},
             TextureVariant::bright},
            {rightRegion,
             RECT {static_cast<std::int16_t>(w - b), 0, static_cast<std::int16_t>(w),
                   static_cast<std::int16_t>(h)},
             TextureVariant::dark},
        };
        for (const Band& band : bands) {
            // Selecting a null region would remove the clipping and let the band paint over its
            // neighbours' corners.
            if (!band.region)
                continue;
            SelectClipRgn(dc, band.region);
            texture.Tile(dc, 0, 0, band.rect, band.variant, SRCCOPY);
        }
        SelectClipRgn(dc, 0);
    }
    ReleaseDC(dialog, dc);
}

MyTexDlgCtl::~MyTexDlgCtl()
{
    // Null when Create failed, for instance for a second texture control; returning here leaves
    // the first control's properties on the dialog.
    if (!texDlg)
        return;
    // Copied out because the handle is still needed after the TexDlg is deleted.
    HWND dialog = texDlg->dialog;
    delete texDlg;
    texDlg = nullptr;
    RemoveProp(dialog, kTexDlgProperty);
    SetDialogTexture(dialog, nullptr);
}

BOOL MyTexDlgCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    char name[63] = {};
    if (GetWindowText(window, name, sizeof name) <= 0 || !name[0])
        return FALSE;
    HINSTANCE instance =
        texDlgClass ? texDlgClass->hInstance : static_cast<HINSTANCE>(GetWindowWord(window, GWW_HINSTANCE));
    HINSTANCE resources = ControlResourceInstance(texDlgClass, window);
    HWND dialog = GetParent(window);
    // One texture per dialog: a second texture control would subclass the dialog with itself.
    if (TexDlgOf(dialog))
        return FALSE;
    // From this constructor until SetProp below, the dialog's messages find no TexDlg and take the
    // fallback in TEX_SUBCLASSPROC.
    texDlg = new (std::nothrow) TexDlg(dialog, instance, resources, name);
    if (!texDlg)
        return FALSE;
    SetProp(dialog, kTexDlgProperty, window);
    SetDialogTexture(dialog, &texDlg->texture);
    return TRUE;
}

BOOL MyTexDlgClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
                                ControlFactoryFor<MyTexDlgCtl>);
}

LRESULT CALLBACK TEX_SUBCLASSPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TexDlg* tex = TexDlgOf(hwnd);
    if (!tex) {
        // Without its texture control the dialog still works: its class's own procedure.
        auto own = reinterpret_cast<WNDPROC>(GetClassLongPtr(hwnd, GCL_WNDPROC));
        // Calling itself here would recurse without end, so that case goes to DefDlgProc.
        if (own && own != &TEX_SUBCLASSPROC)
            return CallWindowProc(own, hwnd, message, wParam, lParam);
        return DefDlgProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT: tex->PaintClient(); return 0;
    // PaintClient covers the whole update area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 0;
    case WM_NCPAINT: {
        // The standard frame is drawn first and the texture goes over it. The TexDlg is looked up
        // again afterwards because the earlier procedure may have led to its destruction.
        LRESULT held = CallWindowProc(tex->previousProc, hwnd, message, wParam, lParam);
        if (TexDlg* still = TexDlgOf(hwnd))
            still->PaintFrame();
        return held;
    }
    default: return CallWindowProc(tex->previousProc, hwnd, message, wParam, lParam);
    }
}
