// The system message box: a modal dialog built from the caption, the text, an icon and the
// buttons of its type; logged for tests and answered by the test driver when it has an answer.
#include "dialog/dialog_internal.h"
#include "dialog/dlg_template.h"
#include "zt/dialog_driver.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace zt::dialog {
namespace {

// Builds a message box as an in-memory dialog template and runs it modally. MessageBox first takes
// a queued answer, then shows the box through ShowBox if there is a display or g_showHeadless is
// set, and otherwise answers with the default button. ButtonsOf is the one table that layout,
// default choice and command handling share, so a box type is changed there. Each call ends as a
// LogEntry, which the ZtTest functions read back, while the queue and the headless flag steer
// later calls.
struct LogEntry {
    std::string caption;
    std::string text;
    UINT type = 0;
    int answer = 0;
};

std::vector<LogEntry>& Log()
{
    static std::vector<LogEntry> log;
    return log;
}

bool g_showHeadless = false;

// Answers for coming boxes, oldest first. Each MessageBox call takes one and shows nothing; the id
// is returned as queued, without a check against the buttons of the box.
std::deque<int>& Answers()
{
    static std::deque<int> answers;
    return answers;
}

struct ButtonDef {
    int id;
    const char* text;
};

std::vector<ButtonDef> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// Turns the default-button bits into an index into ButtonsOf. MB_YESNO with MB_DEFBUTTON2 gives
// 0x100 >> 8 = 1, so No. An index past the last button, such as MB_DEFBUTTON3 on a two-button box,
// falls back to the first.
int DefaultOf(UINT type)
{
    std::vector<ButtonDef> b = ButtonsOf(type);
    std::size_t index = (type & MB_DEFMASK) >> 8;
    if (index >= b.size())
        index = 0;
    return b[index].id;
}

// 0 means no icon; ShowBox then leaves out the icon item and starts the text at the left margin.
WORD IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    case MB_ICONASTERISK: return 32516;
    default: return 0;
    }
}

// Pixels to dialog units, rounded up so that what was measured fits.
std::int16_t PxToDluX(int px)
{
    // Takes 6 pixels for 4 horizontal units: 61 pixels give (244 + 5) / 6 = 41 units, where plain
    // division would lose the last pixel.
    return static_cast<std::int16_t>((px * 4 + 5) / 6);
}
std::int16_t PxToDluY(int px)
{
    return static_cast<std::int16_t>((px * 8 + 12) / 13);
}

constexpr int kTextId = 0xFFFF;
constexpr const char* kFace = "MS Sans Serif";

struct BoxParams {
    UINT type;
};

BOOL CALLBACK BoxProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_INITDIALOG: {
        auto* p = reinterpret_cast<BoxParams*>(l);
        int def = DefaultOf(p->type);
        // Only WM_INITDIALOG carries the BoxParams pointer, so the type is kept in the window for
        // WM_COMMAND to look up the buttons again.
        SetWindowLong(h, DWL_USER, static_cast<LONG>(p->type));
        SendMessage(h, DM_SETDEFID, static_cast<WPARAM>(def), 0);
        RECT r;
        GetWindowRect(h, &r);
        int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
        SetWindowPos(h, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (HWND btn = GetDlgItem(h, def))
            DialogSetFocus(h, btn);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus to the first tab stop instead of the default button.
        return FALSE;
    }
    case WM_COMMAND: {
        UINT type = static_cast<UINT>(GetWindowLong(h, DWL_USER));
        int id = w;
        bool has = false;
        // Only ids of the box's own buttons end it. Escape in a Yes/No or Abort/Retry/Ignore box
        // arrives as IDCANCEL, matches nothing and leaves the box open.
        for (const ButtonDef& b : ButtonsOf(type))
            has = has || b.id == id;
        // Escape or closing: Cancel where the box has it; a box with OK alone answers OK.
        if (!has && id == IDCANCEL && (type & MB_TYPEMASK) == MB_OK) {
            id = IDOK;
            has = true;
        }
        if (has)
            EndDialog(h, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

int ShowBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    // Measure the text with the box's font.
    HDC dc = GetDC(0);
    HFONT font = CreateFont(-PointsToPixels(8), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kFace);
    HGDIOBJ old = SelectObject(dc, font);
    RECT tr;
    // DT_CALCRECT wraps at this 360 pixel width and draws nothing; it only changes the rectangle
    // to the size the text needs.
    SetRect(&tr, 0, 0, 360, 0);
    DrawText(dc, text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(0, dc);

    const int margin = 12, iconSize = 32, btnW = 60, btnH = 22, gap = 8;
    WORD icon = IconOf(type);
    int textX = icon ? margin + iconSize + margin : margin;
    int textW = std::max<int>(tr.right - tr.left, 1) + 2;
    int textH = std::max<int>(tr.bottom - tr.top, 1);
    int topH = std::max(textH, icon ? iconSize : 0);
    std::vector<ButtonDef> buttons = ButtonsOf(type);
    int n = static_cast<int>(buttons.size());
    // Three buttons take 3 * 60 + 2 * 8 = 196 pixels. With both margins that is 220, the least
    // width of such a box; one button needs only 84 and gets the 160 minimum.
    int buttonsW = n * btnW + (n - 1) * gap;
    int width = std::max({textX + textW + margin, buttonsW + 2 * margin, 160});
    // A one-line text beside an icon gives 12 + 32 + 12 + 22 + 12 = 90 pixels, because topH is the
    // taller of icon and text.
    int height = margin + topH + margin + btnH + margin;

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = PxToDluX(width);
    t.cy = PxToDluY(height);
    t.caption = caption;
    t.pointSize = 8;
    t.faceName = kFace;
    if (icon) {
        DialogItem it;
        it.className = "STATIC";
        it.style = WS_CHILD | WS_VISIBLE | SS_ICON;
        it.id = 0xFFFF;
        it.x = PxToDluX(margin);
        it.y = PxToDluY(margin);
        it.text.present = true;
        it.text.isId = true;
        it.text.id = icon;
        t.items.push_back(it);
    }
    DialogItem label;
    label.className = "STATIC";
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.id = kTextId;
    label.x = PxToDluX(textX);
    // Centres a text shorter than the icon beside it; a taller text makes topH equal textH and
    // starts at the margin.
    label.y = PxToDluY(margin + (topH - textH) / 2);
    label.cx = PxToDluX(textW);
    label.cy = PxToDluY(textH);
    label.text.present = true;
    label.text.text = text;
    t.items.push_back(label);
    int bx = (width - buttonsW) / 2, by = margin + topH + margin;
    // Only the first button starts a group, so the arrow keys move among all the buttons as one
    // group.
    bool first = true;
    for (const ButtonDef& b : buttons) {
        DialogItem it;
        it.className = "BUTTON";
        it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
            (b.id == DefaultOf(type) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (first ? WS_GROUP : 0);
        it.id = static_cast<WORD>(b.id);
        it.x = PxToDluX(bx);
        it.y = PxToDluY(by);
        it.cx = PxToDluX(btnW);
        it.cy = PxToDluY(btnH);
        it.text.present = true;
        it.text.text = b.text;
        t.items.push_back(it);
        bx += btnW + gap;
        first = false;
    }
    // The template bytes and params are locals that BoxProc and the dialog use; this works because
    // the call returns only after the box has ended.
    std::vector<BYTE> bytes = BuildDialogTemplate(t);
    BoxParams params {type};
    return DialogBoxIndirectParam(0, bytes.data(), static_cast<DWORD>(bytes.size()), owner, BoxProc,
                                  reinterpret_cast<LPARAM>(&params));
}

}  // namespace
}  // namespace zt::dialog

using namespace zt::dialog;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    EnsureDialogLayer();
    std::string t = text ? text : "";
    // The original shows "Error" for a missing caption.
    std::string c = caption ? caption : "Error";
    int answer;
    if (!Answers().empty()) {
        answer = Answers().front();
        Answers().pop_front();
    } else if (HaveDisplay() || g_showHeadless) {
        // An owner handle that is no longer a window is replaced by 0, so the box still opens,
        // without an owner.
        answer = ShowBox(owner && IsWindow(owner) ? owner : 0, t, c, type);
        // The buttons have positive ids, so a negative result is a failed dialog and not an
        // answer; the default button stands in for it.
        if (answer < 0)
            answer = DefaultOf(type);
    } else {
        answer = DefaultOf(type);
    }
    if (!HaveDisplay())
        std::fprintf(stderr, "MessageBox \"%s\": %s\n", c.c_str(), t.c_str());
    // Logged after the answer is known, so a box that is still open is not yet in the count.
    Log().push_back(LogEntry {c, t, type, answer});
    return answer;
}

int ZtTestMessageBoxCount()
{
    return static_cast<int>(Log().size());
}

BOOL ZtTestMessageBoxEntry(int index, LPSTR caption, int captionSize, LPSTR text, int textSize, UINT* type,
                           int* answer)
{
    if (index < 0 || index >= static_cast<int>(Log().size()))
        return FALSE;
    const LogEntry& e = Log()[static_cast<std::size_t>(index)];
    auto copy = [](const std::string& s, LPSTR out, int size) {
        if (!out || size <= 0)
            return;
        // Cuts to the buffer and leaves room for the ending zero: "Error" into 4 bytes becomes
        // "Err". A null or empty buffer is skipped, so callers can ask for single fields.
        std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(size - 1));
        s.copy(out, n);
        out[n] = 0;
    };
    copy(e.caption, caption, captionSize);
    copy(e.text, text, textSize);
    if (type)
        *type = e.type;
    if (answer)
        *answer = e.answer;
    return TRUE;
}

// Resets everything a test can set here: the log, unused answers and the headless switch.
void ZtTestClearMessageBoxLog()
{
    Log().clear();
    Answers().clear();
    g_showHeadless = false;
}

void ZtTestQueueMessageBoxAnswer(int id)
{
    Answers().push_back(id);
}
void ZtTestShowMessageBoxes(BOOL show)
{
    g_showHeadless = show != 0;
}
