// The EDIT control inside a dialog: typing, editing keys, limit and EN_CHANGE.
#include "dialog_test_util.h"

using namespace dlgtest;

namespace {

// Reads at most 255 characters; longer text would come back cut. The zeroed buffer keeps the
// result a valid string even if nothing is written to it.
std::string Text(HWND dialog, int id)
{
    char buf[256] = {};
    GetDlgItemText(dialog, id, buf, sizeof buf);
    return buf;
}

}  // namespace

TEST_F(DialogTest, TypingEditingKeysAndEnChange)
{
    HWND dlg = Create(NameBox());
    // The label has no WS_TABSTOP, so the edit is the first tab stop and gets the focus when the
    // procedure answers TRUE to WM_INITDIALOG. The typing below depends on it.
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 1003));
    ZtTestType("12a");
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1003), "12a");
    // One EN_CHANGE for each character, not one for the whole run.
    EXPECT_EQ(record.enChanges, 3);
    // Starts as TRUE so that the check proves the call cleared it: "12a" is not a number.
    BOOL ok = TRUE;
    GetDlgItemInt(dlg, 1003, &ok, TRUE);
    EXPECT_FALSE(ok);

    ZtTestKey(VK_BACK);
    Pump(dlg);
    EXPECT_EQ(GetDlgItemInt(dlg, 1003, &ok, TRUE), 12u);
    EXPECT_TRUE(ok);
    // Home and Delete turn "12" into "2", then End and the 5 make it "25". The keys are queued
    // together and handled in that order by Pump.
    ZtTestKey(VK_HOME);
    ZtTestKey(VK_DELETE);
    ZtTestKey(VK_END);
    ZtTestType("5");
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1003), "25");
    // Shift+Left selects the last character; typing replaces it.
    ZtTestKeyDown(VK_SHIFT);
    ZtTestKey(VK_LEFT);
    ZtTestKeyUp(VK_SHIFT);
    ZtTestType("9");
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1003), "29");
    // Keys that move the caret change nothing and notify nothing.
    int changes = record.enChanges;
    ZtTestKey(VK_LEFT);
    ZtTestKey(VK_HOME);
    Pump(dlg);
    EXPECT_EQ(record.enChanges, changes);
}

TEST_F(DialogTest, ProgrammaticTextSendsEnChangeAtOnce)
{
    HWND dlg = Create(NameBox());
    // Counted from here, so notifications sent while the dialog was being created do not matter.
    int before = record.enChanges;
    SetDlgItemInt(dlg, 1003, static_cast<UINT>(-90), TRUE);
    // Synchronous: the notification arrived before SetDlgItemInt returned.
    EXPECT_EQ(record.enChanges, before + 1);
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back(), (std::pair<WORD, WORD> {1003, EN_CHANGE}));
    EXPECT_EQ(Text(dlg, 1003), "-90");
    BOOL ok = FALSE;
    // The cast looks at the low 16 bits only: 0xFFA6 becomes -90.
    EXPECT_EQ(static_cast<std::int16_t>(GetDlgItemInt(dlg, 1003, &ok, TRUE)), -90);
    EXPECT_TRUE(ok);
    // Read as unsigned, the minus sign makes the same text invalid.
    GetDlgItemInt(dlg, 1003, &ok, FALSE);
    EXPECT_FALSE(ok);
    SetDlgItemInt(dlg, 1003, 65535, FALSE);
    EXPECT_EQ(GetDlgItemInt(dlg, 1003, &ok, FALSE), 65535u);
    EXPECT_TRUE(ok);
    // The same text again still notifies: a slider and its edit box rely on it.
    SetDlgItemText(dlg, 1003, "65535");
    SetWindowText(GetDlgItem(dlg, 1003), "65535");
    // Two calls of SetDlgItemInt, one of SetDlgItemText and one of SetWindowText make four, all
    // without a Pump in between.
    EXPECT_EQ(record.enChanges, before + 4);
}

TEST_F(DialogTest, LimitTextRefusesWhatDoesNotFitButNotProgrammaticText)
{
    HWND dlg = Create(NameBox());
    SendDlgItemMessage(dlg, 1003, EM_LIMITTEXT, 3, 0);
    ZtTestType("abcdef");
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1003), "abc");
    int changes = record.enChanges;
    // Only a, b and c count; the refused d, e and f changed nothing and sent no EN_CHANGE.
    EXPECT_EQ(changes, 3);
    // Selecting everything makes room again.
    SendDlgItemMessage(dlg, 1003, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    // The 16-bit form of EM_SETSEL packs start and end into lParam. The end 0xFFFF means the end
    // of the text and is reported back as the real length, 3.
    EXPECT_EQ(SendDlgItemMessage(dlg, 1003, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    ZtTestType("xy");
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1003), "xy");
    SetDlgItemText(dlg, 1003, "longer than three");
    EXPECT_EQ(Text(dlg, 1003), "longer than three");
    // GetDlgItemText cuts to the buffer.
    char small[5];
    // Five bytes hold four characters and the terminator; the return value leaves the terminator
    // out.
    EXPECT_EQ(GetDlgItemText(dlg, 1003, small, sizeof small), 4);
    EXPECT_STREQ(small, "long");
}

TEST_F(DialogTest, TabIntoAnEditSelectsItsText)
{
    HWND dlg = Create(NameBox());
    SetDlgItemText(dlg, 1003, "Preset");
    // Tab leaves the edit for OK, the next tab stop, and Shift+Tab comes back. The return by
    // keyboard is what selects the text.
    ZtTestKey(VK_TAB);
    Pump(dlg);
    ZtTestKeyDown(VK_SHIFT);
    ZtTestKey(VK_TAB);
    ZtTestKeyUp(VK_SHIFT);
    Pump(dlg);
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 1003));
    // "Preset" has six characters, so the selection runs from 0 to 6 and the next key replaces all
    // of it.
    EXPECT_EQ(SendDlgItemMessage(dlg, 1003, EM_GETSEL, 0, 0), MAKELONG(0, 6));
    ZtTestType("N");
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1003), "N");
}

TEST_F(DialogTest, ReadOnlyAndUpperCaseStyles)
{
    DialogTemplate t = NameBox();
    t.items.push_back(Item("EDIT", "fixed", 1004, kEdit | ES_READONLY, 36, 30, 91, 12));
    t.items.push_back(Item("EDIT", "", 1005, kEdit | ES_UPPERCASE, 36, 45, 91, 12));
    HWND dlg = Create(t);
    // The focus is set directly, since these two edits come after the buttons in the tab order.
    SetFocus(GetDlgItem(dlg, 1004));
    ZtTestType("zz");
    ZtTestKey(VK_BACK);
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1004), "fixed");
    SetFocus(GetDlgItem(dlg, 1005));
    ZtTestType("abc");
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 1005), "ABC");
}

TEST_F(DialogTest, WithoutAutoScrollTheTextMustFitTheBox)
{
    DialogTemplate t = NameBox();
    // 20 dialog units wide: a few characters fit.
    t.items.push_back(Item("EDIT", "", 1006, (kEdit & ~ES_AUTOHSCROLL), 36, 30, 20, 12));
    t.items.push_back(Item("EDIT", "", 1007, kEdit, 36, 45, 20, 12));
    HWND dlg = Create(t);
    const std::string longText = "0123456789012345678901234567890123456789";
    for (int id : {1006, 1007}) {
        SetFocus(GetDlgItem(dlg, id));
        // Emptied for each control, so that EN_MAXTEXT is counted for this run of typing alone.
        record.commands.clear();
        ZtTestType(longText.c_str());
        Pump(dlg);
        std::string got = Text(dlg, id);
        int maxTexts = 0;
        for (auto& c : record.commands)
            maxTexts += c.first == id && c.second == EN_MAXTEXT;
        if (id == 1006) {
            // What does not fit is refused, with EN_MAXTEXT.
            EXPECT_LT(got.size(), longText.size());
            EXPECT_GT(got.size(), 0u);
            // What was kept must be the beginning of what was typed: once the box is full, no
            // later character slips in.
            EXPECT_EQ(got, longText.substr(0, got.size()));
            EXPECT_GT(maxTexts, 0);
        } else {
            // ES_AUTOHSCROLL scrolls instead: everything typed is kept.
            EXPECT_EQ(got, longText);
            EXPECT_EQ(maxTexts, 0);
        }
    }
}

TEST_F(DialogTest, TheMouseSetsTheCaretAndDragsASelection)
{
    HWND dlg = Create(NameBox());
    HWND edit = GetDlgItem(dlg, 1003);
    SetDlgItemText(dlg, 1003, "abcdefgh");
    // Creation gave the edit the focus; moving it to OK lets the check below prove that the click
    // brought it back.
    SetFocus(GetDlgItem(dlg, IDOK));
    RECT rc;
    GetClientRect(edit, &rc);
    int mid = rc.bottom / 2;
    // A click far right puts the caret at the end and takes the focus.
    ZtTestClickWindow(edit, rc.right - 2, mid, ZT_BUTTON_LEFT);
    Pump(dlg);
    EXPECT_EQ(GetFocus(), edit);
    // Start and end both at 8, the length of the text: a caret with nothing selected.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(8, 8));
    // Dragging from the left edge to the far right selects everything.
    POINT a {1, mid}, b {rc.right - 2, mid};
    // ZtTestDrag takes screen positions, while ZtTestClickWindow above took positions inside the
    // window.
    ClientToScreen(edit, &a);
    ClientToScreen(edit, &b);
    ZtTestDrag(a.x, a.y, b.x, b.y, 4, ZT_BUTTON_LEFT);
    Pump(dlg);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 8));
    ZtTestType("z");
    Pump(dlg);
    char text[16];
    GetDlgItemText(dlg, 1003, text, sizeof text);
    EXPECT_STREQ(text, "z");
}
