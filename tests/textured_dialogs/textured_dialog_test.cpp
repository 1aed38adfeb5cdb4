// A textured dialog with shadow OK and Cancel buttons, made by a plug-in from its own template
// with the resource library's texture and pictures, on the headless screen: the texture lies on
// one grid over the client area and the frame, the buttons float over a shadow of darkened
// texture, pressing animates and a click sends the command.
#include "fixture_module.h"

#include "dib_reader.h"
#include "ui/controls/dialog_texture.h"

#include <optional>

namespace {

using texfix::FixturePath;
using texfix::LiveCounts;
using texfix::Module;
using texfix::ScreenColour;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

COLORREF Variant(COLORREF c, TextureVariant v)
{
    auto f = v == TextureVariant::bright ? BrightChannel : v == TextureVariant::dark ? DarkChannel : nullptr;
    if (!f)
        return c;
    return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

int Mod(int a, int b)
{
    return ((a % b) + b) % b;
}

class TexturedDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZtTestResetWindows();
        ZtUseVirtualClock(TRUE);
        ZtTestClearMessageBoxLog();
        before = LiveCounts::Now();
        plugin.emplace(FixturePath("good/texfix.8bf"));
        ASSERT_EQ(plugin->Acquire(), 1);
    }
    void TearDown() override
    {
        if (dialog && IsWindow(dialog))
            DestroyWindow(dialog);
        texfix::Pump(0);
        plugin->Release();
        plugin.reset();
        EXPECT_EQ(ZtTestMessageBoxCount(), 0);
        texfix::ExpectSame(before, LiveCounts::Now());
    }
    void Open(LPCSTR name)
    {
        dialog = plugin->OpenDialog(name);
        ASSERT_NE(dialog, 0);
        texfix::Pump(dialog);
        GetWindowRect(dialog, &frame);
    }
    PackedDib Picture(LPCSTR name) const
    {
        std::optional<PackedDib> d = ReadBitmapResource(plugin->ResourceInstance(), name);
        EXPECT_TRUE(d) << name;
        return d ? *d : PackedDib {};
    }
    // The texture at a screen point, on the grid of the dialog's window rectangle.
    COLORREF Texture(const PackedDib& t, int sx, int sy, TextureVariant v) const
    {
        return Variant(t.At(Mod(sx - frame.left, t.width), Mod(sy - frame.top, t.height)), v);
    }
    bool UnderAChild(int sx, int sy) const
    {
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom)
                return true;
        }
        return false;
    }
    // Pixels of the shadow button that differ from the picture at (p, p), its shadow at (8, 8)
    // in dark texture, and the dialog's texture around them.
    int ButtonMismatches(HWND button, const PackedDib& picture, const PackedDib& texture, int p) const
    {
        RECT r;
        GetWindowRect(button, &r);
        int bad = 0;
        for (int y = 0; y < r.bottom - r.top; ++y)
            for (int x = 0; x < r.right - r.left; ++x) {
                auto opaque = [&](int px, int py) {
                    return px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
                        picture.At(px, py) != kMagenta;
                };
                COLORREF want = opaque(x - p, y - p) ? picture.At(x - p, y - p)
                    : opaque(x - 8, y - 8) ? Texture(texture, r.left + x, r.top + y, TextureVariant::dark)
                                           : Texture(texture, r.left + x, r.top + y, TextureVariant::normal);
                bad += ScreenColour(r.left + x, r.top + y) != want;
            }
        return bad;
    }
    POINT Centre(HWND w) const
    {
        RECT r;
        GetWindowRect(w, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    LiveCounts before {};
    std::optional<Module> plugin;
    HWND dialog = 0;
    RECT frame {};
};

TEST_F(TexturedDialog, TextureCoversClientAndFrameOnOneGrid)
{
    Open("TexTest");
    const PackedDib texture = Picture("VNSWIRL");
    EXPECT_EQ(GetWindowLongPtr(dialog, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(plugin->TextureProc()));
    HWND textureControl = GetWindow(dialog, GW_CHILD);
    EXPECT_EQ(static_cast<HWND>(GetProp(dialog, "VNTexDlg")), textureControl);
    EXPECT_NE(GetProp(dialog, "DIBTexPtr"), 0);

    // Every client pixel outside the controls is the normal texture at its grid position: the
    // tiles meet without a seam, and the client continues the frame's grid.
    RECT client;
    GetClientRect(dialog, &client);
    POINT origin {0, 0};
    ClientToScreen(dialog, &origin);
    int checked = 0, bad = 0;
    for (int y = origin.y; y < origin.y + client.bottom; ++y)
        for (int x = origin.x; x < origin.x + client.right; ++x) {
            if (UnderAChild(x, y))
                continue;
            ++checked;
            bad += ScreenColour(x, y) != Texture(texture, x, y, TextureVariant::normal);
        }
    EXPECT_GT(checked, client.right * client.bottom / 2);
    EXPECT_EQ(bad, 0);

    // The frame: bright on the top and left, dark on the bottom and right.
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    const int b = (w - client.right) / 2;
    ASSERT_GE(b, 2);
    struct Band {
        int x0, y0, x1, y1;
        TextureVariant v;
    };
    for (const Band& band : {Band {0, b + 1, b, h - b - 1, TextureVariant::bright},
                             Band {w - b, b + 1, w, h - b - 1, TextureVariant::dark},
                             Band {b + 1, h - b, w - b - 1, h, TextureVariant::dark},
                             Band {b + 1, 0, w - b - 1, b, TextureVariant::bright}}) {
        int wrong = 0;
        for (int y = band.y0; y < band.y1; ++y)
            for (int x = band.x0; x < band.x1; ++x)
                wrong += ScreenColour(frame.left + x, frame.top + y) !=
                    Texture(texture, frame.left + x, frame.top + y, band.v);
        EXPECT_EQ(wrong, 0) << "band at " << band.x0 << "," << band.y0;
    }
    EXPECT_EQ(texfix::DifferenceFromGolden(dialog, "textured_dialog"), 0);
}

TEST_F(TexturedDialog, ShadowButtonsFloatOverDarkenedTexture)
{
    Open("TexTest");
    const PackedDib texture = Picture("VNSWIRL"), ok = Picture("OKBUTTON"), cancel = Picture("CANCELBUTTON");
    HWND okButton = GetDlgItem(dialog, IDOK), cancelButton = GetDlgItem(dialog, IDCANCEL);
    // The picture's size plus the shadow, placed from the template's rectangle.
    RECT r;
    GetWindowRect(okButton, &r);
    POINT at {r.left, r.top};
    ScreenToClient(dialog, &at);
    EXPECT_EQ(r.right - r.left, 54 + 8);
    EXPECT_EQ(r.bottom - r.top, 32 + 8);
    const int left = MulDiv(30, 6, 4), width = MulDiv(50, 6, 4);  // dialog units, rounded
    EXPECT_EQ(at.x, left + (width - 54 + 8) / 2);
    EXPECT_EQ(at.y, MulDiv(60, 13, 8));
    EXPECT_EQ(ButtonMismatches(okButton, ok, texture, 0), 0);
    EXPECT_EQ(ButtonMismatches(cancelButton, cancel, texture, 0), 0);
}

TEST_F(TexturedDialog, PressingAnimatesDownAndAClickSendsTheCommandAfterTheRepaint)
{
    Open("TexTest");
    const PackedDib texture = Picture("VNSWIRL"), ok = Picture("OKBUTTON");
    HWND okButton = GetDlgItem(dialog, IDOK);
    const POINT c = Centre(okButton);
    plugin->ClearLogs();

    ZtTestMouseMove(c.x, c.y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    texfix::Pump(dialog);
    EXPECT_EQ(plugin->PaintedOffsets(), (std::vector<int> {8, 6, 4, 2}));
    std::vector<DWORD> ticks = plugin->PaintTicks();
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], 60u) << i;
    // Pressed: the picture sits at (6, 6) over the same shadow.
    EXPECT_EQ(ButtonMismatches(okButton, ok, texture, 6), 0);
    EXPECT_EQ(texfix::DifferenceFromGolden(dialog, "textured_dialog_pressed"), 0);
    EXPECT_TRUE(plugin->Commands().empty());

    ZtTestMouseUp(ZT_BUTTON_LEFT);
    texfix::Pump(dialog);
    // Back up at once, no release animation; then the command.
    EXPECT_EQ(plugin->PaintedOffsets(), (std::vector<int> {8, 6, 4, 2, 8}));
    ASSERT_EQ(plugin->Commands().size(), 1u);
    EXPECT_EQ(plugin->Commands()[0].id, IDOK);
    EXPECT_EQ(plugin->Commands()[0].code, BN_CLICKED);
    EXPECT_EQ(plugin->Commands()[0].paintsBefore, 5);
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog closes on OK";
}

TEST_F(TexturedDialog, DraggingOffLiftsThePictureAndReleasingOutsideSendsNothing)
{
    Open("TexTest");
    HWND cancelButton = GetDlgItem(dialog, IDCANCEL);
    const POINT c = Centre(cancelButton);
    RECT r;
    GetWindowRect(cancelButton, &r);
    plugin->ClearLogs();
    ZtTestMouseMove(c.x, c.y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    ZtTestMouseMove(r.right + 20, c.y);
    ZtTestMouseMove(c.x, c.y);
    ZtTestMouseMove(r.right + 20, c.y);
    ZtTestMouseUp(ZT_BUTTON_LEFT);
    texfix::Pump(dialog);
    EXPECT_EQ(plugin->PaintedOffsets(), (std::vector<int> {8, 6, 4, 2, 2, 5, 8, 8, 6, 4, 2, 2, 5, 8, 8, 8}));
    EXPECT_TRUE(plugin->Commands().empty());
    EXPECT_TRUE(IsWindow(dialog));

    // A proper click on Cancel closes the dialog.
    ZtTestClick(c.x, c.y, ZT_BUTTON_LEFT);
    texfix::Pump(dialog);
    ASSERT_EQ(plugin->Commands().size(), 1u);
    EXPECT_EQ(plugin->Commands()[0].id, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(TexturedDialog, DestroyingTheTextureControlGivesTheDialogBack)
{
    Open("BlueTest");
    HWND textureControl = GetWindow(dialog, GW_CHILD);
    ASSERT_NE(GetProp(dialog, "DIBTexPtr"), 0);
    DestroyWindow(textureControl);
    EXPECT_NE(GetWindowLongPtr(dialog, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(plugin->TextureProc()));
    EXPECT_EQ(GetProp(dialog, "VNTexDlg"), 0);
    EXPECT_EQ(GetProp(dialog, "DIBTexPtr"), 0);
    // The button asks for the texture at every drawing and now casts a black shadow.
    InvalidateRect(GetDlgItem(dialog, IDOK), nullptr, FALSE);
    texfix::Pump(dialog);
    RECT r;
    GetWindowRect(GetDlgItem(dialog, IDOK), &r);
    EXPECT_EQ(ScreenColour(r.right - 5, r.bottom - 5), RGB(0, 0, 0));
}

// A texture that does not exist: no background is painted, no message is shown, and the
// shadows are black (not white).
TEST_F(TexturedDialog, MissingTextureLeavesTheBackgroundAndCastsBlackShadows)
{
    ZtTestResetWindows();
    const COLORREF ground = ScreenColour(300, 200);
    Open("NoTexture");
    POINT origin {0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(ScreenColour(origin.x + 2, origin.y + 2), ground);
    RECT r;
    GetWindowRect(GetDlgItem(dialog, IDOK), &r);
    // Inside the shadow, beyond the picture: the pill's lower right part at (8, 8).
    EXPECT_EQ(ScreenColour(r.right - 5, r.bottom - 5), RGB(0, 0, 0));
}

TEST_F(TexturedDialog, WithoutATextureControlTheShadowIsBlack)
{
    Open("Plain");
    RECT r;
    GetWindowRect(GetDlgItem(dialog, IDOK), &r);
    EXPECT_EQ(ScreenColour(r.right - 5, r.bottom - 5), RGB(0, 0, 0));
    EXPECT_EQ(GetProp(dialog, "DIBTexPtr"), 0);
    // A picture that does not exist: an empty record, so the button is just its shadow's margin
    // and draws nothing; it still takes clicks.
    HWND missing = GetDlgItem(dialog, IDCANCEL);
    GetWindowRect(missing, &r);
    EXPECT_EQ(r.right - r.left, 8);
    EXPECT_EQ(r.bottom - r.top, 8);
    ZtTestClick(r.left + 4, r.top + 4, ZT_BUTTON_LEFT);
    texfix::Pump(dialog);
    ASSERT_EQ(plugin->Commands().size(), 1u);
    EXPECT_EQ(plugin->Commands()[0].id, IDCANCEL);
}

TEST_F(TexturedDialog, ASecondTextureControlLeavesTheFirstInCharge)
{
    Open("TwoTex");
    HWND first = GetWindow(dialog, GW_CHILD);
    EXPECT_EQ(static_cast<HWND>(GetProp(dialog, "VNTexDlg")), first);
    const PackedDib texture = Picture("VNSWIRL");
    POINT origin {0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(ScreenColour(origin.x + 3, origin.y + 3),
              Texture(texture, origin.x + 3, origin.y + 3, TextureVariant::normal));
    // Clicking OK still closes it: the dialog's messages reach its own procedure.
    const POINT c = Centre(GetDlgItem(dialog, IDOK));
    ZtTestClick(c.x, c.y, ZT_BUTTON_LEFT);
    texfix::Pump(dialog);
    EXPECT_FALSE(IsWindow(dialog));
}

}  // namespace
