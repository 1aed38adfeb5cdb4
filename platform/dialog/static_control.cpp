// The STATIC control: text (left, centred, right, simple), icons, filled and framed rectangles.
#include "dialog/dialog_internal.h"

#include <cstdlib>
#include <unordered_map>

namespace zt::dialog {
namespace {

// Keeps a font and an icon handle for each control window in one map keyed by HWND, and paints the
// control from them. An entry appears the first time a message asks for it and goes at
// WM_NCDESTROY. The window text plays two parts: for SS_ICON it names an icon resource, looked up
// at creation and again at WM_SETTEXT; for the text kinds it is read afresh at each paint. Message
// handlers draw nothing themselves, they invalidate and leave the drawing to WM_PAINT.
struct Static {
    HFONT font = 0;
    HICON icon = 0;
};

std::unordered_map<HWND, Static>& Statics()
{
    static std::unordered_map<HWND, Static> statics;
    return statics;
}

DWORD Kind(HWND h)
{
    // The low five bits hold the kind as a number, not as flags, so it is compared for equality.
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & 0x1F;
}

// A name like "#32513" becomes the integer resource 32513, sought first in the window's own module
// and then among the stock icons. Any other name is sought in the module only; 0 means nothing was
// found.
HICON LoadIconNamed(HWND h, const std::string& name)
{
    if (name.empty())
        return 0;
    HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE));
    LPCSTR res = name.c_str();
    int number = 0;
    if (name[0] == '#') {
        number = std::atoi(name.c_str() + 1);
        res = MAKEINTRESOURCE(number);
    }
    HICON icon = inst ? LoadIcon(inst, res) : 0;
    // The stock icons (IDI_HAND ...) are numbered from 32512.
    if (!icon && number >= 32512)
        icon = LoadIcon(0, res);
    return icon;
}

void Paint(HWND h, Static& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    DWORD kind = Kind(h);
    auto solid = [&](COLORREF c, bool frame) {
        HBRUSH b = CreateSolidBrush(c);
        if (frame)
            FrameRect(dc, &rc, b);
        else
            FillRect(dc, &rc, b);
        DeleteObject(b);
    };
    switch (kind) {
    case SS_BLACKRECT: solid(GetSysColor(COLOR_WINDOWFRAME), false); break;
    case SS_GRAYRECT: solid(GetSysColor(COLOR_BACKGROUND), false); break;
    case SS_WHITERECT: solid(GetSysColor(COLOR_WINDOW), false); break;
    case SS_BLACKFRAME: solid(GetSysColor(COLOR_WINDOWFRAME), true); break;
    case SS_GRAYFRAME: solid(GetSysColor(COLOR_BACKGROUND), true); break;
    case SS_WHITEFRAME: solid(GetSysColor(COLOR_WINDOW), true); break;
    case SS_ICON:
        if (s.icon)
            DrawIcon(dc, 0, 0, s.icon);
        break;
    default: {
        HWND parent = GetParent(h);
        // The parent may also set text colours in the DC while answering, so the default colour is
        // set only when it returns no brush. The brush stays the parent's and is not deleted here.
        HBRUSH brush = parent
            ? static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELONG(h, CTLCOLOR_STATIC)))
            : 0;
        if (brush) {
            FillRect(dc, &rc, brush);
        } else {
            solid(GetSysColor(COLOR_WINDOW), false);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        }
        // Comes after the parent's answer so that grey wins over its text colour.
        if (!IsWindowEnabled(h))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
        SetBkMode(dc, TRANSPARENT);
        UINT format = 0;
        if (kind == SS_CENTER)
            format = DT_CENTER | DT_WORDBREAK;
        else if (kind == SS_RIGHT)
            format = DT_RIGHT | DT_WORDBREAK;
        else if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP)
            format = DT_LEFT | DT_SINGLELINE;
        else
            format = DT_LEFT | DT_WORDBREAK;
        if (GetWindowLong(h, GWL_STYLE) & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        std::string text = WindowText(h);
        DrawText(dc, text.c_str(), -1, &rc, format | DT_EXPANDTABS);
        SelectObject(dc, oldFont);
        break;
    }
    }
    EndPaint(h, &ps);
}

}  // namespace

LRESULT CALLBACK StaticWndProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_CREATE:
        if (Kind(h) == SS_ICON) {
            Static& s = Statics()[h];
            s.icon = LoadIconNamed(h, WindowText(h));
            if (s.icon)
                SetWindowPos(h, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_NCDESTROY: {
        // Erasing last also removes an entry that a message sent during the default handling
        // created.
        LRESULT r = DefWindowProc(h, m, w, l);
        Statics().erase(h);
        return r;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
        Statics()[h].font = static_cast<HFONT>(w);
        if (LOWORD(l))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return Statics()[h].font;
    case WM_SETTEXT: {
        // The default handler must store the new text first, because the icon lookup reads it
        // back.
        LRESULT r = DefWindowProc(h, m, w, l);
        if (Kind(h) == SS_ICON)
            Statics()[h].icon = LoadIconNamed(h, WindowText(h));
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, Statics()[h]); return 0;
    // Lets mouse hits fall through to the window beneath.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: break;
    }
    return DefWindowProc(h, m, w, l);
}

}  // namespace zt::dialog
