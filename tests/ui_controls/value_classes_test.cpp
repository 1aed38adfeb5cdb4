// The window classes of the frame, swatch, film strip, check box, thumb slider, light picker,
// direction dial and textured frame: cursor and background of each, the dial's registered
// message, and the factories' names compared without regard to case.
#include "control_test_util.h"

using namespace ctltest;

namespace {

class ValueClasses : public ControlTest {};

TEST_F(ValueClasses, EachClassHasTheCursorAndBackgroundOfItsKind)
{
    struct Case {
        const char* className;
        HCURSOR cursor;
        HGDIOBJ background;
    };
    // The checks below compare handles, so they rely on LoadCursor and GetStockObject answering
    // the same handle whenever the same cursor or brush is asked for again.
    const HCURSOR hand = LoadCursor(Self(), "hand"), light = LoadCursor(Self(), "LIGHT");
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    ASSERT_NE(hand, 0);
    ASSERT_NE(light, 0);
    const HGDIOBJ grey = GetStockObject(LTGRAY_BRUSH), white = GetStockObject(WHITE_BRUSH);
    const Case cases[] = {
        {"VornelleFrame", arrow, grey},     {"VornelleColorShow", arrow, white},
        {"VornelleFilmStrip", arrow, grey}, {"VornelleCheckBox", arrow, grey},
        {"VornelleTSlider", hand, grey},    {"VornelleLight", light, grey},
        {"VornelleCircle", hand, grey},     {"VornelleTexFrame", arrow, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        WNDCLASS wc {};
        // An unregistered class ends the test here, because wc would still hold zeros and the
        // three comparisons would say nothing about the class.
        ASSERT_TRUE(GetClassInfo(Self(), c.className, &wc));
        EXPECT_EQ(wc.hCursor, c.cursor);
        EXPECT_EQ(wc.hbrBackground, c.background);
        EXPECT_EQ(wc.lpfnWndProc, MYCONTROLWNDPROC);
    }
    // The thumb slider's registrar is a slider registrar with the same message.
    EXPECT_EQ(tSliderClass->sliderMessage, sliderClass->sliderMessage);
    // The constructor of MyCircleClass registers the message, while the window class waits for
    // RegisterWindowClass, so a second registrar can exist beside circleClass.
    // RegisterWindowMessage gives one number for one string, which is why both must agree.
    MyCircleClass another;
    EXPECT_EQ(another.circleMessage, circleClass->circleMessage);
    EXPECT_EQ(another.circleMessage, RegisterWindowMessage("vn20circle"));
    EXPECT_NE(another.circleMessage, sliderClass->sliderMessage);
}

TEST_F(ValueClasses, FactoriesTakeTheirNamesInAnyCase)
{
    struct Case {
        const char* name;
        // A dynamic_cast needs its target type at compile time, so each row brings its own check.
        // The lambdas capture nothing and therefore convert to plain function pointers. A null
        // control fails the check too, since dynamic_cast of null gives null.
        bool (*isKind)(MyControlCtl*);
    };
    const Case cases[] = {
        {"vornelleframe", [](MyControlCtl* c) { return dynamic_cast<MyFrameCtl*>(c) != nullptr; }},
        {"VORNELLECOLORSHOW", [](MyControlCtl* c) { return dynamic_cast<MyColorShowCtl*>(c) != nullptr; }},
        {"vornelleFilmStrip", [](MyControlCtl* c) { return dynamic_cast<MyFilmStripCtl*>(c) != nullptr; }},
        {"VornelleCHECKBOX", [](MyControlCtl* c) { return dynamic_cast<MyCheckBoxCtl*>(c) != nullptr; }},
        {"vornelletslider", [](MyControlCtl* c) { return dynamic_cast<MyTSliderCtl*>(c) != nullptr; }},
        {"VornelleLIGHT", [](MyControlCtl* c) { return dynamic_cast<MyLightCtl*>(c) != nullptr; }},
        {"vornellecircle", [](MyControlCtl* c) { return dynamic_cast<MyCircleCtl*>(c) != nullptr; }},
        {"VORNELLETEXFRAME", [](MyControlCtl* c) { return dynamic_cast<MyTFrameCtl*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = CreateWindow(c.name, "", WS_POPUP, 0, 0, 80, 80, 0, 0, Self(), nullptr);
        // A failed creation stops the test before ControlOf is handed a null window. The kind is
        // checked before DestroyWindow, while the control still has its window.
        ASSERT_NE(w, 0);
        EXPECT_TRUE(c.isKind(ControlOf(w)));
        DestroyWindow(w);
    }
}

}  // namespace
