// The framework: the template tokenizer, the bevel, the manager's shared objects and factories,
// the control window procedure's routing and the registrars' registration count.
#include "control_test_util.h"

#include "ui/controls/gdi_holders.h"

#include <cstring>

using namespace ctltest;

namespace {

TEST(NextToken, ReadsOneFieldOfATemplateText)
{
    struct Case {
        const char* source;
        int size;
        const char* token;
        int restOffset;  // where the answer points, from the source's start
    };
    const std::string seventy(70, 'x');
    const std::string longField = seventy + ",next";
    const std::string kept62(62, 'x');
    // A field too long for the buffer is cut to size - 2 characters but skipped whole: size 4
    // keeps "ab" of "abcdef" and still answers offset 7, just past the comma. Size 1 has room for
    // the terminator alone. Without a separator the answer is the end of the text, as 11 for
    // "Version 2.0".
    const Case cases[] = {
        {"Soft,Hard", 64, "Soft", 5},
        {"Version 2.0", 64, "Version 2.0", 11},
        {",1,mesa", 64, "", 1},
        {"", 64, "", 0},
        {longField.c_str(), 64, kept62.c_str(), 71},
        {"abcdef,g", 4, "ab", 7},
        {"abc", 1, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        char token[80];
        // The buffer is longer than the largest size in the table (80 against 64), so the byte at
        // token[c.size] exists and shows any write past the limit.
        std::memset(token, '#', sizeof token);
        LPCSTR rest = MyControlCtl::NextToken(c.source, ',', token, c.size);
        EXPECT_STREQ(token, c.token);
        EXPECT_EQ(rest - c.source, c.restOffset);
        EXPECT_EQ(token[c.size], '#');  // never more than size - 1 bytes
    }
    // At the end of the text it keeps answering empty tokens and the same end.
    const char* text = "a";
    char token[8];
    LPCSTR end = MyControlCtl::NextToken(text, ',', token, sizeof token);
    EXPECT_EQ(MyControlCtl::NextToken(end, ',', token, sizeof token), end);
    EXPECT_STREQ(token, "");
}

// A bitmap to draw on, with a memory DC.
struct Canvas {
    Canvas(int w, int h) : dc(CreateCompatibleDC(0)), bitmap(CreateBitmap(w, h, 1, 32, nullptr))
    {
        old = SelectObject(dc, bitmap);
        RECT all {0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
        FillRect(dc, &all, GetStockObject(WHITE_BRUSH));
    }
    ~Canvas()
    {
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first; otherwise the fixture's live object count would not balance.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// Takes from ControlTest a running library, so controlMgr is set, and the leak check after each
// test.
class Framework : public ControlTest {};

TEST_F(Framework, TheBevelIsATwoPixelSunkenFrameAroundItsFill)
{
    Canvas c(24, 24);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    MyControlCtl base;
    // Right and bottom count as part of the bevel: for 0 to 19 the outer lines lie at 0 and 19,
    // the inner ones at 1 and 18, and the fill runs from 2 to 17.
    base.DrawBevel(c.dc, RECT {0, 0, 19, 19}, green);
    DeleteObject(green);
    const COLORREF dark = RGB(128, 128, 128), light = RGB(192, 192, 192), black = 0,
                   white = RGB(255, 255, 255);
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    // The corners show which line wins where two meet: white owns (0,19) and (19,0), light grey
    // owns (1,18) and (18,1). The last entry, (20,20), is outside the bevel and keeps the canvas
    // white.
    const Pixel pixels[] = {
        {0, 0, dark},           {0, 18, dark},
        {18, 0, dark},          {1, 1, black},
        {1, 17, black},         {17, 1, black},
        {1, 18, light},         {18, 18, light},
        {18, 1, light},         {0, 19, white},
        {19, 19, white},        {19, 0, white},
        {2, 2, RGB(0, 255, 0)}, {17, 17, RGB(0, 255, 0)},
        {20, 20, white},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(GetPixel(c.dc, p.x, p.y), p.colour) << p.x << "," << p.y;
    // The count finds holes in the fill and the range check finds green outside it; 2 to 17 is 16
    // pixels each way.
    int filled = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (GetPixel(c.dc, x, y) == RGB(0, 255, 0)) {
                ++filled;
                EXPECT_TRUE(x >= 2 && x <= 17 && y >= 2 && y <= 17) << x << "," << y;
            }
    EXPECT_EQ(filled, 16 * 16);
}

TEST_F(Framework, OutlinedTextHasAHaloAndLeavesTheTextColourAsItWas)
{
    Canvas c(60, 20);
    RECT all {0, 0, 60, 20};
    // On grey, the black and white pixels counted below can come only from the text and its halo.
    FillRect(c.dc, &all, GetStockObject(GRAY_BRUSH));
    // An unusual colour, neither the text's nor the halo's, so that a missing restore shows.
    SetTextColor(c.dc, RGB(1, 2, 3));
    SetBkMode(c.dc, TRANSPARENT);
    // Declared after the canvas and so destroyed before it, while the DC still exists.
    Selection font(c.dc, controlMgr->GetControlFont());
    MyControlCtl::DrawOutlinedText(c.dc, 4, 4, "Ab", RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(c.dc), RGB(1, 2, 3));
    int black = 0, white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            COLORREF p = GetPixel(c.dc, x, y);
            black += p == 0;
            white += p == RGB(255, 255, 255);
        }
    EXPECT_GT(black, 10);
    EXPECT_GT(white, black);  // the halo surrounds every stroke
}

TEST_F(Framework, TheManagerMakesEachSharedObjectOnceAndTheFontAsAsked)
{
    HPEN light = controlMgr->GetLightPen();
    ASSERT_NE(light, 0);
    EXPECT_EQ(controlMgr->GetLightPen(), light);
    EXPECT_EQ(controlMgr->GetWindowBrush(), controlMgr->GetWindowBrush());
    LOGPEN pen {};
    GetObject(controlMgr->GetDarkPen(), sizeof pen, &pen);
    EXPECT_EQ(pen.lopnColor, RGB(128, 128, 128));
    HFONT font = controlMgr->GetControlFont();
    ASSERT_NE(font, 0);
    EXPECT_EQ(controlMgr->GetControlFont(), font);
    LOGFONT lf {};
    GetObject(font, sizeof lf, &lf);
    // A negative height asks for the height of the characters rather than of the whole cell.
    EXPECT_EQ(lf.lfHeight, -10);
    EXPECT_STREQ(lf.lfFaceName, "Helv");
    // A second manager makes a font of its own; it is destroyed at the end of the test body,
    // before TearDown compares the object counts.
    MyControlMgr installer(MyControlMgr::kInstallerFontHeight);
    GetObject(installer.GetControlFont(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -12);
}

// A factory that turns down every class name.
MyControlCtl* NoControl(LPCSTR)
{
    return nullptr;
}

TEST(ControlManager, AddFactoryFillsTheFirstEmptyEntryAndCreatesWithTheFirstThatAccepts)
{
    MyControlMgr mgr;
    EXPECT_TRUE(mgr.AddFactory(NoControl));
    // A null factory is accepted and counted as an entry, so the count is 2 here; the text factory
    // then takes this place and the count does not grow.
    EXPECT_TRUE(mgr.AddFactory(nullptr));
    EXPECT_EQ(mgr.FactoryCount(), 2);
    EXPECT_TRUE(mgr.AddFactory(ControlFactoryFor<MyTextCtl>));
    EXPECT_EQ(mgr.FactoryCount(), 2);  // into the empty entry
}

// A control kind that records what the window procedure routes to it.
struct Routed {
    std::vector<std::string> calls;
    LRESULT eraseAnswer = 0;
    // While this is 0, OnMessage declines the messages these tests send and they go on to the
    // ordinary handlers.
    UINT handledMessage = 0;  // OnMessage answers this one itself, with 77
    bool deleted = false;
    // Starts at -1 so that the expected 0 can only come from the destructor having read an empty
    // slot.
    LONG_PTR slotAtDelete = -1;
};
// The factory makes the control from a class name alone, so the control finds its record through
// this pointer. It must be set for as long as any RecordingCtl lives, since even the destructor
// writes through it.
Routed* g_routed = nullptr;

class RecordingCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "TestRecordingCtl";
    ~RecordingCtl() override
    {
        g_routed->deleted = true;
        g_routed->slotAtDelete = GetWindowLongPtr(hwnd, 0);
    }
    BOOL Create(HWND window, const CREATESTRUCT* create) override
    {
        // Kept for the destructor, which reads the window's slot through it.
        hwnd = window;
        g_routed->calls.push_back(std::string("Create ") + create->lpszName);
        return TRUE;
    }
    void Paint(const PAINTSTRUCT*) override { g_routed->calls.push_back("Paint"); }
    LRESULT EraseBackground(HDC) override
    {
        g_routed->calls.push_back("Erase");
        return g_routed->eraseAnswer;
    }
    void Enable(BOOL flag) override { g_routed->calls.push_back(flag ? "Enable 1" : "Enable 0"); }
    void FocusChange(HWND) override { g_routed->calls.push_back("Focus"); }
    void LButtonDown(WPARAM, POINT* p) override
    {
        g_routed->calls.push_back("LDown " + std::to_string(p->x) + "," + std::to_string(p->y));
        p->x = 999;  // a private copy
    }
    void RButtonUp(WPARAM, POINT*) override { g_routed->calls.push_back("RUp"); }
    void LButtonDblClk(WPARAM, POINT*) override { g_routed->calls.push_back("LDbl"); }
    BOOL OnMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        // FALSE sends the message on to its usual handler; TRUE ends the routing, with *result as
        // the answer to the sender.
        if (message != g_routed->handledMessage)
            return FALSE;
        g_routed->calls.push_back("OnMessage");
        *result = 77;
        return TRUE;
    }
};

class RecordingClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override
    {
        return RegisterControlClass(ArrowCursor(), GetStockObject(LTGRAY_BRUSH), factory);
    }
    LPCSTR ClassName() const override { return RecordingCtl::kClassName; }
    // Read when RegisterWindowClass runs, so a test that wants another factory has to set it
    // before calling Register.
    ControlFactory factory = ControlFactoryFor<RecordingCtl>;
};

class Routing : public ControlTest {
protected:
    void SetUp() override
    {
        // The base comes first: it notes the live counts before this class registers anything and
        // creates the manager that receives the factory.
        ControlTest::SetUp();
        g_routed = &routed;
        registrar.Register(Self(), 0);
    }
    void TearDown() override
    {
        // The order matters: destroying the windows deletes their controls, which still write to
        // g_routed, and a window class cannot be removed while it has windows. The library goes
        // last, in the base.
        ZtTestResetWindows();
        registrar.Unregister(Self());
        g_routed = nullptr;
        ControlTest::TearDown();
    }
    HWND Make(LPCSTR className = RecordingCtl::kClassName)
    {
        // The title comes back in the record as "Create made". The window is visible from the
        // start, so the next pump erases and paints it.
        return CreateWindow(className, "made", WS_POPUP | WS_VISIBLE, 20, 20, 40, 30, 0, 0, Self(), nullptr);
    }
    Routed routed;
    RecordingClass registrar;
};

TEST_F(Routing, ANameInAnyCaseGetsItsObjectWhichSeesTheMessagesRoutedToIt)
{
    HWND w = Make("testrecordingCTL");
    ASSERT_NE(w, 0);
    ASSERT_NE(ControlOf(w), nullptr);
    ZtTestPumpUntilIdle();
    SendMessage(w, WM_LBUTTONDOWN, 0, MAKELONG(5, 6));
    SendMessage(w, WM_RBUTTONUP, 0, MAKELONG(1, 1));
    SendMessage(w, WM_LBUTTONDBLCLK, 0, MAKELONG(1, 1));
    SendMessage(w, WM_RBUTTONDBLCLK, 0, MAKELONG(1, 1));  // not routed
    EnableWindow(w, FALSE);
    const std::vector<std::string> expected = {"Create made", "Erase", "Paint",   "LDown 5,6",
                                               "RUp",         "LDbl",  "Enable 0"};
    // Showing may focus or erase more than once; the order of the routed calls is what counts.
    std::vector<std::string> seen;
    // Drops focus calls and folds neighbouring repeats: Erase, Erase, Paint becomes Erase, Paint.
    // Repeats with another call between them stay and would fail the comparison.
    for (const std::string& c : routed.calls)
        if (c != "Focus" && (seen.empty() || c != seen.back()))
            seen.push_back(c);
    EXPECT_EQ(seen, expected);
}

TEST_F(Routing, EraseAnswersTheObjectsAnswerAndAHandledMessageGoesNowhereElse)
{
    HWND w = Make();
    ZtTestPumpUntilIdle();
    HDC dc = GetDC(w);
    routed.eraseAnswer = 0;
    // Both answers are tried, so a window procedure that always gave the same one would fail.
    EXPECT_EQ(SendMessage(w, WM_ERASEBKGND, dc, 0), 0);
    routed.eraseAnswer = 1;
    EXPECT_EQ(SendMessage(w, WM_ERASEBKGND, dc, 0), 1);
    ReleaseDC(w, dc);
    routed.handledMessage = WM_LBUTTONDOWN;
    // Forgets the calls made while the window was created and painted, so the list below holds
    // this one click.
    routed.calls.clear();
    EXPECT_EQ(SendMessage(w, WM_LBUTTONDOWN, 0, 0), 77);
    EXPECT_EQ(routed.calls, std::vector<std::string> {"OnMessage"});
}

TEST_F(Routing, TheObjectIsDeletedAtNcDestroyWithItsSlotAlreadyEmpty)
{
    HWND w = Make();
    ASSERT_NE(ControlOf(w), nullptr);
    // DestroyWindow returns only after WM_NCDESTROY has been handled, so the record can be checked
    // at once without pumping.
    DestroyWindow(w);
    EXPECT_TRUE(routed.deleted);
    EXPECT_EQ(routed.slotAtDelete, 0);
}

TEST_F(Routing, AWindowWhoseFactoryAnswersNullOpensAndPaintsNothingOfItsOwn)
{
    // A manager holding only a factory that answers null, as when the object cannot be allocated.
    registrar.Unregister(Self());
    // The manager lives on the stack, so controlMgr must point back to the kept one before this
    // body ends: TearDown deletes whatever controlMgr holds. For that reason nothing between the
    // swap and the restore may return early, as a failed ASSERT would.
    MyControlMgr fresh;
    MyControlMgr* kept = controlMgr;
    controlMgr = &fresh;
    registrar.factory = NoControl;
    registrar.Register(Self(), 0);
    HWND w = Make();
    EXPECT_NE(w, 0);
    EXPECT_EQ(ControlOf(w), nullptr);
    ZtTestPumpUntilIdle();
    EXPECT_TRUE(routed.calls.empty());
    EXPECT_TRUE(IsWindowVisible(w));
    // Destroyed while the manager it was created under is still the current one.
    DestroyWindow(w);
    controlMgr = kept;
}

TEST_F(Framework, RegisteringTwiceCountsAndTheLastUnregisterRemovesTheClass)
{
    WNDCLASS wc {};
    // Also fills wc as a side effect, and the style, extra bytes and procedure checked further
    // down are read from there.
    auto registered = [&] { return GetClassInfo(Self(), "TestRecordingCtl", &wc) != 0; };
    RecordingClass registrar;
    const int factories = controlMgr->FactoryCount();
    EXPECT_TRUE(registrar.Register(Self(), 0));
    // FALSE here does not mean that the call had no effect: the count still rises to 2, and each
    // Register needs its own Unregister. Only the second Unregister removes the class and answers
    // TRUE.
    EXPECT_FALSE(registrar.Register(Self(), 0));  // the class exists already: no second factory
    EXPECT_EQ(registrar.refCount, 2);
    EXPECT_EQ(controlMgr->FactoryCount(), factories + 1);
    EXPECT_EQ(registrar.hResInstance, Self());
    ASSERT_TRUE(registered());
    EXPECT_EQ(wc.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);  // the module's own, not global
    EXPECT_EQ(wc.cbWndExtra, 4);
    EXPECT_EQ(wc.lpfnWndProc, MYCONTROLWNDPROC);
    EXPECT_FALSE(registrar.Unregister(Self()));
    EXPECT_TRUE(registered());
    EXPECT_TRUE(registrar.Unregister(Self()));
    EXPECT_FALSE(registered());
    EXPECT_EQ(registrar.refCount, 0);
}

TEST_F(Framework, DeletingARegistrarStillRegisteredUnregistersItsClass)
{
    WNDCLASS wc {};
    auto* registrar = new RecordingClass;
    registrar->Register(Self(), 0);
    // Shows that the class was there, so that its absence after the delete means something.
    ASSERT_TRUE(GetClassInfo(Self(), "TestRecordingCtl", &wc));
    delete registrar;  // through its base: the kept name, never the pure ClassName
    EXPECT_FALSE(GetClassInfo(Self(), "TestRecordingCtl", &wc));
}

}  // namespace

namespace {

TEST_F(Framework, EachClassHasTheCursorAndBackgroundOfItsKind)
{
    struct Case {
        const char* className;
        HCURSOR cursor;
    };
    // "hand" comes from the resource instance, found without regard to case.
    const HCURSOR hand = LoadCursor(Self(), "HAND"), arrow = LoadCursor(0, IDC_ARROW);
    // Without this a failed load would give 0 and match a class registered with no cursor.
    ASSERT_NE(hand, 0);
    // Handles can be compared directly because LoadCursor answers the same handle for a cursor
    // that is already loaded.
    const Case cases[] = {
        {"VornelleSlider", hand},    {"VornellePreview", hand}, {"VornelleMyButt", arrow},
        {"VornellePickList", arrow}, {"VornelleText", arrow},   {"VornelleMText", arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        WNDCLASS wc {};
        ASSERT_TRUE(GetClassInfo(Self(), c.className, &wc));
        EXPECT_EQ(wc.hCursor, c.cursor);
        EXPECT_EQ(wc.hbrBackground, GetStockObject(LTGRAY_BRUSH));
        EXPECT_EQ(wc.lpfnWndProc, MYCONTROLWNDPROC);
    }
    // Every slider registrar asks for the same registered message.
    MySliderClass another;
    // This registrar is never registered, so its message number must be there from construction.
    EXPECT_EQ(another.sliderMessage, sliderClass->sliderMessage);
    EXPECT_EQ(another.sliderMessage, RegisterWindowMessage("vn20slider"));
    // RegisterWindowMessage answers numbers from 0xC000 to 0xFFFF, or 0 when it fails.
    EXPECT_GE(another.sliderMessage, 0xC000);
}

}  // namespace
