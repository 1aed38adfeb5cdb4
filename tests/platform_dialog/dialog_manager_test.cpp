// The dialog manager driven through the test driver: creation from templates, keyboard
// navigation, the default button, Esc, mnemonics, modal runs and modeless pumping.
#include "dialog_test_util.h"

#include "zt/dialog_driver.h"

using namespace dlgtest;

namespace {

// For windows whose behaviour doesn't matter to a test: the owner and the custom control classes.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProc(h, m, w, l);
}

HWND MakeOwner(int x = 100, int y = 50)
{
    // The class outlives a single test, and registering the same name twice fails, so it is
    // registered once per process.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "DlgTestOwner";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        registered = true;
    }
    return CreateWindow("DlgTestOwner", "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, x, y, 500, 400, 0,
                        0, 0, nullptr);
}

// GetWindowRect answers in screen coordinates; mapping both corners into the dialog's client area
// makes the result independent of where the dialog stands.
RECT ChildRect(HWND dialog, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(0, dialog, p, 2);
    RECT out;
    SetRect(&out, p[0].x, p[0].y, p[1].x, p[1].y);
    return out;
}

void TypeKey(UINT vk)
{
    ZtTestKey(vk);
}

// Queues press, key and release in that order, so the modifier counts as down only for this one
// key.
void WithKeyHeld(UINT held, UINT vk)
{
    ZtTestKeyDown(held);
    ZtTestKey(vk);
    ZtTestKeyUp(held);
}

std::string Text(HWND dialog, int id)
{
    char buf[256] = {};
    GetDlgItemText(dialog, id, buf, sizeof buf);
    return buf;
}

}  // namespace

TEST_F(DialogTest, CreatesControlsFromTheTemplateInDialogUnits)
{
    HWND owner = MakeOwner();
    HWND dlg = Create(NameBox(), owner, 1234);
    ASSERT_NE(dlg, 0);
    EXPECT_TRUE(IsWindowVisible(dlg));
    char caption[64] = {};
    GetWindowText(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "Save settings...");

    // The popup's client area sits at the template position from the owner's client origin.
    POINT ownerOrigin {0, 0}, dlgOrigin {0, 0};
    // Client origins are compared on screen, which leaves the width of captions and borders out of
    // the numbers.
    ClientToScreen(owner, &ownerOrigin);
    ClientToScreen(dlg, &dlgOrigin);
    EXPECT_EQ(dlgOrigin.x - ownerOrigin.x, 39);  // 26 * 6 / 4
    EXPECT_EQ(dlgOrigin.y - ownerOrigin.y, 67);  // 41 * 13 / 8, rounded
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 260);  // 173 * 6 / 4, rounded
    EXPECT_EQ(client.bottom, 98);  // 60 * 13 / 8, rounded

    HWND edit = GetDlgItem(dlg, 1003);
    ASSERT_NE(edit, 0);
    RECT er = ChildRect(dlg, edit);
    EXPECT_EQ(er.left, 54);
    EXPECT_EQ(er.top, 20);
    EXPECT_EQ(er.right - er.left, 137);
    EXPECT_EQ(er.bottom - er.top, 20);
    EXPECT_EQ(GetDlgCtrlID(edit), 1003);

    // 65535 is -1 in a 16-bit ID. It has to come back as 65535 and not sign-extended, or the
    // lookup and the ID would disagree.
    HWND label = GetDlgItem(dlg, 65535);
    ASSERT_NE(label, 0);
    EXPECT_EQ(GetDlgCtrlID(label), 65535);
    EXPECT_EQ(Text(dlg, 65535), "&Name:");

    // WM_INITDIALOG: the creation parameter, the first tab stop, and the focus it asked for.
    EXPECT_EQ(record.initParam, 1234);
    EXPECT_EQ(record.initFocusCandidate, edit);
    EXPECT_EQ(GetFocus(), edit);
    HFONT font = static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
    EXPECT_NE(font, 0);
    // The dialog hands its own font to its controls, so both answer with the same handle.
    EXPECT_EQ(SendMessage(edit, WM_GETFONT, 0, 0), font);
    // The low word of the answer is the button's ID; the high word only flags that there is one.
    EXPECT_EQ(LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)), IDOK);
}

// FALSE from WM_INITDIALOG tells the dialog manager not to set the focus itself. The test accepts
// no focus, the dialog or one of its children, but nothing outside.
TEST_F(DialogTest, InitDialogAnsweringFalseKeepsTheFocusItSet)
{
    record.initAnswer = FALSE;
    HWND dlg = Create(NameBox());
    ASSERT_NE(dlg, 0);
    HWND f = GetFocus();
    // Nothing was asked for, so the dialog's activation puts the focus on its first tab stop
    // at most; it never stays on a control outside the dialog.
    EXPECT_TRUE(f == 0 || f == dlg || IsChild(dlg, f));
}

TEST_F(DialogTest, RefusesBadTemplatesWithoutLeavingWindows)
{
    HWND owner = MakeOwner();
    // Counted after the owner exists, so at the end any difference is a window left behind by a
    // failed creation.
    int before = ZtTestLiveWindowCount();
    DialogTemplate unknown = NameBox();
    // The unknown class comes last, so the controls before it may already exist when creation
    // fails and have to be destroyed again.
    unknown.items.push_back(Item("NoSuchClass", "", 77, kChild, 0, 0, 10, 10));
    EXPECT_EQ(Create(unknown, owner), 0);
    // The modal calls report failure as -1, because 0 could be a result given to EndDialog; the
    // modeless ones return a null handle.
    EXPECT_EQ(RunModal(unknown, owner), -1);
    // A modal run that fails must not leave its owner disabled.
    EXPECT_TRUE(IsWindowEnabled(owner));

    std::vector<BYTE> bytes = zt::dialog::BuildDialogTemplate(NameBox());
    // The size says 30 bytes, which cuts the template short; the reader has to stop there and
    // refuse it.
    EXPECT_EQ(CreateDialogIndirectParam(0, bytes.data(), 30, owner, RecordingProc, 0), 0);
    EXPECT_EQ(CreateDialogParam(0, "NoSuchTemplate", owner, RecordingProc, 0), 0);
    EXPECT_EQ(DialogBoxParam(0, "NoSuchTemplate", owner, RecordingProc, 0), -1);
    EXPECT_EQ(ZtTestLiveWindowCount(), before);
}

TEST_F(DialogTest, CustomClassesMatchWithoutRegardToCaseAndGlobalOnesServeEveryModule)
{
    // The dialogs here belong to module 0; a control library of another module registers its
    // classes as global so that the templates of every module find them.
    constexpr HINSTANCE kLibrary = 0x0077;
    // The first class belongs to the dialogs' own module, the second to another module but global,
    // the third to another module and private, so only the third dialog fails to open.
    const struct {
        const char* registered;
        HINSTANCE module;
        UINT style;
        const char* inTemplate;
        bool opens;
    } cases[] = {
        {"DlgTestCustom", 0, 0, "DLGTESTCUSTOM", true},
        {"DlgTestShared", kLibrary, CS_GLOBALCLASS, "dlgtestshared", true},
        {"DlgTestPrivate", kLibrary, 0, "DlgTestPrivate", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.registered);
        WNDCLASS wc {};
        wc.style = c.style;
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = c.module;
        wc.lpszClassName = c.registered;
        ASSERT_NE(RegisterClass(&wc), 0);
        DialogTemplate t = NameBox();
        t.items.push_back(Item(c.inTemplate, "BlueTex", 65535, kChildTab, 305, 162, 40, 20));
        int before = ZtTestLiveWindowCount();
        HWND dlg = Create(t);
        if (!c.opens) {
            EXPECT_EQ(dlg, 0);
            EXPECT_EQ(ZtTestLiveWindowCount(), before);
        } else {
            ASSERT_NE(dlg, 0);
            // The new item shares ID 65535 with the label, and GetDlgItem would find the label
            // first. It is reached instead as the sibling after control 50.
            HWND custom = GetWindow(GetDlgItem(dlg, 50), GW_HWNDNEXT);
            ASSERT_NE(custom, 0);
            char cls[64] = {};
            GetClassName(custom, cls, sizeof cls);
            // The window reports the name as registered, not as the template spells it.
            EXPECT_STREQ(cls, c.registered);
            // The window goes first, since a class can't be unregistered while a window of it
            // exists.
            DestroyWindow(dlg);
        }
        EXPECT_TRUE(UnregisterClass(c.registered, c.module));
    }
}

TEST_F(DialogTest, TabAndShiftTabWalkTheEnabledTabStops)
{
    HWND dlg = Create(NameBox());
    ASSERT_NE(dlg, 0);
    // The lists below count from the edit, so a different start would make every step wrong.
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 1003));
    // The label has no tab stop and "Off" is disabled: both are skipped, the walk wraps.
    const int forward[] = {IDOK, IDCANCEL, IDYES, 1003, IDOK};
    for (int id : forward) {
        TypeKey(VK_TAB);
        Pump(dlg);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, id)) << "expected " << id;
    }
    // The forward walk ended on OK. Going back reaches the edit, then wraps to Yes and on to
    // Cancel.
    const int backward[] = {1003, IDYES, IDCANCEL};
    for (int id : backward) {
        WithKeyHeld(VK_SHIFT, VK_TAB);
        Pump(dlg);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, id)) << "expected " << id;
    }
    // Moving the focus may send other notifications, but the last one must not be a click.
    EXPECT_TRUE(record.commands.empty() || record.commands.back().second != BN_CLICKED);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscCancels)
{
    struct Case {
        const char* name;
        int tabs;  // Tab presses from the edit before the key
        UINT key;
        WORD expectedId;
    };
    const Case cases[] = {
        {"Enter in the edit: the default button", 0, VK_RETURN, IDOK},
        {"Enter on Cancel: the focused push button", 2, VK_RETURN, IDCANCEL},
        {"Enter on Yes", 3, VK_RETURN, IDYES},
        {"Esc anywhere", 0, VK_ESCAPE, IDCANCEL},
        {"Esc on OK", 1, VK_ESCAPE, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtTestResetWindows();
        // Without a fresh record the commands of the case before could satisfy the checks of this
        // one.
        record = Record {};
        HWND dlg = Create(NameBox());
        ASSERT_NE(dlg, 0);
        // The keys are only queued here; Pump handles them in order. Two tabs go from the edit to
        // OK and then to Cancel.
        for (int i = 0; i < c.tabs; ++i)
            TypeKey(VK_TAB);
        TypeKey(c.key);
        Pump(dlg);
        ASSERT_FALSE(record.commands.empty());
        EXPECT_EQ(record.commands.back().first, c.expectedId);
        EXPECT_EQ(record.commands.back().second, BN_CLICKED);
    }
}

TEST_F(DialogTest, TheDefaultButtonLookFollowsTheFocus)
{
    HWND dlg = Create(NameBox());
    HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
    // The low four bits of a button's style hold its type, so they are compared as a value and not
    // tested as a flag.
    auto isDefault = [](HWND b) { return (GetWindowLong(b, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; };
    EXPECT_TRUE(isDefault(ok));
    TypeKey(VK_TAB);
    TypeKey(VK_TAB);  // to Cancel
    Pump(dlg);
    EXPECT_TRUE(isDefault(cancel));
    EXPECT_FALSE(isDefault(ok));
    WithKeyHeld(VK_SHIFT, VK_TAB);
    WithKeyHeld(VK_SHIFT, VK_TAB);  // back to the edit
    Pump(dlg);
    // The edit isn't a push button, so the default look returns to the button that holds the
    // default ID.
    EXPECT_TRUE(isDefault(ok));
    EXPECT_FALSE(isDefault(cancel));
    // DM_SETDEFID moves the default to another button.
    SendMessage(dlg, DM_SETDEFID, IDYES, 0);
    // The focus is still in the edit, so Enter goes to the dialog's default, now Yes, and not to a
    // focused button.
    TypeKey(VK_RETURN);
    Pump(dlg);
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back().first, IDYES);
}

TEST_F(DialogTest, CloseCountsAsCancel)
{
    HWND dlg = Create(NameBox());
    // SendMessage returns after the dialog has handled the message, so no pump is needed before
    // the check.
    SendMessage(dlg, WM_CLOSE, 0, 0);
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back().first, IDCANCEL);
}

TEST_F(DialogTest, MnemonicsClickButtonsAndLabelsMoveTheFocus)
{
    HWND dlg = Create(NameBox());
    // From the edit, Alt+Y clicks "&Yes".
    ZtTestKeyDown(VK_MENU);
    // The virtual key of a letter is its upper-case character code.
    TypeKey('Y');
    ZtTestKeyUp(VK_MENU);
    Pump(dlg);
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back().first, IDYES);
    // On a button, which takes no characters, the plain letter does.
    record.commands.clear();
    // The record was emptied first, so the IDYES found below can't be the one from Alt+Y.
    SetFocus(GetDlgItem(dlg, IDOK));
    ZtTestType("y");
    Pump(dlg);
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back().first, IDYES);
    // The label's "&Name:" hands the focus to the edit after it.
    SetFocus(GetDlgItem(dlg, IDCANCEL));
    ZtTestType("n");
    Pump(dlg);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1003));
    // In the edit the letter is text, not a mnemonic.
    ZtTestType("y");
    Pump(dlg);
    // Exactly one "y" also shows that the mnemonics before it put no text into the edit.
    EXPECT_EQ(Text(dlg, 1003), "y");
}

TEST_F(DialogTest, ClickingAButtonSendsBnClicked)
{
    HWND dlg = Create(NameBox());
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    RECT rc;
    GetClientRect(cancel, &rc);
    ZtTestClickWindow(cancel, rc.right / 2, rc.bottom / 2, ZT_BUTTON_LEFT);
    Pump(dlg);
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back(), (std::pair<WORD, WORD> {IDCANCEL, BN_CLICKED}));
    // Pressed inside, released outside: no click.
    record.commands.clear();
    // The drag takes screen coordinates, unlike the click above. It starts in the middle of Cancel
    // and ends 200 pixels away in both directions.
    POINT p {rc.right / 2, rc.bottom / 2};
    ClientToScreen(cancel, &p);
    ZtTestDrag(p.x, p.y, p.x + 200, p.y + 200, 2, ZT_BUTTON_LEFT);
    Pump(dlg);
    // Other commands may arrive, and an empty list passes too; only one from Cancel is wrong.
    for (auto& c : record.commands)
        EXPECT_NE(c.first, IDCANCEL);
}

TEST_F(DialogTest, TheTestDriversPumpRoutesKeysThroughTheDialog)
{
    HWND dlg = Create(NameBox());
    ASSERT_NE(dlg, 0);
    TypeKey(VK_TAB);
    // This pump isn't told about the dialog, so it has to find by itself which dialog a key
    // belongs to; otherwise Tab would not move the focus.
    ZtTestPumpUntilIdle();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
    TypeKey(VK_ESCAPE);
    ZtTestPumpUntilIdle();
    ASSERT_FALSE(record.commands.empty());
    EXPECT_EQ(record.commands.back().first, IDCANCEL);
}

TEST_F(DialogTest, DestroyingADialogDestroysThePopupsItOwns)
{
    HWND main = Create(NameBox());
    // Created hidden, as a toolbox waiting to be shown: being owned must not make it visible, and
    // it has to go with its owner all the same.
    DialogTemplate toolbox = NameBox(kPopup & ~WS_VISIBLE);
    HWND owned = Create(toolbox, main);
    ASSERT_NE(owned, 0);
    EXPECT_FALSE(IsWindowVisible(owned));
    EXPECT_EQ(GetWindow(owned, GW_OWNER), main);
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndAnswersEndDialog)
{
    HWND owner = MakeOwner();
    record.endOnCommand = true;
    struct Script {
        HWND owner;
        // Starts as true, so the test also fails if the hook never runs.
        bool ownerEnabledWhileRunning = true;
        int calls = 0;
    } script {owner};
    ZtTestSetIdleHook(
        [](void* c) {
            auto* s = static_cast<Script*>(c);
            if (s->calls++ == 0) {
                // Read before the keys are sent, because they end the dialog and the owner is then
                // enabled again.
                s->ownerEnabledWhileRunning = IsWindowEnabled(s->owner) != 0;
                ZtTestType("Mine");
                ZtTestKey(VK_TAB);
                ZtTestKey(VK_TAB);
                ZtTestKey(VK_TAB);  // to "&Yes"
                ZtTestKey(VK_RETURN);
            }
        },
        &script);
    int before = ZtTestLiveWindowCount();
    int result = RunModal(NameBox(), owner, 7);
    ZtTestSetIdleHook(nullptr, nullptr);
    // The button's ID comes back as the result: three tabs go from the edit over OK and Cancel to
    // Yes, and Enter clicks it.
    EXPECT_EQ(result, IDYES);
    EXPECT_FALSE(script.ownerEnabledWhileRunning);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(record.initParam, 7);
    EXPECT_EQ(ZtTestLiveWindowCount(), before);
    // The typed text reached the edit while the box ran.
    ASSERT_GE(record.enChanges, 4);
}

TEST_F(DialogTest, HeadlessModalWithNoInputTakesItsDefaultButton)
{
    record.endOnCommand = true;
    // Nothing is queued and no hook is set, so a run that only waited for input would never
    // return.
    EXPECT_EQ(RunModal(NameBox()), IDOK);
}

TEST_F(DialogTest, ModalDialogEndedDuringInitReturnsAtOnce)
{
    struct Local {
        static BOOL CALLBACK Proc(HWND h, UINT m, WPARAM, LPARAM)
        {
            // EndDialog comes before the modal loop has taken any input. The call must still
            // return 42 and not wait for a key.
            if (m == WM_INITDIALOG)
                EndDialog(h, 42);
            return FALSE;
        }
    };
    std::vector<BYTE> bytes = zt::dialog::BuildDialogTemplate(NameBox());
    // The template bytes stay in a local vector, which outlives the whole modal run.
    EXPECT_EQ(DialogBoxIndirectParam(0, bytes.data(), static_cast<DWORD>(bytes.size()), 0, Local::Proc, 0),
              42);
}
