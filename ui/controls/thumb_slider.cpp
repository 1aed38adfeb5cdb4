/*
 * Gives the base slider a drawn groove, two labels and a bitmap thumb, and replaces its mapping
 * between values and pixels. Scale points and interpolation work in track pixels, counted from the
 * thumb centre's leftmost place; ValueToPixel adds half + 2 to reach client coordinates and
 * PixelToValue takes it off again. Both pick the nearest anchors around their input, with the ends
 * of the scale as defaults, so they must change together. Paint draws the fixed parts first and
 * moves the thumb over them last.
 */
#include "ui/controls/thumb_slider.h"

#include "ui/controls/control_mgr.h"
#include "ui/controls/gdi_holders.h"

#include <algorithm>
#include <new>

MyTSliderClass* tSliderClass = nullptr;

BOOL MyTSliderClass::RegisterWindowClass()
{
    return RegisterControlClass(ResourceCursor("Hand"), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyTSliderCtl>);
}

MyTSliderCtl::~MyTSliderCtl()
{
    // No DC and no restoring: only the save-under is discarded, before the unique_ptr deletes the
    // sprite.
    if (thumb)
        thumb->Hide(0, FALSE);
}

BOOL MyTSliderCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    thumb.reset(new (std::nothrow) Sprite);
    if (!thumb)
        return FALSE;
    char text[kTextLength + 1] = {};
    if (GetWindowText(hwnd, text, sizeof text) <= 0)
        return FALSE;
    char name[kTextLength], flag[kTextLength];  // fields of at most 77 characters
    // "knob,0,Volume,0-100" loads knob, selects plain text and leaves "Volume,0-100" as the window
    // text.
    LPCSTR rest = NextToken(text, ',', name, sizeof name);
    thumb->Load(ControlResourceInstance(tSliderClass, hwnd), name, nullptr, kKeyMagenta, 1,
                LoadControlBitmap);
    rest = NextToken(rest, ',', flag, sizeof flag);
    outlined = flag[0] == '0' ? 0 : 1;
    SetWindowText(hwnd, rest);
    // Read only after Load, since a missing bitmap gives 0 by 0; the slider then works without a
    // visible thumb.
    thumbWidth = static_cast<std::int16_t>(thumb->FrameWidth());
    thumbHeight = static_cast<std::int16_t>(thumb->FrameHeight());
    return TRUE;
}

int MyTSliderCtl::Span() const
{
    RECT client;
    GetClientRect(hwnd, &client);
    // A client 200 wide with a thumb of 12 gives 180. A window too narrow for its thumb gives 0,
    // which keeps the clamp in PixelToValue valid.
    return std::max(0, client.right - thumbWidth - 8);
}

int MyTSliderCtl::PercentToPixel(int percent) const
{
    return MulDiv(Span(), percent, 100);
}

namespace {
// The scale between two anchors; an interval of no length answers its lower end.
int Interpolate(int from, int lowerIn, int upperIn, int lowerOut, int upperOut)
{
    // MulDiv answers -1 for a zero divisor, which would shift the result by one instead of giving
    // the anchor.
    if (upperIn == lowerIn)
        return lowerOut;
    return lowerOut + MulDiv(from - lowerIn, upperOut - lowerOut, upperIn - lowerIn);
}
}  // namespace

// Takes the points in any order, keeping the greatest value not above v and the smallest above it.
// With a range of 0 to 100, span 180, half 6 and a point at pixel 90 for value 20, v = 10 lies
// between (0, 0) and (90, 20): 10 * 90 / 20 = 45, plus 6 + 2 gives 53.
int MyTSliderCtl::ValueToPixel(int v)
{
    ScalePoint lower {0, minimum}, upper {static_cast<std::int16_t>(PercentToPixel(100)), maximum};
    for (int i = 0; i < scalePointCount; ++i) {
        const ScalePoint& p = scalePoints[i];
        if (p.value <= v && p.value > lower.value)
            lower = p;
        if (p.value > v && p.value < upper.value)
            upper = p;
    }
    return Half() + Interpolate(v, lower.value, upper.value, lower.pixel, upper.pixel) + 2;
}

// The inverse of ValueToPixel: in the same example client x 53 becomes track pixel 45 and then
// value 45 * 20 / 90 = 10.
int MyTSliderCtl::PixelToValue(POINT* point)
{
    const int span = Span();
    const int x = std::clamp(static_cast<int>(point->x) - Half() - 2, 0, span);
    // The caller's point is changed: it comes in as a client coordinate and leaves as a track
    // pixel held to 0 to span.
    point->x = x;
    if (scalePointCount == 0)
        return Interpolate(x, 0, span, minimum, maximum);
    ScalePoint lower {0, minimum}, upper {static_cast<std::int16_t>(PercentToPixel(100)), maximum};
    for (int i = 0; i < scalePointCount; ++i) {
        const ScalePoint& p = scalePoints[i];
        if (p.pixel <= x && p.pixel > lower.pixel)
            lower = p;
        if (p.pixel > x && p.pixel < upper.pixel)
            upper = p;
    }
    return Interpolate(x, lower.pixel, upper.pixel, lower.value, upper.value);
}

// Hits anywhere along the track count, not just on the thumb, within the thumb's height around the
// middle. PtInRect leaves out the right and bottom edges.
BOOL MyTSliderCtl::HitTest(const POINT* point)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int mid = client.bottom / 2;
    RECT band;
    SetRect(&band, client.left + Half(), mid - thumbHeight / 2, client.right - Half(), mid + thumbHeight / 2);
    return PtInRect(&band, *point);
}

BOOL MyTSliderCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != kSliderAddScalePoint)
        return MySliderCtl::OnMessage(message, wParam, lParam, result);
    const auto* point = reinterpret_cast<const SliderScalePoint*>(lParam);
    // The percent becomes a pixel now, from the current client and thumb widths. A null pointer
    // adds nothing and the message is still answered.
    if (point && scalePointCount < kMaxScalePoints)
        scalePoints[scalePointCount++] = {static_cast<std::int16_t>(PercentToPixel(point->percent)),
                                          point->value};
    *result = 0;
    return TRUE;
}

void MyTSliderCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right, mid = client.bottom / 2, half = Half();
    // A drag repaints only the thumb.
    if (!dragging) {
        // Four more than the span: 200 - 12 - 4 = 184 against 180, so the groove reaches past the
        // thumb centre's end places.
        const int s2 = w - thumbWidth - 4;
        auto polyline = [dc](HGDIOBJ pen, int x0, int y0, int x1, int y1, int x2, int y2) {
            if (!pen)
                return;
            Selection sel(dc, pen);
            MoveTo(dc, x0, y0);
            LineTo(dc, x1, y1);
            // A third point equal to the second means a single segment, as in the last call below.
            if (x2 != x1 || y2 != y1)
                LineTo(dc, x2, y2);
        };
        polyline(GetStockObject(BLACK_PEN), half + 1, mid, half + 1, mid - 1, half + s2 + 1, mid - 1);
        polyline(GetStockObject(WHITE_PEN), half + 1, mid + 2, half + s2 + 2, mid + 2, half + s2 + 2,
                 mid - 2);
        if (controlMgr) {
            polyline(controlMgr->GetDarkPen(), half, mid + 1, half, mid - 2, half + s2 + 2, mid - 2);
            polyline(controlMgr->GetWindowPen(), half + 2, mid, half + s2 + 1, mid, half + s2 + 1, mid);
        }
        char text[kTextLength + 1] = {};
        GetWindowText(hwnd, text, sizeof text);
        if (text[0] && controlMgr) {
            Selection font(dc, controlMgr->GetControlFont());
            const int oldMode = SetBkMode(dc, TRANSPARENT);
            const int y = mid - 6 - controlMgr->fontHeight;
            auto draw = [&](int x, LPCSTR s) {
                if (outlined)
                    DrawOutlinedText(dc, x, y, s, RGB(255, 255, 255), RGB(0, 0, 0));
                else
                    TextOut(dc, x, y, s, lstrlen(s));
            };
            char field[kTextLength + 1];
            LPCSTR rest = NextToken(text, ',', field, sizeof field);
            draw(half, field);
            if (*rest) {
                NextToken(rest, ',', field, sizeof field);
                // The range label ends at the groove's right end, so its width is needed to find
                // where it starts.
                const int width = LOWORD(TextExtent(dc, field, lstrlen(field)));
                draw(half + s2 + 2 - width, field);
            }
            SetBkMode(dc, oldMode);
        }
    }
    if (thumb && thumb->image)
        thumb->Move(dc, ValueToPixel(value) - half, mid - thumbHeight / 2 + 1, 0);
}
