// The list of the file boxes: lines of text, one selected, scrolled with the keys and the
// mouse wheel of the keyboard (Up, Down, Home, End). A click selects and notifies the parent
// (code 1), a double click or Enter activates (code 2).
#include "commdlg/file_list.h"

#include "dialog/dialog_internal.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace zt::commdlg {
namespace {

// Height of a row in pixels, shared by painting, hit testing and the count of visible lines.
constexpr int kLine = 16;

// State of one list window, with its own copy of the lines. selected is -1 or a valid index; top
// is the first line shown and is kept in range by UpdateBar.
struct List {
    std::vector<std::string> lines;
    int selected = -1;
    int top = 0;
    HFONT font = 0;
    bool focused = false;
};

// Entries are made in WM_NCCREATE and erased in WM_NCDESTROY. A function static is built at first
// use, whatever the order of static initialization.
std::unordered_map<HWND, std::unique_ptr<List>>& Lists()
{
    static std::unordered_map<HWND, std::unique_ptr<List>> lists;
    return lists;
}

// Null for a window that is not a list of this class, or whose entry is already gone.
List* Get(HWND h)
{
    auto it = Lists().find(h);
    return it == Lists().end() ? nullptr : it->second.get();
}

// Counts whole rows: 100 pixels give 6. At least 1, so that paging still moves in a very low
// window.
int Visible(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    return std::max(1, rc.bottom / kLine);
}

// Sent, not posted: the parent has finished when this returns and may have replaced the lines
// meanwhile. After an activation the callers therefore do not touch the list again.
void Notify(HWND h, WORD code)
{
    if (HWND p = GetParent(h))
        SendMessage(p, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELONG(h, code));
}

// The scroll bar shows when the lines do not all fit; its position is the first line shown.
void UpdateBar(HWND h, List* l)
{
    int n = static_cast<int>(l->lines.size());
    int vis = std::max(1, Visible(h));
    // With 20 lines and 6 visible, top can be at most 14. If everything fits, the limit and the
    // scroll range are both 0.
    l->top = std::clamp(l->top, 0, std::max(0, n - vis));
    SetScrollRange(h, SB_VERT, 0, std::max(0, n - vis), FALSE);
    SetScrollPos(h, SB_VERT, l->top, TRUE);
}

// The new top may be out of range at first; UpdateBar clamps it, so SB_BOTTOM with 20 lines and 6
// visible ends at 14. It repaints only if the top really moved.
void ScrollLines(HWND h, List* l, UINT code, int thumb)
{
    int vis = std::max(1, Visible(h));
    int top = l->top;
    switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= vis; break;
    case SB_PAGEDOWN: top += vis; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = thumb; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = static_cast<int>(l->lines.size()); break;
    default: return;
    }
    int before = l->top;
    l->top = top;
    UpdateBar(h, l);
    if (l->top != before)
        InvalidateRect(h, nullptr, FALSE);
}

void Select(HWND h, List* l, int index, bool notify)
{
    int n = static_cast<int>(l->lines.size());
    if (n == 0)
        return;
    index = std::clamp(index, 0, n - 1);
    l->selected = index;
    int vis = Visible(h);
    if (index < l->top)
        l->top = index;
    if (index >= l->top + vis)
        l->top = index - vis + 1;
    UpdateBar(h, l);
    InvalidateRect(h, nullptr, FALSE);
    if (notify)
        Notify(h, kListSelChange);
}

void Paint(HWND h, List* l)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ old = SelectObject(dc, zt::dialog::ControlFont(l->font));
    SetBkMode(dc, TRANSPARENT);
    int vis = Visible(h);
    // One row more than fits whole, so that a partly visible row at the bottom is drawn too.
    for (int i = l->top; i < static_cast<int>(l->lines.size()) && i < l->top + vis + 1; ++i) {
        RECT line;
        SetRect(&line, 0, (i - l->top) * kLine, rc.right, (i - l->top + 1) * kLine);
        bool sel = i == l->selected;
        if (sel) {
            HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, &line, b);
            DeleteObject(b);
        }
        SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        RECT text = line;
        text.left = static_cast<std::int16_t>(text.left + 3);
        // DT_NOPREFIX keeps an "&" in a file name visible.
        DrawText(dc, l->lines[static_cast<std::size_t>(i)].c_str(), -1, &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (sel && l->focused)
            DrawFocusRect(dc, &line);
    }
    // The old font goes back before EndPaint releases the device context.
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

LRESULT CALLBACK ListProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // The state must exist before the messages that follow during creation, which would otherwise
    // take the default path.
    if (m == WM_NCCREATE) {
        Lists()[h] = std::make_unique<List>();
        return DefWindowProc(h, m, w, l);
    }
    if (m == WM_NCDESTROY) {
        LRESULT r = DefWindowProc(h, m, w, l);
        Lists().erase(h);
        return r;
    }
    List* list = Get(h);
    if (!list)
        return DefWindowProc(h, m, w, l);
    switch (m) {
    case WM_PAINT: Paint(h, list); return 0;
    // Paint fills the whole client area, so erasing first would just flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: list->font = static_cast<HFONT>(w); return 0;
    // Asks the dialog for the arrow keys, which would otherwise move the focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        list->focused = m == WM_SETFOCUS;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(h);
        int index = list->top + GET_Y_LPARAM(l) / kLine;
        if (index >= 0 && index < static_cast<int>(list->lines.size())) {
            // Selects before activating, so the parent reads the right line when it asks for the
            // selection.
            Select(h, list, index, true);
            if (m == WM_LBUTTONDBLCLK)
                Notify(h, kListActivate);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int n = static_cast<int>(list->lines.size());
        int vis = Visible(h);
        switch (w) {
        case VK_UP: Select(h, list, list->selected - 1, true); break;
        case VK_DOWN: Select(h, list, list->selected + 1, true); break;
        case VK_HOME: Select(h, list, 0, true); break;
        case VK_END: Select(h, list, n - 1, true); break;
        case VK_PRIOR: Select(h, list, list->selected - vis, true); break;
        case VK_NEXT: Select(h, list, list->selected + vis, true); break;
        case VK_RETURN:
            if (list->selected >= 0)
                Notify(h, kListActivate);
            break;
        default: break;
        }
        return 0;
    }
    case kListSetLines: {
        const auto* lines = reinterpret_cast<const std::vector<std::string>*>(l);
        // Copied, so the sender may free its vector afterwards; a null pointer empties the list.
        // Selection and top are reset because old indexes mean nothing in the new lines.
        list->lines = lines ? *lines : std::vector<std::string> {};
        list->selected = -1;
        list->top = 0;
        UpdateBar(h, list);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case WM_VSCROLL:
        // The scroll code is in wParam and the thumb position in the low word of lParam.
        ScrollLines(h, list, static_cast<UINT>(w), static_cast<std::int16_t>(LOWORD(l)));
        return 0;
    case kListGetSelected: return list->selected;
    // Does not notify the parent. The index is clamped, so -1 selects the first line rather than
    // clearing the selection.
    case kListSetSelected: Select(h, list, static_cast<std::int16_t>(w), false); return list->selected;
    case kListGetCount: return static_cast<LRESULT>(list->lines.size());
    default: return DefWindowProc(h, m, w, l);
    }
}

}  // namespace

void EnsureFileListClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc {};
    // CS_DBLCLKS is needed to get WM_LBUTTONDBLCLK at all. CS_GLOBALCLASS lets a dialog created
    // with another module's instance find the class.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = ListProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kFileListClass;
    RegisterClass(&wc);
}

// Reads the state directly and returns a copy; a bad index or a window that is no list gives an
// empty string.
std::string ListLine(HWND list, int index)
{
    List* l = Get(list);
    if (!l || index < 0 || index >= static_cast<int>(l->lines.size()))
        return {};
    return l->lines[static_cast<std::size_t>(index)];
}

}  // namespace zt::commdlg
