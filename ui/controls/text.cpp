/*
 * Draws static text in two forms that differ in where the text lives: the single line leaves it
 * with the window and reads it back at each paint, while the wrapped text keeps its own buffer and
 * answers the text messages from it. Both decode their template in Create and write the result
 * back with SetWindowText. The creating flag stays set until that is done, so those calls pass by
 * the controls' own handling of text messages.
 */
#include "ui/controls/text.h"

#include "ui/controls/control_mgr.h"
#include "ui/controls/gdi_holders.h"
#include "ui/controls/resource_loading.h"

#include <cstdlib>
#include <cstring>
#include <new>

MyTextClass* textClass = nullptr;
MyMTextClass* mTextClass = nullptr;

BOOL MyTextClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH), ControlFactoryFor<MyTextCtl>);
}

BOOL MyMTextClass::RegisterWindowClass()
{
    return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH), ControlFactoryFor<MyMTextCtl>);
}

namespace {
void FillLightGrey(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetStockObject(LTGRAY_BRUSH));
}
}  // namespace

BOOL MyTextCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    rightAligned = 0;
    char text[kTemplateLength + 1] = {};
    GetWindowText(hwnd, text, sizeof text);
    // "1,Volume" gives the halo flag "1" and leaves "Volume" as the window text. The label's 64
    // bytes fit the 256 of text.
    if (std::strchr(text, ',')) {
        char halo[kTokenSize], label[kTokenSize];
        LPCSTR rest = NextToken(text, ',', halo, sizeof halo);
        NextToken(rest, ',', label, sizeof label);
        outlined = halo[0] == '1' ? 1 : 0;
        lstrcpy(text, label);
        SetWindowText(hwnd, text);
    }
    // Tested after the split, so "0,*Name" is right-aligned too and shows "Name".
    if (text[0] == '*') {
        rightAligned = 1;
        SetWindowText(hwnd, text + 1);
    }
    creating = 0;
    return TRUE;
}

LRESULT MyTextCtl::EraseBackground(HDC dc)
{
    // Filling would wipe out what the halo text is meant to lie on. During creation the template
    // may not have been read yet, so nothing is filled then either.
    if (outlined || creating)
        return 0;
    FillLightGrey(hwnd, dc);
    return 1;
}

void MyTextCtl::Paint(const PAINTSTRUCT* paint)
{
    HFONT font = controlMgr ? controlMgr->GetControlFont() : 0;
    // Without a manager the font is 0 as well, so past this point controlMgr can be used for
    // fontHeight.
    if (!font)
        return;
    HDC dc = paint->hdc;
    Selection selected(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    char text[kLineLength + 1] = {};
    GetWindowText(hwnd, text, sizeof text);
    RECT client;
    GetClientRect(hwnd, &client);
    if (outlined) {
        // Centres by hand: a client height of 20 and a font height of 12 give y = 10 - 6 = 4.
        DrawOutlinedText(dc, client.left, client.bottom / 2 - controlMgr->fontHeight / 2, text,
                         RGB(255, 255, 255), RGB(0, 0, 0));
    } else {
        DrawText(dc, text, -1, &client, DT_SINGLELINE | DT_VCENTER | (rightAligned ? DT_RIGHT : 0));
    }
    SetBkMode(dc, oldMode);
}

BOOL MyTextCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The new text is not stored yet, but the invalidated area is painted later, when it is. FALSE
    // leaves the storing to the window.
    if (message == WM_SETTEXT && !creating)
        InvalidateRect(hwnd, nullptr, TRUE);
    return FALSE;
}

// Allocates on first need and keeps an existing buffer with its text. False means memory ran out.
bool MyMTextCtl::MakeBuffer()
{
    if (!buffer) {
        buffer.reset(new (std::nothrow) char[kMTextLength + 1]);
        if (buffer)
            buffer[0] = '\0';
    }
    return buffer != nullptr;
}

BOOL MyMTextCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    enabled = 1;
    centred = 1;
    if (!MakeBuffer())
        return FALSE;
    char* text = buffer.get();
    // Relies on creating being set: otherwise WM_GETTEXT would be answered from the still empty
    // buffer.
    GetWindowText(hwnd, text, kMTextLength + 1);
    if (text[0] == '*') {
        centred = 0;
        // The ranges overlap, hence memmove. The length still counts the star, so the closing zero
        // moves along: "*Hi" moves three bytes.
        std::memmove(text, text + 1, std::strlen(text));
    }
    if (text[0] == '~') {
        // The number is read out before the loaded string overwrites the same buffer.
        const auto id = static_cast<UINT>(std::strtoul(text + 1, nullptr, 10));
        LoadControlString(ControlResourceInstance(mTextClass, hwnd), id, text, kMTextLength + 1);
    }
    SetWindowText(hwnd, text);
    creating = 0;
    return TRUE;
}

LRESULT MyMTextCtl::EraseBackground(HDC dc)
{
    FillLightGrey(hwnd, dc);
    return 1;
}

void MyMTextCtl::Paint(const PAINTSTRUCT* paint)
{
    HFONT font = controlMgr ? controlMgr->GetControlFont() : 0;
    if (!buffer || !font)
        return;
    HDC dc = paint->hdc;
    Selection selected(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT client;
    GetClientRect(hwnd, &client);
    DrawText(dc, buffer.get(), -1, &client, DT_WORDBREAK | DT_VCENTER | (centred ? DT_CENTER : 0));
    SetBkMode(dc, oldMode);
}

BOOL MyMTextCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (creating)
        return FALSE;
    if (message == WM_SETTEXT) {
        if (!MakeBuffer())
            return FALSE;
        auto text = reinterpret_cast<LPCSTR>(lParam);
        // A null text counts as empty, and a longer one is cut to 299 characters.
        lstrcpyn(buffer.get(), text ? text : "", kMTextLength + 1);
        InvalidateRect(hwnd, nullptr, TRUE);
        // Paints at once, so the new text shows even if the caller stays busy and does not return
        // to its message loop.
        UpdateWindow(hwnd);
        *result = 1;
        return TRUE;
    }
    if (message == WM_GETTEXT && buffer) {
        auto out = reinterpret_cast<LPSTR>(lParam);
        if (wParam == 0 || !out) {
            *result = 0;
            return TRUE;
        }
        // wParam counts the closing zero: with 5, "Volume" is copied as "Volu" and the answer is
        // 4.
        lstrcpyn(out, buffer.get(), wParam);
        *result = lstrlen(out);
        return TRUE;
    }
    return FALSE;
}
