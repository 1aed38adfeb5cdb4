// Helpers of the dialog-manager tests: templates built in code and a recording dialog procedure.
#pragma once

#include <windows.h>

#include "dialog/dlg_template.h"
#include "zt/dialog_driver.h"
#include "zt/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dlgtest {

using zt::dialog::DialogItem;
using zt::dialog::DialogTemplate;

inline DialogItem Item(const char* cls, const char* text, WORD id, DWORD style, int x, int y, int cx, int cy)
{
    DialogItem it;
    it.className = cls;
    it.text.present = true;
    it.text.text = text;
    it.id = id;
    it.style = style;
    it.x = static_cast<std::int16_t>(x);
    it.y = static_cast<std::int16_t>(y);
    it.cx = static_cast<std::int16_t>(cx);
    it.cy = static_cast<std::int16_t>(cy);
    return it;
}

constexpr DWORD kPopup = 0x90C800C0;  // popup, visible, caption, system menu, modal frame, font
constexpr DWORD kChildTab = 0x50010000;
constexpr DWORD kChild = 0x50000000;
constexpr DWORD kDefault = 0x50010001;
constexpr DWORD kEdit = 0x50810080;

// A dialog like the preset-name box: an edit, OK (default), Cancel, a label and "&Yes".
inline DialogTemplate NameBox(DWORD style = kPopup)
{
    DialogTemplate t;
    t.style = style;
    t.x = 26;
    t.y = 41;
    t.cx = 173;
    t.cy = 60;
    t.caption = "Save settings...";
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    t.items = {
        Item("STATIC", "&Name:", 65535, kChild, 9, 13, 25, 12),
        Item("EDIT", "", 1003, kEdit, 36, 12, 91, 12),
        Item("BUTTON", "OK", IDOK, kDefault, 135, 3, 36, 14),
        Item("BUTTON", "Cancel", IDCANCEL, kChildTab, 135, 21, 36, 14),
        Item("BUTTON", "&Yes", IDYES, kChildTab, 135, 39, 36, 14),
        Item("BUTTON", "Off", 50, kChildTab | WS_DISABLED, 90, 39, 36, 14),
    };
    return t;
}

// What a test dialog procedure saw.
struct Record {
    std::vector<std::pair<WORD, WORD>> commands;  // (id, notification)
    int enChanges = 0;
    LPARAM initParam = 0;
    HWND initFocusCandidate = 0;
    BOOL initAnswer = TRUE;
    bool endOnCommand = false;  // EndDialog(id) on IDOK, IDCANCEL, IDYES
    std::vector<WPARAM> sysCommands;
};

inline Record* g_record = nullptr;

inline BOOL CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Record* r = g_record;
    if (!r)
        return FALSE;
    switch (m) {
    case WM_INITDIALOG:
        r->initParam = l;
        r->initFocusCandidate = static_cast<HWND>(w);
        return r->initAnswer;
    case WM_COMMAND:
        r->commands.emplace_back(w, HIWORD(l));
        if (HIWORD(l) == EN_CHANGE)
            ++r->enChanges;
        if (r->endOnCommand && (w == IDOK || w == IDCANCEL || w == IDYES))
            EndDialog(h, w);
        return TRUE;
    case WM_SYSCOMMAND: r->sysCommands.push_back(w); return FALSE;
    default: return FALSE;
    }
}

inline HWND Create(const DialogTemplate& t, HWND owner = 0, LPARAM param = 0)
{
    std::vector<BYTE> bytes = zt::dialog::BuildDialogTemplate(t);
    return CreateDialogIndirectParam(0, bytes.data(), static_cast<DWORD>(bytes.size()), owner, RecordingProc,
                                     param);
}

inline int RunModal(const DialogTemplate& t, HWND owner = 0, LPARAM param = 0)
{
    std::vector<BYTE> bytes = zt::dialog::BuildDialogTemplate(t);
    return DialogBoxIndirectParam(0, bytes.data(), static_cast<DWORD>(bytes.size()), owner, RecordingProc,
                                  param);
}

// The loop of a modeless dialog's owner: take, offer to the dialog, translate, dispatch.
inline int Pump(HWND dialog)
{
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        ++n;
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return n;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZtTestResetWindows();
        ZtTestSetIdleHook(nullptr, nullptr);
        ZtTestClearMessageBoxLog();
        WarmUp();
        g_record = &record;
        objects_ = ZtGdiLiveObjectCount();
        dcs_ = ZtGdiLiveDCCount();
    }
    void TearDown() override
    {
        ZtTestSetIdleHook(nullptr, nullptr);
        ZtTestResetWindows();
        g_record = nullptr;
        // Dialogs, controls, menus and boxes give back every DC, font, brush and bitmap they made.
        EXPECT_EQ(ZtTestLiveWindowCount(), 0);
        EXPECT_EQ(ZtTestLiveDCCount(), 0);
        EXPECT_EQ(ZtGdiLiveObjectCount(), objects_);
        EXPECT_EQ(ZtGdiLiveDCCount(), dcs_);
    }
    Record record;
    int objects_ = 0, dcs_ = 0;

private:
    // The platform makes the menu font once and keeps it; it is made before the counts are taken.
    static void WarmUp()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        HWND dlg = Create(NameBox());
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 1, "One");
        TrackPopupMenu(menu, TPM_LEFTALIGN, 10, 10, 0, dlg, nullptr);
        DestroyMenu(menu);
        DestroyWindow(dlg);
        ZtTestResetWindows();
    }
};

}  // namespace dlgtest
