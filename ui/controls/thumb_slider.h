// MyTSliderCtl (window class "VornelleTSlider"): the slider of the Setup dialogs. A bevelled
// groove with a caption over its left end and a range label over its right end, and a bitmap
// thumb (a one-frame Sprite, magenta transparent) that glides over the dialog's background
// without flicker. It keeps MySliderCtl's value model, messages, notifications and mouse.
//
// Template "thumb bitmap,outlined,caption,range label": outlined "0" draws plain text, anything
// else (an empty field too) a white halo; the window text becomes "caption,range label".
//
// Geometry: the thumb's centre runs from half + 2 to half + 2 + span, half = thumb width / 2 and
// span = width - thumb width - 8. Up to four scale points (kSliderAddScalePoint: a percent of the
// span, fixed to its pixel when added, and a value) make the scale piecewise linear between the
// neighbouring points around a value or a pixel; a fifth is ignored. Anchors of equal value or
// equal pixel (a point at the maximum, a range of one value, a span of no length) give the lower
// anchor instead of dividing by zero.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ui/controls/slider.h"
#include "ui/controls/sprite.h"

class MyTSliderCtl : public MySliderCtl {
public:
    static constexpr char kClassName[] = "VornelleTSlider";
    static constexpr int kMaxScalePoints = 4;
    static constexpr int kTextLength = 79;

    struct ScalePoint {
        std::int16_t pixel;  // from the track's left end
        std::int16_t value;
    };

    ~MyTSliderCtl() override;
    BOOL HitTest(const POINT* point) override;
    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int ValueToPixel(int v) override;
    int PixelToValue(POINT* point) override;

    int Span() const;  // never below 0
    int PercentToPixel(int percent) const;

    std::unique_ptr<Sprite> thumb;
    std::int16_t thumbWidth = 0, thumbHeight = 0;
    std::int16_t outlined = 0;
    std::int16_t scalePointCount = 0;
    ScalePoint scalePoints[kMaxScalePoints] = {};

private:
    int Half() const { return thumbWidth / 2; }
};

class MyTSliderClass : public MySliderClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyTSliderCtl::kClassName; }
};

extern MyTSliderClass* tSliderClass;
