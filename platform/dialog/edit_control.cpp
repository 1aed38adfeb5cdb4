// The single-line EDIT control: typing, caret, selection, limit, horizontal scrolling and
// EN_* notifications (sent at once through WM_COMMAND, also for programmatic text).
#include "dialog/dialog_internal.h"
#include "dialog/edit_model.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

namespace zt::dialog {
namespace {

// Gap in pixels between the control's left and right edges and its text. Painting, view width and
// mouse hit testing must use the same value, or clicks land beside the character shown.
constexpr int kMargin = 2;

// State of one control, found by its window handle. The modified flag is set by Changed, cleared
// by WM_SETTEXT and overwritten by EM_SETMODIFY; tracking is true from button down to button up,
// while the mouse drags a selection.
struct Edit {
    EditModel model;
    HFONT font = 0;
    bool focused = false;
    bool tracking = false;
    bool modified = false;
};

// Owns the state of each edit control from WM_NCCREATE to WM_NCDESTROY. The unique_ptr keeps an
// Edit at a fixed address when the map rehashes, so pointers from Get stay good while other
// controls come and go.
std::unordered_map<HWND, std::unique_ptr<Edit>>& Edits()
{
    static std::unordered_map<HWND, std::unique_ptr<Edit>> edits;
    return edits;
}

Edit* Get(HWND h)
{
    auto it = Edits().find(h);
    return it == Edits().end() ? nullptr : it->second.get();
}

DWORD Style(HWND h)
{
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

// The message is sent, not posted, so the parent's handler runs before this returns and may change
// or destroy the control. Code that goes on afterwards must test IsWindow(h) first. A control
// without a parent notifies nobody.
void Notify(HWND h, WORD code)
{
    HWND parent = GetParent(h);
    if (parent)
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELONG(h, code));
}

// Password text becomes one '*' per byte, so caret and selection offsets of the real text also fit
// the shown string.
std::string Shown(HWND h, const std::string& text)
{
    if (Style(h) & ES_PASSWORD)
        return std::string(text.size(), '*');
    return text;
}

// Widths of text prefixes in the control's font.
EditModel::MeasureFn Measurer(HWND h, Edit* e)
{
    // Captures the raw Edit pointer, so the function must not outlive the control's entry. The
    // previous font is selected back before the DC is released.
    return [h, e](const std::string& text, int n) {
        if (n <= 0)
            return 0;
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, ControlFont(e->font));
        std::string shown = Shown(h, text);
        SIZE sz {0, 0};
        GetTextExtentPoint(dc, shown.c_str(), n, &sz);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        return sz.cx;
    };
}

int ViewWidth(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    return rc.right - rc.left - 2 * kMargin;
}

// To be called after the model's text has been altered. Scrolling and invalidating come before the
// notifications, because e may be gone once the parent has handled EN_UPDATE; for the same reason
// EN_CHANGE is sent only if the window still exists.
void Changed(HWND h, Edit* e)
{
    e->modified = true;
    e->model.scrollToCaret(Measurer(h, e), ViewWidth(h));
    InvalidateRect(h, nullptr, TRUE);
    Notify(h, EN_UPDATE);
    if (IsWindow(h))
        Notify(h, EN_CHANGE);
}

// For caret or selection changes that leave the text alone: no notification and no modified flag.
void Moved(HWND h, Edit* e)
{
    e->model.scrollToCaret(Measurer(h, e), ViewWidth(h));
    InvalidateRect(h, nullptr, TRUE);
}

void TypeChars(HWND h, Edit* e, std::string chars)
{
    DWORD style = Style(h);
    if (style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    for (char& c : chars) {
        if (style & ES_UPPERCASE)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (style & ES_LOWERCASE)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Whether the text fits is measured after it has been inserted, so the model is copied first;
    // putting the copy back restores the caret and selection as well as the text.
    EditModel before = e->model;
    bool hit = false;
    bool changed = e->model.insert(chars, &hit);
    // Without ES_AUTOHSCROLL the text must fit the control: what would not fit is refused.
    if (changed && !(style & ES_AUTOHSCROLL)) {
        auto measure = Measurer(h, e);
        if (measure(e->model.text(), static_cast<int>(e->model.text().size())) > ViewWidth(h)) {
            e->model = before;
            changed = false;
            hit = true;
        }
    }
    if (changed)
        Changed(h, e);
    // Both a change and a hit limit are possible when only part of chars fitted, and a handler run
    // by Changed may have destroyed the window.
    if (hit && IsWindow(h)) {
        MessageBeep(0);
        Notify(h, EN_MAXTEXT);
    }
}

void Paint(HWND h, Edit* e)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HWND parent = GetParent(h);
    // The parent may choose brush and colours through WM_CTLCOLOR; without a parent, or on a zero
    // answer, the system colours are used.
    HBRUSH brush =
        parent ? static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELONG(h, CTLCOLOR_EDIT))) : 0;
    if (!brush) {
        brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    }
    FillRect(dc, &rc, brush);
    if (!IsWindowEnabled(h))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(e->font));
    SetBkMode(dc, TRANSPARENT);

    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    const std::string shown = Shown(h, e->model.text());
    const int first = e->model.firstVisible();
    auto measure = [&](int n) {
        SIZE sz {0, 0};
        if (n > 0)
            GetTextExtentPoint(dc, shown.c_str(), n, &sz);
        return sz.cx;
    };
    // Width of the text scrolled off to the left. An offset n is drawn at x0 + measure(n) - base:
    // with 3 characters of 6 pixels hidden, offset 5 lies at 2 + 30 - 18 = 14.
    const int base = measure(first);
    const int y = std::max(0, (rc.bottom - tm.tmHeight) / 2);
    const int x0 = kMargin;
    if (!shown.empty())
        TextOut(dc, x0, y, shown.c_str() + first, static_cast<int>(shown.size()) - first);
    // Selection: shown while focused (or always with ES_NOHIDESEL).
    if (e->model.hasSelection() && (e->focused || (Style(h) & ES_NOHIDESEL))) {
        // Only the part from the first visible character on is drawn: a selection beginning
        // further left starts at first, and one wholly to the left gives t <= s and is skipped.
        int s = std::max(first, e->model.selStart()), t = e->model.selEnd();
        if (t > s) {
            RECT sel;
            sel.left = static_cast<std::int16_t>(x0 + measure(s) - base);
            sel.right = static_cast<std::int16_t>(x0 + measure(t) - base);
            sel.top = static_cast<std::int16_t>(y);
            sel.bottom = static_cast<std::int16_t>(y + tm.tmHeight);
            HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, &sel, hb);
            DeleteObject(hb);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, sel.left, y, shown.c_str() + s, t - s);
        }
    }
    if (e->focused) {
        int cx = x0 + measure(e->model.caret()) - base;
        RECT caret;
        caret.left = static_cast<std::int16_t>(cx);
        caret.right = static_cast<std::int16_t>(cx + 1);
        caret.top = static_cast<std::int16_t>(y);
        caret.bottom = static_cast<std::int16_t>(y + tm.tmHeight);
        FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    SelectObject(dc, oldFont);
    EndPaint(h, &ps);
}

LRESULT OnKeyDown(HWND h, Edit* e, WPARAM vk)
{
    // The high bit of GetKeyState means the key is down; the low bit is only its toggle state.
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (vk) {
    case VK_LEFT:
        e->model.move(EditModel::Move::Left, shift);
        Moved(h, e);
        break;
    case VK_RIGHT:
        e->model.move(EditModel::Move::Right, shift);
        Moved(h, e);
        break;
    case VK_HOME:
        e->model.move(EditModel::Move::Home, shift);
        Moved(h, e);
        break;
    case VK_END:
        e->model.move(EditModel::Move::End, shift);
        Moved(h, e);
        break;
    case VK_DELETE:
        if (Style(h) & ES_READONLY)
            break;
        if (e->model.deleteForward())
            Changed(h, e);
        break;
    default: break;
    }
    return 0;
}

}  // namespace

LRESULT CALLBACK EditWndProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Null until WM_NCCREATE has made the entry and again after WM_NCDESTROY has erased it; other
    // messages then go to DefWindowProc below.
    Edit* e = Get(h);
    switch (m) {
    case WM_NCCREATE: {
        auto edit = std::make_unique<Edit>();
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        if (cs && cs->lpszName)
            edit->model.setText(cs->lpszName);
        // Stored before DefWindowProc runs, so that a message reaching this window meanwhile
        // already finds its state.
        Edits()[h] = std::move(edit);
        return DefWindowProc(h, m, w, l);
    }
    case WM_NCDESTROY: {
        // Default handling goes first and the entry is erased last, so that messages arriving in
        // between still find their state.
        LRESULT r = DefWindowProc(h, m, w, l);
        Edits().erase(h);
        return r;
    }
    default: break;
    }
    if (!e)
        return DefWindowProc(h, m, w, l);

    switch (m) {
    case WM_SETTEXT: {
        DefWindowProc(h, m, w, l);
        const char* text = reinterpret_cast<const char*>(l);
        e->model.setText(text ? text : "");
        e->modified = false;
        e->model.scrollToCaret(Measurer(h, e), ViewWidth(h));
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, EN_UPDATE);
        if (IsWindow(h))
            Notify(h, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buf = reinterpret_cast<char*>(l);
        if (!buf || w == 0)
            return 0;
        // The count in w includes the terminator: with a buffer of 4, "hello" gives 3 characters
        // and a zero. A w of 0 is turned away above, so w - 1 can't wrap.
        std::size_t n = std::min<std::size_t>(e->model.text().size(), w - 1u);
        e->model.text().copy(buf, n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e->model.text().size());
    case WM_SETFONT:
        e->font = static_cast<HFONT>(w);
        if (LOWORD(l))
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return e->font;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        e->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        if (HWND d = DialogOf(h))
            NoteFocusChange(d, h);
        Notify(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e->focused = false;
        InvalidateRect(h, nullptr, FALSE);
        Notify(h, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
    case WM_PAINT: Paint(h, e); return 0;
    case WM_CHAR: {
        // Unsigned, so that bytes from 0x80 up pass the printable test below; control codes other
        // than backspace are dropped.
        unsigned char c = static_cast<unsigned char>(w);
        if (c == '\b') {
            if (Style(h) & ES_READONLY)
                return 0;
            if (e->model.backspace())
                Changed(h, e);
        } else if (c >= 0x20 && c != 0x7F) {
            TypeChars(h, e, std::string(1, static_cast<char>(c)));
        }
        return 0;
    }
    case WM_KEYDOWN: return OnKeyDown(h, e, w);
    case WM_LBUTTONDOWN: {
        if (GetFocus() != h)
            SetFocus(h);
        bool shift = (w & MK_SHIFT) != 0;
        int pos = e->model.hitTest(Measurer(h, e), GET_X_LPARAM(l) - kMargin);
        e->model.setCaret(pos, shift);
        e->tracking = true;
        // Capture keeps the mouse messages coming when the pointer leaves the control, so the rest
        // of the drag and the button release are seen.
        SetCapture(h);
        Moved(h, e);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e->tracking) {
            int pos = e->model.hitTest(Measurer(h, e), GET_X_LPARAM(l) - kMargin);
            e->model.setCaret(pos, true);
            Moved(h, e);
        }
        return 0;
    case WM_LBUTTONUP:
        if (e->tracking) {
            e->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        e->model.selectAll();
        Moved(h, e);
        return 0;
    case EM_GETSEL:
        return MAKELONG(static_cast<WORD>(e->model.selStart()), static_cast<WORD>(e->model.selEnd()));
    case EM_SETSEL: {
        // Sign extension turns 0xFFFF into -1, which the model treats specially: start 0 with end
        // -1 selects the whole text, and a start of -1 drops the selection.
        int start = static_cast<std::int16_t>(LOWORD(l));
        int end = static_cast<std::int16_t>(HIWORD(l));
        e->model.setSelection(start, end);
        Moved(h, e);
        return 1;
    }
    case EM_LIMITTEXT: e->model.setLimit(static_cast<int>(w)); return 0;
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(l);
        bool hit = false;
        if (e->model.replaceSelection(text ? text : "", &hit))
            Changed(h, e);
        return 0;
    }
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = w != 0; return 0;
    case EM_GETLINECOUNT: return 1;
    case EM_LINEINDEX: return 0;
    case EM_LINELENGTH: return static_cast<LRESULT>(e->model.text().size());
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE: return 0;
    case EM_GETLINE: {
        // lParam: a buffer whose first word holds its size; the line is not terminated.
        auto* buf = reinterpret_cast<char*>(l);
        if (!buf)
            return 0;
        // The size is read low byte first, and before the copy, since the copy overwrites those
        // two bytes: 0x50 0x00 means room for 80 characters.
        WORD size =
            static_cast<WORD>(static_cast<unsigned char>(buf[0]) | static_cast<unsigned char>(buf[1]) << 8);
        std::size_t n = std::min<std::size_t>(e->model.text().size(), size);
        e->model.text().copy(buf, n);
        return static_cast<LRESULT>(n);
    }
    case EM_SETREADONLY: {
        LONG style = GetWindowLong(h, GWL_STYLE);
        // Only the style bit is changed; typing, backspace and delete read it afresh each time, so
        // the new setting holds from the next key on.
        SetWindowLong(h, GWL_STYLE, w ? (style | ES_READONLY) : (style & ~ES_READONLY));
        return 1;
    }
    case EM_CANUNDO:
    case EM_UNDO:
    case EM_EMPTYUNDOBUFFER: return 0;
    case EM_GETRECT: {
        auto* r = reinterpret_cast<RECT*>(l);
        if (r) {
            GetClientRect(h, r);
            InflateRect(r, -kMargin, 0);
        }
        return 0;
    }
    default: break;
    }
    return DefWindowProc(h, m, w, l);
}

}  // namespace zt::dialog
