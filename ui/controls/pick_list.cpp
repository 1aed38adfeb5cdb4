/*
 * Keeps a list of texts without duplicates, one of them current, and lets the user change the
 * current one by menu or double click. FindItem is the centre of it: it gives both the place of a
 * text and the place where a new one belongs, for AddItem and for the messages that carry a text.
 * A click only opens the menu; the choice comes back to the list's own OnMessage as WM_COMMAND.
 * The lists share one icon, loaded by the first Paint that needs it and counted out by the
 * destructors.
 */
#include "ui/controls/pick_list.h"

#include "ui/controls/control_mgr.h"
#include "ui/controls/gdi_holders.h"

#include <new>

MyPickListClass* pickListClass = nullptr;

BOOL MyPickListClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyPickListCtl>);
}

int CompareNoCase(LPCSTR a, LPCSTR b)
{
    // Bytes go through unsigned char, so those above 127 sort after the ASCII letters instead of
    // before them as negative numbers. Only A to Z are folded, whatever the locale.
    auto lower = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    for (;; ++a, ++b) {
        const int ca = lower(*a), cb = lower(*b);
        // Equal bytes that are both 0 end two equal texts. A text that begins another sorts first:
        // "Red" against "Redder" gives 0 - 'd' = -100. Neither pointer may be null.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

namespace {
// Shared by every pick list of the module: the pointer icon, destroyed with the last list.
int pickListCount = 0;
HICON clickerIcon = 0;

constexpr int kTemplateLength = 255;
constexpr int kTokenSize = 63;
}  // namespace

MyPickListCtl::MyPickListCtl()
{
    // Counted here rather than in Create, so the destructor's decrement has its match even when
    // Create fails or never runs.
    ++pickListCount;
}

MyPickListCtl::~MyPickListCtl()
{
    DeleteAll();
    if (--pickListCount == 0)
        DestroyIconAndClear(&clickerIcon);
}

BOOL MyPickListCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    focusOther = 0;
    char text[kTemplateLength + 1] = {};
    // The window text arrives as the template and is read before the SetWindowText below replaces
    // it.
    GetWindowText(hwnd, text, sizeof text);
    char label[kTokenSize], field[kTokenSize];
    LPCSTR rest = NextToken(text, ',', label, sizeof label);
    rest = NextToken(rest, ',', field, sizeof field);
    // This must be known before the first AddItem, because FindItem chooses the insertion place by
    // it. A missing field is not "0" and so means sorted.
    sorted = lstrcmp(field, "0") == 0 ? 0 : 1;
    while (*rest) {
        rest = NextToken(rest, ',', field, sizeof field);
        if (field[0])
            AddItem(field);
    }
    // From here on the window text is the label alone, which Paint reads back at each drawing.
    SetWindowText(hwnd, label);
    return TRUE;
}

bool MyPickListCtl::FindItem(LPCSTR text, int* position) const
{
    int i = 0;
    for (; i < Count(); ++i) {
        const int order = CompareNoCase(Item(i), text);
        // In a sorted list the first greater item ends the search, and its place is where the text
        // belongs: "Blue" in Amber, Cyan stops at 1. Unsorted, the search runs to the end and
        // gives 2.
        if (order == 0 || (sorted && order > 0))
            break;
    }
    *position = i;
    // The loop also stops at a greater item, so stopping inside the list does not yet mean the
    // text was found.
    return i < Count() && CompareNoCase(Item(i), text) == 0;
}

BOOL MyPickListCtl::AddItem(LPCSTR text)
{
    int at = 0;
    // A text that differs only in ASCII case counts as present, and the spelling added first
    // stays.
    if (FindItem(text, &at))
        return TRUE;
    try {
        items.insert(items.begin() + at, std::string(text));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

void MyPickListCtl::KeepCurrentInside()
{
    // Three items with the last one current: deleting one moves current from 2 to 1. When the only
    // item goes, current becomes -1, which Paint and kPickGetText have to allow for.
    if (current >= Count())
        current = static_cast<std::int16_t>(Count() - 1);
}

BOOL MyPickListCtl::DeleteItem(int index)
{
    if (index < 0 || index >= Count())
        return FALSE;
    items.erase(items.begin() + index);
    if (items.empty())
        std::vector<std::string>().swap(items);  // no storage for an empty list
    KeepCurrentInside();
    return TRUE;
}

BOOL MyPickListCtl::DeleteAll()
{
    // Capacity can stand for "had items" because DeleteItem gives the storage back with the last
    // item; clear() there or here would keep it and change the answer.
    const bool hadStorage = items.capacity() != 0;
    std::vector<std::string>().swap(items);
    // Being 0 and not -1, it makes the first item added afterwards current at once.
    current = 0;
    return hadStorage ? TRUE : FALSE;
}

void MyPickListCtl::LButtonDown(WPARAM keys, POINT* point)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (!enabled || !PtInRect(&client, *point) || Count() == 0)
        return;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    // The id range has room for 1000 items; those beyond it stay in the list but are not offered
    // in the menu.
    for (int i = 0; i < Count() && kPickMenuFirstId + i <= kPickMenuLastId; ++i)
        AppendMenu(menu, MF_STRING, static_cast<UINT>(kPickMenuFirstId + i), Item(i));
    POINT at = *point;
    // TrackPopupMenu takes screen coordinates, while the mouse point is relative to the client
    // area.
    ClientToScreen(hwnd, &at);
    // The call does not return the choice; the chosen id reaches OnMessage as WM_COMMAND, so
    // current is still the old one here.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    DestroyMenu(menu);
}

void MyPickListCtl::LButtonDblClk(WPARAM keys, POINT* point)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (!enabled || !PtInRect(&client, *point))
        return;
    // Past the last item this wraps to 0, and a current of -1 steps to 0 as well. An empty list
    // also ends at 0, and the parent is notified all the same.
    current = static_cast<std::int16_t>(current + 1);
    if (current >= Count())
        current = 0;
    Redraw();
    NotifyParent(CN_CHANGE, 1);  // last: the dialog may destroy the list
}

BOOL MyPickListCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Some messages carry a number in lParam; the pointer is used only in the cases that take a
    // text.
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    switch (message) {
    case kPickSelect: {
        const int index = static_cast<std::int16_t>(LOWORD(lParam));
        // The index is signed 16-bit, so 0xFFFF is -1 and selects the last item. In an empty list
        // the result is -1.
        current = static_cast<std::int16_t>(index < 0 || index >= Count() ? Count() - 1 : index);
        *result = current;
        Redraw();
        NotifyParent(CN_CHANGE, 1);
        return TRUE;
    }
    case kPickGetCurrent: *result = current; return TRUE;
    case kPickAddItem:
        *result = text ? AddItem(text) : FALSE;
        Redraw();
        return TRUE;
    case kPickDeleteIndex:
        *result = DeleteItem(static_cast<std::int16_t>(LOWORD(lParam)));
        if (*result)
            Redraw();
        return TRUE;
    case kPickSelectText: {
        int at = 0;
        *result = text && FindItem(text, &at);
        if (*result) {
            current = static_cast<std::int16_t>(at);
            Redraw();
            NotifyParent(CN_CHANGE, 1);
        }
        return TRUE;
    }
    case kPickDeleteText: {
        int at = 0;
        *result = text && FindItem(text, &at) && DeleteItem(at);
        if (*result)
            Redraw();
        return TRUE;
    }
    case kPickGetText: {
        if (Count() == 0) {
            *result = -1;
            return TRUE;
        }
        // A negative index asks for the current item, and one past the end is brought back to the
        // last.
        int index = static_cast<std::int16_t>(wParam);
        if (index < 0)
            index = current;
        if (index >= Count())
            index = Count() - 1;
        // Reached when current is -1: the only item was deleted and another added since, without a
        // selection.
        if (index < 0) {
            *result = -1;
            return TRUE;
        }
        // A null buffer is allowed and just asks for the index. At most 47 characters and the
        // terminator are copied.
        if (auto* buffer = reinterpret_cast<LPSTR>(lParam))
            lstrcpyn(buffer, Item(index), kPickTextBufferSize);
        *result = index;
        return TRUE;
    }
    case kPickDeleteAll: *result = DeleteAll(); return TRUE;
    case kPickFindText: {
        int at = 0;
        *result = text && FindItem(text, &at) ? at : -1;
        return TRUE;
    }
    case WM_COMMAND:
        // Only the ids of the menu the list offered: an id past the items changes nothing.
        if (wParam >= kPickMenuFirstId && wParam <= kPickMenuLastId &&
            static_cast<int>(wParam - kPickMenuFirstId) < Count()) {
            current = static_cast<std::int16_t>(wParam - kPickMenuFirstId);
            Redraw();
            NotifyParent(CN_CHANGE, 1);  // last: the dialog may destroy the list
        }
        return FALSE;
    default: return FALSE;
    }
}

void MyPickListCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    RECT client;
    GetClientRect(hwnd, &client);
    const int mid = client.bottom / 2;
    // Half the height of the box: a font height of 16 gives 13, so the box is 26 pixels high
    // around the middle line.
    const int k = ((controlMgr ? controlMgr->fontHeight : MyControlMgr::kPluginFontHeight) + 10) / 2;

    if (!clickerIcon)
        clickerIcon = LoadIcon(ControlResourceInstance(pickListClass, hwnd), "Clicker");
    if (clickerIcon)
        DrawIcon(dc, client.right - 16, mid - 8, clickerIcon);

    Selection font(dc, controlMgr ? controlMgr->GetControlFont() : 0);
    char label[64] = {};
    const int labelLength = GetWindowText(hwnd, label, sizeof label);
    // The -3 cancels the gap of 3 added below, so without a label the box starts at the left edge.
    const int labelWidth = labelLength > 0 ? LOWORD(TextExtent(dc, label, labelLength)) : -3;

    RECT box {static_cast<std::int16_t>(client.left + labelWidth + 3), static_cast<std::int16_t>(mid - k),
              static_cast<std::int16_t>(client.right - 18), static_cast<std::int16_t>(mid + k)};
    DrawBevel(dc, box, controlMgr ? controlMgr->GetWindowBrush() : 0);

    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT labelRect {client.left, static_cast<std::int16_t>(mid - k + 3), client.right,
                    static_cast<std::int16_t>(mid + k - 3)};
    DrawText(dc, label, labelLength, &labelRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    // Current can be -1, or 0 in an empty list; the box then stays blank.
    if (current >= 0 && current < Count()) {
        RECT itemRect {static_cast<std::int16_t>(box.left + 3), static_cast<std::int16_t>(box.top + 2),
                       static_cast<std::int16_t>(box.right - 3), static_cast<std::int16_t>(box.bottom - 2)};
        DrawText(dc, Item(current), -1, &itemRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    SetBkMode(dc, oldMode);
}
