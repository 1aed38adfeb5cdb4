// Dialogs from the templates of a module's resources, as windres compiled them.
#include "dialog_test_util.h"

using namespace dlgtest;

namespace {
// Leaves everything to DefWindowProc; the test that registers it needs the class to exist, not to
// do anything.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProc(h, m, w, l);
}
}  // namespace

TEST_F(DialogTest, TemplatesFromTheModulesResourcesInAnyCase)
{
    HINSTANCE self = GetModuleHandle(nullptr);
    // All three spellings must find the same template, with the same caption, focus and init
    // parameter.
    for (const char* name : {"NAMEBOX", "NameBox", "namebox"}) {
        SCOPED_TRACE(name);
        HWND dlg = CreateDialogParam(self, name, 0, RecordingProc, 5);
        ASSERT_NE(dlg, 0);
        char caption[64] = {};
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Save settings...");
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1003));
        EXPECT_EQ(record.initParam, 5);
        DestroyWindow(dlg);
    }
    // DialogBoxParam returns only once the dialog ends, so this and the idle hook must be set
    // beforehand. The hook's Escape arrives as IDCANCEL.
    record.endOnCommand = true;
    ZtTestSetIdleHook([](void*) { ZtTestKey(VK_ESCAPE); }, nullptr);
    EXPECT_EQ(DialogBoxParam(self, "NameBox", 0, RecordingProc, 0), IDCANCEL);
    ZtTestSetIdleHook(nullptr, nullptr);
}

TEST_F(DialogTest, ATemplateNamingAnUnregisteredClassDoesNotOpenUntilTheClassExists)
{
    HINSTANCE self = GetModuleHandle(nullptr);
    // "Carve" names the class VornelleTexDlg, which windres wrote in upper case.
    EXPECT_EQ(CreateDialogParam(self, "Carve", 0, RecordingProc, 0), 0);
    // The modal call reports failure as -1, where CreateDialogParam gives a null handle.
    EXPECT_EQ(DialogBoxParam(self, "Carve", 0, RecordingProc, 0), -1);
    WNDCLASS wc {};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "VornelleTexDlg";
    wc.hInstance = self;
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND dlg = CreateDialogParam(self, "Carve", 0, RecordingProc, 0);
    ASSERT_NE(dlg, 0);
    HWND first = GetWindow(dlg, GW_CHILD);
    char cls[64] = {};
    GetClassName(first, cls, sizeof cls);
    EXPECT_STREQ(cls, "VornelleTexDlg");
    // 65535 is -1 held as an unsigned 16-bit id; it is not sign-extended.
    EXPECT_EQ(GetDlgCtrlID(first), 65535);
    // 9, 34 in dialog units: no owner, so on the screen.
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 479);
    EXPECT_EQ(client.bottom, 345);
    POINT o {0, 0};
    ClientToScreen(dlg, &o);
    // Both figures fit base units of 6 by 13: 9 * 6 / 4 = 13.5, rounded to 14, and 34 * 13 / 8 =
    // 55.25, rounded to 55.
    EXPECT_EQ(o.x, 14);
    EXPECT_EQ(o.y, 55);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));  // the first default button
    DestroyWindow(dlg);
    // Must follow DestroyWindow, since a class with a living window cannot be unregistered.
    UnregisterClass("VornelleTexDlg", self);
}
