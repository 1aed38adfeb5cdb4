// The textured frame on a textured dialog: the variant its text names, drawn inside its bevel on
// the dialog's texture grid, and the bevel alone where the dialog has no texture.
#include "control_test_util.h"

using namespace ctltest;

namespace {

constexpr int kTexture = 32;  // "BlueTex" is 32 by 32

class TexFrameTest : public ControlTest {
protected:
    // The texture's colour at a screen point in a variant: the grid starts at the top-left corner
    // of the dialog's window rectangle.
    std::uint32_t TextureAt(int sx, int sy, TextureVariant variant) const
    {
        RECT w;
        GetWindowRect(dialog, &w);
        const int gx = ((sx - w.left) % kTexture + kTexture) % kTexture;
        const int gy = ((sy - w.top) % kTexture + kTexture) % kTexture;
        HBITMAP bitmap = LoadBitmap(Self(), "BlueTex");
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const COLORREF c = GetPixel(dc, gx, gy);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        auto channel = [variant](std::uint8_t v) -> std::uint32_t {
            return variant == TextureVariant::bright ? BrightChannel(v)
                : variant == TextureVariant::dark    ? DarkChannel(v)
                                                     : v;
        };
        return (channel(GetRValue(c)) << 16) | (channel(GetGValue(c)) << 8) | channel(GetBValue(c));
    }
};

TEST_F(TexFrameTest, TheTextNamesTheVariantDrawnInsideTheBevel)
{
    ASSERT_NE(Open("TFrames"), 0);
    struct Case {
        int id;
        const char* text;
        TextureVariant variant;
    };
    const Case cases[] = {
        {901, "2", TextureVariant::bright},
        {902, "7", TextureVariant::bright},
        {903, "-3", TextureVariant::dark},
        {904, "1", TextureVariant::normal},
        {905, "0", TextureVariant::dark},
        {906, "dark", TextureVariant::dark},
        {907, "99999999999", TextureVariant::bright},
    };
    ZtTestPumpUntilIdle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND frame = Item(c.id);
        auto* ctl = static_cast<MyTFrameCtl*>(ControlOf(frame));
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(ctl->variant, static_cast<int>(c.variant));
        RECT client;
        GetClientRect(frame, &client);
        for (POINT p :
             {POINT {2, 2}, POINT {client.right - 3, client.bottom - 3}, POINT {17, 11}, POINT {30, 20}}) {
            const POINT s = OnScreen(frame, p.x, p.y);
            EXPECT_EQ(ZtScreenPixel(s.x, s.y), TextureAt(s.x, s.y, c.variant)) << p.x << "," << p.y;
        }
        // The sunken bevel around it.
        const POINT corner = OnScreen(frame, 0, 0), inner = OnScreen(frame, 1, 1);
        const POINT far = OnScreen(frame, client.right - 1, client.bottom - 1);
        EXPECT_EQ(ZtScreenPixel(corner.x, corner.y), 0x808080u);
        EXPECT_EQ(ZtScreenPixel(inner.x, inner.y), 0x000000u);
        EXPECT_EQ(ZtScreenPixel(far.x, far.y), 0xFFFFFFu);
    }
    EXPECT_EQ(DifferenceFromGolden(dialog, "tex_frames"), 0);
}

TEST_F(TexFrameTest, WithoutATextureOnlyTheBevelIsDrawn)
{
    record.background = RGB(0, 128, 0);
    ASSERT_NE(Open("PlainFrames"), 0);
    HWND frame = Item(901);
    ZtTestPumpUntilIdle();
    const POINT inside = OnScreen(frame, 12, 12);
    EXPECT_EQ(ZtScreenPixel(inside.x, inside.y), 0x008000u);  // the dialog's own pixels
    const POINT corner = OnScreen(frame, 0, 0);
    EXPECT_EQ(ZtScreenPixel(corner.x, corner.y), 0x808080u);
}

}  // namespace
