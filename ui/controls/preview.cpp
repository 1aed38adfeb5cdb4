/*
 * Pans a rectangular view over an image whose drawing is left to a callback. Changes of the centre
 * by mouse or message go through SetCentre, which limits it to the bounds and derives the view
 * from it, so the bounds must be sent before the centre. A press stores the starting state, each
 * move works out the centre from it, and the release ends the drag. Panning does not call Redraw
 * here; the parent hears of it by notification.
 */
#include "ui/controls/preview.h"

#include "ui/controls/gdi_holders.h"

MyPreviewClass* previewClass = nullptr;

BOOL MyPreviewClass::RegisterWindowClass()
{
    return RegisterControlClass(ResourceCursor("hand"), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyPreviewCtl>);
}

namespace {
// The edges are narrowed to 16 bits, so image coordinates must stay within -32768 to 32767.
RECT MakeRect(int left, int top, int right, int bottom)
{
    return RECT {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                 static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}

bool InClient(HWND hwnd, const POINT* point)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, *point);
}
}  // namespace

BOOL MyPreviewCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    RECT client;
    GetClientRect(hwnd, &client);
    view = MakeRect(client.left + 2, client.top + 2, client.right - 2, client.bottom - 2);
    return TRUE;
}

BOOL MyPreviewCtl::SetCentre(POINT p)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // A pane 101 pixels wide gives hw = 51. With bounds from 0 to 400 the centre may then lie from
    // 52 to 347, and the view is 102 wide, from 1 to 103 at the low end.
    const int hw = client.right / 2 + 1, hh = client.bottom / 2 + 1;
    const int left = bounds.left + hw + 1, right = bounds.right - hw - 1;
    const int top = bounds.top + hh + 1, bottom = bounds.bottom - hh - 1;
    // Per axis: the low end when below it, else the high end when above it, else as given.
    auto clampAxis = [](int v, int low, int high) { return v < low ? low : v > high - 1 ? high - 1 : v; };
    centre.x = clampAxis(p.x, left, right);
    centre.y = clampAxis(p.y, top, bottom);
    view = MakeRect(centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh);
    return TRUE;
}

void MyPreviewCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    RECT r;
    GetClientRect(hwnd, &r);
    InflateRect(&r, -1, -1);
    DrawBevel(dc, r, 0);
    if (!paintProc)
        return;
    InflateRect(&r, -1, -1);
    OwnedObject clip(CreateRectRgnIndirect(&r));
    if (!clip)
        return;
    // The callback may draw past the pane's inside; the region keeps it off the frame.
    SelectClipRgn(dc, clip);
    paintProc(hwnd, dc, kImageOrigin, kImageOrigin, paintData);
    SelectClipRgn(dc, 0);
}

void MyPreviewCtl::LButtonDown(WPARAM keys, POINT* point)
{
    if (!enabled || !InClient(hwnd, point))
        return;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    dragging = 1;
    // Moves are measured from this saved state, not from the previous move, so when the pointer
    // overshoots a limit and returns, the image is under it again.
    dragStartCentre = centre;
    dragStart = POINT {point->x - kImageOrigin, point->y - kImageOrigin};
    dragNow = dragStart;
    SetCapture(hwnd);
}

void MyPreviewCtl::FollowDrag(const POINT* point)
{
    dragNow = POINT {point->x - kImageOrigin, point->y - kImageOrigin};
    // The image follows the mouse: dragging to the right moves the centre to the left.
    SetCentre(
        POINT {dragStartCentre.x + dragStart.x - dragNow.x, dragStartCentre.y + dragStart.y - dragNow.y});
}

void MyPreviewCtl::MouseMove(WPARAM keys, POINT* point)
{
    if (!enabled || !dragging)
        return;
    FollowDrag(point);
    NotifyParent(CN_CHANGE, 1);
}

void MyPreviewCtl::LButtonUp(WPARAM keys, POINT* point)
{
    if (!enabled || !dragging)
        return;
    ReleaseCapture();
    dragging = 0;
    // The release point counts as a last move, so the parent finds the final view when CN_RELEASE
    // arrives.
    FollowDrag(point);
    NotifyParent(CN_RELEASE, 1);
}

void MyPreviewCtl::LButtonDblClk(WPARAM keys, POINT* point)
{
    if (!enabled)
        return;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // A double click starts no drag, so the button release that follows it finds dragging at 0 and
    // does nothing.
    if (dragging) {
        ReleaseCapture();
        dragging = 0;
    }
    // From pane pixel to image point: with view.left at 149, a click at x = 53 centres on 149 + 53
    // - 3 = 199.
    SetCentre(POINT {view.left + point->x - kImageOrigin, view.top + point->y - kImageOrigin});
    NotifyParent(CN_RELEASE, 1);
}

BOOL MyPreviewCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case kPreviewSetPaintProc: paintProc = reinterpret_cast<PreviewPaintProc>(lParam); break;
    case kPreviewSetPaintData:
        paintData = reinterpret_cast<LPVOID>(lParam);
        if (wParam)
            Redraw();
        break;
    case kPreviewGetPaintData: *result = reinterpret_cast<LRESULT>(paintData); return TRUE;
    case kPreviewSetBounds:
        // A null pointer leaves the bounds as they are, and the answer is still 1.
        if (lParam)
            bounds = *reinterpret_cast<const RECT*>(lParam);
        break;
    case kPreviewGetView:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = view;
        break;
    case kPreviewSetCentre:
        if (lParam)
            SetCentre(*reinterpret_cast<const POINT*>(lParam));
        break;
    // The address of the field itself: it follows later pans and is valid only while the control
    // exists.
    case kPreviewGetCentre: *result = reinterpret_cast<LRESULT>(&centre); return TRUE;
    default: return FALSE;
    }
    *result = 1;
    return TRUE;
}
