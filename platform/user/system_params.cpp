// System colours, system metrics, MessageBeep and the rectangle helpers.
#include <algorithm>

#include "user/user_state.h"

#include "zt/display.h"

namespace {

// Entries are positional: the entry at place n is what GetSysColor(n) answers, so their order must
// not change. The size admits the index COLOR_ENDCOLORS itself. SetSysColors overwrites the table
// in place, and the defaults exist nowhere but in these initialisers.
COLORREF sysColors[COLOR_ENDCOLORS + 1] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(255, 255, 255),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(255, 255, 255),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
};

}  // namespace

COLORREF GetSysColor(int index)
{
    // The bound is inclusive to match the table size. A bad index answers 0, which a caller cannot
    // tell from black.
    if (index < 0 || index > COLOR_ENDCOLORS)
        return 0;
    return sysColors[index];
}

void SetSysColors(int count, const int* indexes, const COLORREF* colors)
{
    if (!indexes || !colors)
        return;
    // Bad indexes are skipped one at a time and the rest still apply. If an index appears twice,
    // the later colour wins.
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] <= COLOR_ENDCOLORS)
            sysColors[indexes[i]] = colors[i];
    // Runs even when no colour was accepted or count is zero.
    InvalidateRect(0, nullptr, TRUE);
}

int GetSystemMetrics(int index)
{
    // NcInsets, CaptionHeight and ClientInWindow take their frame, caption, menu and scroll bar
    // sizes from here, so changing a number moves client areas as well as drawing.
    switch (index) {
    case SM_CXSCREEN: return ZtScreenWidth();
    case SM_CYSCREEN: return ZtScreenHeight();
    case SM_CXFULLSCREEN: return ZtScreenWidth();
    // Leaves out the height of one caption: a 480-line screen gives 460.
    case SM_CYFULLSCREEN: return ZtScreenHeight() - 20;
    case SM_CXVSCROLL: return 17;
    case SM_CYHSCROLL: return 17;
    // Includes one border line, which CaptionHeight takes off again.
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 4;
    case SM_CYDLGFRAME: return 4;
    case SM_CYVTHUMB: return 17;
    case SM_CXHTHUMB: return 17;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 17;
    case SM_CXHSCROLL: return 17;
    case SM_DEBUG: return 0;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 26;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 26;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 64;
    case SM_CYICONSPACING: return 64;
    default: return 0;
    }
}

void MessageBeep(UINT)
{
    // Makes no sound; the count is what ZtTestBeepCount reports.
    zt::user::S().beeps++;
}

// ---- Rectangles ------------------------------------------------------------------------------
namespace {

// Clamps to the 16-bit range instead of wrapping: 40000 becomes 32767, where a bare cast would
// give -25536.
std::int16_t C16(int v)
{
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

void SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (rect)
        *rect = RECT {C16(left), C16(top), C16(right), C16(bottom)};
}

void SetRectEmpty(LPRECT rect)
{
    if (rect)
        *rect = RECT {0, 0, 0, 0};
}

void CopyRect(LPRECT dest, LPCRECT src)
{
    if (dest && src)
        *dest = *src;
}

BOOL IsRectEmpty(LPCRECT rect)
{
    // Right and bottom are exclusive, so a rectangle from 10 to 10 is empty. Inverted rectangles
    // and null count as empty too.
    return (!rect || rect->right <= rect->left || rect->bottom <= rect->top) ? TRUE : FALSE;
}

BOOL PtInRect(LPCRECT rect, POINT p)
{
    // For a rectangle from 0 to 10, x = 9 is inside and x = 10 is not, so adjoining rectangles do
    // not share a point.
    return (rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom) ? TRUE
                                                                                                      : FALSE;
}

void OffsetRect(LPRECT rect, int dx, int dy)
{
    // Going through SetRect clamps every edge separately, so a rectangle pushed past the limit
    // loses size: 32760..32767 moved by 10 becomes 32767..32767.
    if (rect)
        SetRect(rect, rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy);
}

void InflateRect(LPRECT rect, int dx, int dy)
{
    // Negative amounts shrink, and may cross the edges: 0..10 with dx = -6 becomes 6..4, which
    // IsRectEmpty treats as empty.
    if (rect)
        SetRect(rect, rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy);
}

BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b)
{
    if (!dest || !a || !b)
        return FALSE;
    // Built in a local so that dest may be the same rectangle as a or b. Spans 0..10 and 5..20
    // give 5..10; spans that merely touch, 0..10 and 10..20, give 10..10 and count as no overlap.
    RECT r {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dest = RECT {0, 0, 0, 0};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b)
{
    if (!dest || !a || !b)
        return FALSE;
    // Both tests come before dest is written, since dest may be a or b.
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dest = RECT {0, 0, 0, 0};
        return FALSE;
    }
    // An empty source is ignored, so its coordinates do not stretch the result. Otherwise the
    // result is the bounding box, gaps included: 0..10 and 20..30 give 0..30.
    if (ea)
        *dest = *b;
    else if (eb)
        *dest = *a;
    else
        *dest = RECT {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                      std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b)
{
    if (!dest || !a || !b)
        return FALSE;
    // Stays equal to a unless b cuts off a full side.
    RECT r = *a;
    RECT i;
    if (IntersectRect(&i, a, b)) {
        // Only a cut across a whole side leaves a rectangle.
        if (i.top == a->top && i.bottom == a->bottom) {
            // With a from 0 to 10 and b from 6 to 20, i is 6..10 and the right edge moves to 6. A
            // strip from 4 to 6 touches neither side and leaves a whole. When b covers a, left
            // moves to a's right edge and the result is empty.
            if (i.left == a->left)
                r.left = i.right;
            else if (i.right == a->right)
                r.right = i.left;
        } else if (i.left == a->left && i.right == a->right) {
            if (i.top == a->top)
                r.top = i.bottom;
            else if (i.bottom == a->bottom)
                r.bottom = i.top;
        }
    }
    if (IsRectEmpty(&r)) {
        *dest = RECT {0, 0, 0, 0};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    // Compares coordinates, so two empty rectangles at different places are unequal. Null equals
    // nothing, not even null.
    return (a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
            a->bottom == b->bottom)
        ? TRUE
        : FALSE;
}
