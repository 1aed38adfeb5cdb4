// The direction dial: its integer trigonometry against floating-point references, and the dial
// in a dialog with its edit box, clicked, dragged round and typed into.
#include "control_test_util.h"

#include "ui/controls/circle_trig.h"

#include <cmath>

using namespace ctltest;
using namespace circle_trig;

namespace {

constexpr double kTruePi = 3.14159265358979323846;

TEST(CircleTrig, TheCosineTableIsCosineTimes10000ButTwoEntries)
{
    // The table covers a quarter turn; the other angles come from it by symmetry. The two
    // exceptions are one below the rounded value: cos 8 degrees gives 9903 but the table has 9902,
    // and cos 16 gives 9613 against 9612.
    for (int i = 0; i <= 90; ++i) {
        SCOPED_TRACE(i);
        int expected = static_cast<int>(std::lround(std::cos(i * kTruePi / 180) * 10000));
        if (i == 8 || i == 16)
            expected -= 1;  // 9902 and 9612
        EXPECT_EQ(kCosineTable[i], expected);
    }
}

TEST(CircleTrig, FunctionsGiveTheDialsAngles)
{
    struct Case {
        const char* what;
        int got, expected;
    };
    // Angles come out from 0 to 359 with y pointing up, so (0, 7) is 90 and (0, -7) is 270. -32768
    // plus 92 turns, 33120, is 352. IAcos limits its argument to -10000 to 10000, and PolarToXY
    // drops fractions: 22 times 0.7071 is 15.56 and gives 15.
    const Case cases[] = {
        {"NormalizeAngle(-90)", NormalizeAngle(-90), 270},
        {"NormalizeAngle(-360)", NormalizeAngle(-360), 0},
        {"NormalizeAngle(-720)", NormalizeAngle(-720), 0},
        {"NormalizeAngle(-1)", NormalizeAngle(-1), 359},
        {"NormalizeAngle(360)", NormalizeAngle(360), 0},
        {"NormalizeAngle(450)", NormalizeAngle(450), 90},
        {"NormalizeAngle(-32768)", NormalizeAngle(-32768), 352},
        {"ICos(60)", ICos(60), 5000},
        {"ICos(120)", ICos(120), -5000},
        {"ICos(-60)", ICos(-60), 5000},
        {"ICos(240)", ICos(240), -5000},
        {"ICos(300)", ICos(300), 5000},
        {"ISin(30)", ISin(30), 5000},
        {"ISin(270)", ISin(270), -10000},
        {"IAcos(7071)", IAcos(7071), 45},
        {"IAcos(-10000)", IAcos(-10000), 180},
        {"IAcos(0)", IAcos(0), 90},
        {"IAcos(10001)", IAcos(10001), 0},
        {"IAcos(-20000)", IAcos(-20000), 180},
        {"PolarToXY(45, 22).x", PolarToXY(45, 22).x, 15},
        {"PolarToXY(45, 22).y", PolarToXY(45, 22).y, 15},
        {"VectorToPolar(250, 0).radius", VectorToPolar(250, 0).radius, 125},
        {"VectorToPolar(250, 0).angle", VectorToPolar(250, 0).angle, 0},
        {"VectorToPolar(0, 0).angle", VectorToPolar(0, 0).angle, 0},
        {"VectorToPolar(0, 7).angle", VectorToPolar(0, 7).angle, 90},
        {"VectorToPolar(0, -7).angle", VectorToPolar(0, -7).angle, 270},
        {"VectorToPolar(-7, 0).angle", VectorToPolar(-7, 0).angle, 180},
        {"VectorToPolar(30000, -30000).angle", VectorToPolar(30000, -30000).angle, 315},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    int x = 250, y = 0;
    // 250 / 200 is 1, which would change nothing, yet the vector is halved to 125. With 700 the
    // divisor is 3 and fractions are cut towards zero, so -350 becomes -116; the result, 233, may
    // still be above the limit.
    ScaleDownVector(x, y, 200);
    EXPECT_EQ(x, 125);
    x = 700, y = -350;  // 700 / 200 = 3
    ScaleDownVector(x, y, 200);
    EXPECT_EQ(x, 233);
    EXPECT_EQ(y, -116);
}

TEST(CircleTrig, DistanceIsTheNearestWholeHundredthAndAnglesWithinADegree)
{
    for (int y = -60; y <= 60; ++y)
        for (int x = -60; x <= 60; ++x) {
            // The whole d at least max(p, q) whose square lies nearest p^2 + q^2, ties going up.
            const long long p = std::abs(x) * 100, q = std::abs(y) * 100, t = p * p + q * q;
            long long best = std::max(p, q);
            // The search stops at p + q because the hypotenuse is never longer than both sides
            // together, and `<=` lets the larger of two equally near values win. For (1, 1), t is
            // 20000: 141 squared misses it by 119 and 142 squared by 164, so 141 is expected.
            for (long long d = best; d <= p + q; ++d)
                if (std::llabs(d * d - t) <= std::llabs(best * best - t))
                    best = d;
            ASSERT_EQ(Distance100(x, y), best) << x << "," << y;
            // The zero vector has no direction to compare with; its agreed angle, 0, is checked in
            // the table above.
            if (x == 0 && y == 0)
                continue;
            // atan2 answers from -180 to 180 degrees; adding a turn and taking the remainder
            // brings that to the dial's range from 0 up to 360.
            const double truth = std::fmod(std::atan2(y, x) * 180 / kTruePi + 360, 360);
            const int got = VectorToPolar(x, y).angle;
            ASSERT_GE(got, 0);
            ASSERT_LT(got, 360);
            // Measures the shorter way round: 0 against a true 359.6 is 0.4 off, not 359.6.
            const double off = std::fabs(std::remainder(got - truth, 360.0));
            ASSERT_LE(off, 1.0) << x << "," << y;
        }
}

constexpr int kDial = 202, kEdit = 302;

// Opens the "Dial" dialog with the dial and its edit box, joined as a real dialog joins them: the
// box's changes are handed to circleClass, which turns the dial. `record` collects the dial's
// notifications, which come from the mouse alone, so the tests can tell a user's turn from an
// angle that was set or typed.
class CircleTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        record.background = RGB(192, 192, 192);
        // Set before the dialog opens, so that the box's changes are handled from the start. The
        // id comes in `w` and the notification code in the high word of `l`.
        record.onCommand = [](HWND h, WPARAM w, LPARAM l) {
            if (HIWORD(l) == EN_CHANGE && w == kEdit)
                circleClass->OnCircleEditChange(h, kEdit);
        };
        ASSERT_NE(Open("Dial"), 0);
        dial = Item(kDial);
        ctl = static_cast<MyCircleCtl*>(ControlOf(dial));
        ASSERT_NE(ctl, nullptr);
    }
    int EditValue() const
    {
        BOOL ok = FALSE;
        int v = static_cast<std::int16_t>(GetDlgItemInt(dialog, kEdit, &ok, TRUE));
        // -9999 stands for a box without a number in it; no test expects it as an angle.
        return ok ? v : -9999;
    }
    void Type(LPCSTR text)
    {
        SetFocus(Item(kEdit));
        // Selects the whole text, so the first key replaces it. The box reports each key, so
        // typing "450" takes the dial through 4 and 45 before it reaches 450.
        SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, MAKELONG(0, -1));
        ZtTestType(text);
        Pump(dialog);
    }
    // The thumb's dark rim at the point of the thumb circle the angle gives.
    POINT ThumbCentre(int a) const
    {
        const Vector v = PolarToXY(a, MyCircleCtl::kThumbRadius);
        // PolarToXY has y pointing up and the screen has it pointing down, hence the minus.
        return OnScreen(dial, ctl->centreX + v.x, ctl->centreY - v.y);
    }
    bool ThumbAt(int a) const
    {
        // A repaint may still be waiting, and the pixels would then show the thumb at its old
        // place.
        ZtTestPumpUntilIdle();
        const POINT c = ThumbCentre(a);
        // Both sides of the rim must be black, 7 pixels left and 6 right of the centre, so a
        // single dark pixel of the face does not pass for the thumb.
        return ZtScreenPixel(c.x - 7, c.y) == 0x000000 && ZtScreenPixel(c.x + 6, c.y) == 0x000000;
    }
    HWND dial = 0;
    MyCircleCtl* ctl = nullptr;
};

TEST_F(CircleTest, ANewDialShows45UntilTheDialogSetsIt)
{
    EXPECT_EQ(circleClass->GetCircle(dialog, kDial), 45);
    EXPECT_TRUE(ThumbAt(45));
    EXPECT_EQ(DifferenceFromGolden(dialog, "dial_default"), 0);
    EXPECT_TRUE(circleClass->SetCircle(dialog, kDial, 200));
    EXPECT_EQ(EditValue(), 200);
    EXPECT_TRUE(ThumbAt(200));
    EXPECT_FALSE(ThumbAt(45));
    // SetCircle fills in the edit box, whose change comes back to the dial, and still no
    // notification goes out.
    EXPECT_TRUE(record.circleNotes.empty());
}

TEST_F(CircleTest, SetAngleStoresZeroTo359)
{
    struct Case {
        int value, stored;
    };
    const Case cases[] = {{-360, 0}, {450, 90}, {360, 0}, {-90, 270}, {359, 359}, {-1, 359}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The angle travels as a 16-bit word that the dial has to read as signed. -90 is sent as
        // 65446; taken as unsigned, that would give 286 instead of 270.
        EXPECT_EQ(SendMessage(dial, CIRCLE_SETANGLE, 1, static_cast<WORD>(c.value)), 1);
        EXPECT_EQ(SendMessage(dial, CIRCLE_GETANGLE, 0, 0), c.stored);
        EXPECT_TRUE(ThumbAt(c.stored));
    }
    EXPECT_TRUE(record.circleNotes.empty());
}

TEST_F(CircleTest, ClicksPointTheDialAtTheMouse)
{
    struct Case {
        const char* where;
        int dx, dy;  // from the centre, y down
        int angle;
    };
    // dy counts downwards, so -20 is above the centre and gives 90. A click on the very centre has
    // no direction and gives 0.
    const Case cases[] = {{"centre", 0, 0, 0},
                          {"straight above", 0, -20, 90},
                          {"straight below", 0, 20, 270},
                          {"straight left", -30, 0, 180},
                          {"straight right", 30, 0, 0},
                          {"upper left", -15, -15, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::size_t notes = record.circleNotes.size();
        ZtTestClickWindow(dial, ctl->centreX + c.dx, ctl->centreY + c.dy, ZT_BUTTON_LEFT);
        ZtTestPumpUntilIdle();
        ZtTestAdvanceClock(1000);
        EXPECT_EQ(circleClass->GetCircle(dialog, kDial), c.angle);
        // One notification for the press and none for the release; the count is taken afresh for
        // each case.
        ASSERT_EQ(record.circleNotes.size(), notes + 1);
        EXPECT_EQ(record.circleNotes.back().wParam, kCircleNotifyCode);
        EXPECT_EQ(record.circleNotes.back().id, kDial);
        EXPECT_EQ(record.circleNotes.back().value, c.angle);
        EXPECT_EQ(EditValue(), c.angle);
        EXPECT_TRUE(ThumbAt(c.angle));
    }
    EXPECT_EQ(GetFocus(), dial);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(CircleTest, DraggedRoundTheThumbFollowsAndTheArrowWaitsForTheRelease)
{
    POINT start = OnScreen(dial, ctl->centreX + 20, ctl->centreY);
    ZtTestMouseMove(start.x, start.y);
    ZtTestMouseDown(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ctl->angle, 0);
    // 20 moves, from 15 to 300 degrees; with the press before them they make the 21 notifications
    // checked below.
    for (int a = 15; a <= 300; a += 15) {
        SCOPED_TRACE(a);
        const int dx = static_cast<int>(std::lround(20 * std::cos(a * kTruePi / 180)));
        const int dy = static_cast<int>(std::lround(-20 * std::sin(a * kTruePi / 180)));
        POINT p = OnScreen(dial, ctl->centreX + dx, ctl->centreY + dy);
        ZtTestMouseMove(p.x, p.y);
        ZtTestPumpUntilIdle();
        // At a radius of 20 pixels, rounding the mouse to a whole pixel can alone turn the angle
        // by more than a degree, so it is not compared exactly. The notification, the edit box and
        // the thumb must match the dial's own angle instead.
        EXPECT_LE(std::abs(ctl->angle - a), 2);
        EXPECT_EQ(record.circleNotes.back().value, ctl->angle);
        EXPECT_EQ(EditValue(), ctl->angle);
        EXPECT_TRUE(ThumbAt(ctl->angle));
    }
    EXPECT_EQ(record.circleNotes.size(), 1u + 20);
    EXPECT_EQ(DifferenceFromGolden(dialog, "dial_dragging"), 0);  // no arrow while dragging
    ZtTestMouseUp(ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(record.circleNotes.size(), 1u + 20);  // never on release
    EXPECT_EQ(ctl->dragging, 0);
    EXPECT_EQ(DifferenceFromGolden(dialog, "dial_released"), 0);
}

TEST_F(CircleTest, TypingAnAngleTurnsTheDial)
{
    Type("450");
    EXPECT_EQ(circleClass->GetCircle(dialog, kDial), 90);
    // The dial takes 450 as 90 but does not write that back, which would change the text under the
    // user's hands.
    EXPECT_EQ(EditValue(), 450);  // left as typed
    EXPECT_TRUE(ThumbAt(90));
    Type("-360");
    EXPECT_EQ(circleClass->GetCircle(dialog, kDial), 0);
    Type("-");
    EXPECT_EQ(circleClass->GetCircle(dialog, kDial), 0);
    // A lone minus is no number yet: the call answers false and the dial keeps its angle.
    EXPECT_FALSE(circleClass->OnCircleEditChange(dialog, kEdit));
    EXPECT_TRUE(record.circleNotes.empty());
}

TEST_F(CircleTest, ADisabledDialIgnoresTheMouseAndDialsShareTheirFace)
{
    EnableWindow(dial, FALSE);
    ZtTestClickWindow(dial, ctl->centreX, ctl->centreY - 20, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ctl->angle, 45);
    EXPECT_TRUE(record.circleNotes.empty());
    EnableWindow(dial, TRUE);
    // A second dial comes and goes; the first still has its face.
    HWND second = CreateWindow(MyCircleCtl::kClassName, "", WS_CHILD | WS_VISIBLE, 150, 0, 78, 73, dialog,
                               static_cast<HMENU>(203), Self(), nullptr);
    ZtTestPumpUntilIdle();
    DestroyWindow(second);
    InvalidateRect(dial, nullptr, FALSE);
    EXPECT_EQ(DifferenceFromGolden(dialog, "dial_default"), 0);
}

TEST_F(CircleTest, TheDialogMayDestroyTheDialWhileHandlingItsNotification)
{
    // The dialog procedure must be a plain function pointer, which a lambda that captures cannot
    // become, so the dial's handle is passed through a static.
    static HWND target = 0;
    auto closing = [](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL {
        if (m == CircleNotifyMessage()) {
            // Destroys the dial inside the notification its press sends, while the mouse button is
            // still down, so the dial must not use its object afterwards or leave the capture set.
            DestroyWindow(target);
            return TRUE;
        }
        return RecordingProc(h, m, w, l);
    };
    HWND dlg = CreateDialog(Self(), "Dial", 0, closing);
    target = GetDlgItem(dlg, kDial);
    ZtTestPumpUntilIdle();
    ZtTestClickWindow(target, 60, 40, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_FALSE(IsWindow(target));
    EXPECT_EQ(GetCapture(), 0);
}

}  // namespace
