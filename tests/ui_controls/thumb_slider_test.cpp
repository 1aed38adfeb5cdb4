// The sprite-thumb slider in a dialog: its template, the piecewise-linear scale a dialog sets
// with scale points (dragged across them with the paired edit box following), the degenerate
// scales, and how it looks.
#include "control_test_util.h"

#include <algorithm>
#include <cmath>

using namespace ctltest;

namespace {

constexpr int kSpacing = 200, kSmear = 201, kOneField = 202, kNoThumb = 203;
constexpr int kThumb = 18, kHalf = 9;

class ThumbSliderTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        record.pairSliders = true;
        record.background = RGB(0, 128, 128);  // a dark dialog, so the halo shows
        ASSERT_NE(Open("TSliders"), 0);
        slider = Item(kSpacing);
        ctl = Ctl(kSpacing);
        ASSERT_NE(ctl, nullptr);
        RECT client;
        GetClientRect(slider, &client);
        span = client.right - kThumb - 8;
        mid = client.bottom / 2;
    }
    MyTSliderCtl* Ctl(int id) const { return static_cast<MyTSliderCtl*>(ControlOf(Item(id))); }
    int EditValue(int id) const
    {
        BOOL ok = FALSE;
        int v = static_cast<std::int16_t>(GetDlgItemInt(dialog, id, &ok, TRUE));
        return ok ? v : -9999;
    }
    // The Swirl dialog's whirlpool spacing: 5 to 999 with three quarters of the travel for 5 to 100.
    void SetUpSpacing(int v)
    {
        tSliderClass->SetSlider(dialog, kSpacing, v, 5, 999);
        tSliderClass->AddSliderBreakpoint(dialog, kSpacing, 75, 100);
    }
    // The same scale written out segment by segment: the pixel of a value from the track's start,
    // and the value at a pixel.
    int RefPixel(int v) const
    {
        const int p75 = span * 75 / 100;
        if (v < 100)
            return static_cast<int>(std::lround((v - 5) * p75 / 95.0));
        return p75 + static_cast<int>(std::lround((v - 100) * (span - p75) / 899.0));
    }
    int RefValue(int x) const
    {
        const int p75 = span * 75 / 100;
        x = std::clamp(x, 0, span);
        return x < p75 ? 5 + static_cast<int>(std::lround(x * 95.0 / p75))
                       : 100 + static_cast<int>(std::lround((x - p75) * 899.0 / (span - p75)));
    }
    // The thumb's blue centre (its darker half, 10 pixels from the thumb's left) at x.
    bool ThumbAt(int x) const
    {
        ZtTestPumpUntilIdle();
        POINT p = OnScreen(slider, x - kHalf + 10, mid - kThumb / 2 + 1 + 10);
        return ZtScreenPixel(p.x, p.y) == 0x0000A0;
    }
    HWND slider = 0;
    MyTSliderCtl* ctl = nullptr;
    int span = 0, mid = 0;
};

TEST_F(ThumbSliderTest, TheTemplateGivesThumbHaloAndTexts)
{
    struct Case {
        int id;
        int thumbWidth, outlined;
        const char* text;
    };
    const Case cases[] = {
        {kSpacing, kThumb, 0, "Spacing (pixels),5-999"},
        {kSmear, kThumb, 1, "Smear length,3-100"},
        {kOneField, kThumb, 1, ""},         // one field: haloed, no texts
        {kNoThumb, 0, 0, "No thumb,0-10"},  // a missing bitmap: a thumb of 0 by 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MyTSliderCtl* each = Ctl(c.id);
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(each->thumbWidth, c.thumbWidth);
        EXPECT_EQ(each->thumbHeight, c.thumbWidth);
        EXPECT_EQ(each->outlined, c.outlined);
        char text[80];
        GetWindowText(Item(c.id), text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    // Without a thumb the geometry takes half = 0 and the values still work.
    MyTSliderCtl* none = Ctl(kNoThumb);
    tSliderClass->SetSlider(dialog, kNoThumb, 10, 0, 10);
    RECT client;
    GetClientRect(Item(kNoThumb), &client);
    EXPECT_EQ(none->ValueToPixel(10), client.right - 8 + 2);
}

TEST_F(ThumbSliderTest, AScalePointGivesThreeQuartersOfTheTravelToTheLowValues)
{
    SetUpSpacing(5);
    for (int v : {5, 6, 20, 50, 99, 100, 101, 150, 500, 998, 999}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ctl->ValueToPixel(v), kHalf + RefPixel(v) + 2);
    }
    for (int x = -5; x <= span + 5; ++x) {
        SCOPED_TRACE(x);
        POINT p {static_cast<std::int16_t>(x + kHalf + 2), static_cast<std::int16_t>(mid)};
        EXPECT_EQ(ctl->PixelToValue(&p), RefValue(x));
        EXPECT_EQ(p.x, std::clamp(x, 0, span));  // written back clamped to the track
    }
    // Three quarters of the travel shows 100.
    POINT at75 {static_cast<std::int16_t>(kHalf + 2 + span * 75 / 100), static_cast<std::int16_t>(mid)};
    EXPECT_EQ(ctl->PixelToValue(&at75), 100);
}

TEST_F(ThumbSliderTest, DraggedAcrossTheBreakpointTheValuesFollowTheScaleAndTheEditBox)
{
    SetUpSpacing(5);
    ZtTestPumpUntilIdle();
    EXPECT_TRUE(ThumbAt(kHalf + 2));
    const POINT from = OnScreen(slider, kHalf + 2, mid);
    ZtTestMouseMove(from.x, from.y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    int last = 5;
    for (int x = 0; x <= span + 20; x += 4) {
        const POINT p = OnScreen(slider, kHalf + 2 + x, mid + (x % 3));  // a hand that wobbles
        ZtTestMouseMove(p.x, p.y);
        ZtTestPumpUntilIdle();
        SCOPED_TRACE(x);
        ASSERT_FALSE(record.sliderNotes.empty());
        const int v = record.sliderNotes.back().value;
        EXPECT_EQ(v, RefValue(x));
        EXPECT_GE(v, last);
        EXPECT_EQ(EditValue(kSpacing + kSliderEditOffset), v);
        EXPECT_EQ(record.sliderNotes.back().id, kSpacing);
        if (x < span * 75 / 100) {
            EXPECT_LT(v, 100);
        }
        last = v;
    }
    ZtTestMouseUp(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(tSliderClass->GetSlider(dialog, kSpacing), 999);
    EXPECT_TRUE(ThumbAt(kHalf + 2 + span));
    // Typing puts the thumb where the scale says.
    SetFocus(Item(kSpacing + kSliderEditOffset));
    SendDlgItemMessage(dialog, kSpacing + kSliderEditOffset, EM_SETSEL, 0, MAKELONG(0, -1));
    ZtTestType("100");
    Pump(dialog);
    EXPECT_EQ(tSliderClass->GetSlider(dialog, kSpacing), 100);
    EXPECT_TRUE(ThumbAt(kHalf + 2 + RefPixel(100)));
}

TEST_F(ThumbSliderTest, DegenerateScalesNeverDivideByZero)
{
    struct Point {
        int percent, value;
    };
    struct Case {
        const char* what;
        int minimum, maximum;
        std::vector<Point> points;
        int value, pixel;           // ValueToPixel(value) - half - 2
        int percentAt, valueThere;  // PixelToValue at that percent of the span
    };
    const int p50 = MulDiv(span, 50, 100), p80 = MulDiv(span, 80, 100);
    const Case cases[] = {
        {"one value", 7, 7, {}, 7, 0, 60, 7},
        {"one value with a point", 7, 7, {{50, 7}}, 7, 0, 60, 7},
        {"a point at the maximum", 0, 100, {{80, 100}}, 100, p80, 90, 100},
        {"two points of one value", 0, 100, {{50, 60}, {70, 60}}, 60, p50, 60, 60},
        {"two points of one pixel", 0, 100, {{50, 40}, {50, 60}}, 50, p50, 50, 40},
        {"a point at the start", 0, 100, {{0, 30}}, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctl->scalePointCount = 0;
        tSliderClass->SetSlider(dialog, kSpacing, c.value, c.minimum, c.maximum);
        for (const Point& p : c.points)
            tSliderClass->AddSliderBreakpoint(dialog, kSpacing, p.percent, p.value);
        EXPECT_EQ(ctl->ValueToPixel(c.value) - kHalf - 2, c.pixel);
        POINT at {static_cast<std::int16_t>(kHalf + 2 + MulDiv(span, c.percentAt, 100)), 0};
        EXPECT_EQ(ctl->PixelToValue(&at), c.valueThere);
    }
}

TEST_F(ThumbSliderTest, AFifthScalePointIsIgnoredAndPointsKeepTheirPixels)
{
    tSliderClass->SetSlider(dialog, kSmear, 3, 3, 100);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(tSliderClass->AddSliderBreakpoint(dialog, kSmear, i * 15, i * 10), 0);
    EXPECT_EQ(SendMessage(Item(kSmear), kSliderAddScalePoint, 0, 0), 0);  // no point at all
    MyTSliderCtl* smear = Ctl(kSmear);
    EXPECT_EQ(smear->scalePointCount, 4);
    EXPECT_EQ(smear->scalePoints[3].value, 40);
    const int pixel30 = smear->ValueToPixel(30);
    EXPECT_EQ(pixel30, kHalf + MulDiv(span, 45, 100) + 2);
    // Made wider, the slider keeps the pixels its points were given.
    RECT r;
    GetWindowRect(Item(kSmear), &r);
    POINT o {r.left, r.top};
    ScreenToClient(dialog, &o);
    MoveWindow(Item(kSmear), o.x, o.y, r.right - r.left + 60, r.bottom - r.top, TRUE);
    EXPECT_EQ(smear->ValueToPixel(30), pixel30);
    EXPECT_GT(smear->ValueToPixel(100), pixel30 + 60);
}

TEST_F(ThumbSliderTest, WhileDraggingOnlyTheThumbIsRepainted)
{
    tSliderClass->SetSlider(dialog, kSpacing, 500, 0, 1000);
    ZtTestPumpUntilIdle();
    const POINT from = OnScreen(slider, ctl->ValueToPixel(500), mid);
    ZtTestMouseMove(from.x, from.y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    // Something paints over the groove's left end; a repaint while dragging leaves it there.
    auto grooveStart = [&] {
        POINT p = OnScreen(slider, kHalf + 4, mid);
        return ZtScreenPixel(p.x, p.y);
    };
    EXPECT_EQ(grooveStart(), 0xFFFFFFu);  // the window pen
    HDC dc = GetDC(slider);
    RECT left;
    SetRect(&left, 0, 0, kHalf + 6, 40);
    FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(slider, dc);
    InvalidateRect(slider, nullptr, FALSE);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(grooveStart(), 0x000000u);
    ZtTestMouseUp(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    InvalidateRect(slider, nullptr, FALSE);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(grooveStart(), 0xFFFFFFu);
}

TEST_F(ThumbSliderTest, LooksAsItsGoldensShow)
{
    SetUpSpacing(100);
    InvalidateRect(slider, nullptr, FALSE);  // the scale point came after the value
    tSliderClass->SetSlider(dialog, kSmear, 30, 3, 100);
    tSliderClass->SetSlider(dialog, kOneField, 0, 0, 10);
    EXPECT_EQ(DifferenceFromGolden(dialog, "tslider_normal"), 0);
    ZtTestDrag(OnScreen(slider, ctl->ValueToPixel(100), mid).x, OnScreen(slider, 0, mid).y,
               OnScreen(slider, ctl->ValueToPixel(100) + 25, mid).x, OnScreen(slider, 0, mid).y, 5,
               ZT_BUTTON_LEFT);
    EXPECT_EQ(DifferenceFromGolden(dialog, "tslider_dragged"), 0);
}

}  // namespace
