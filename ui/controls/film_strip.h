// MyFilmStripCtl (window class "VornelleFilmStrip"): shows the frame the dialog asks for out of
// a strip bitmap of equal frames side by side (white transparent). It never notifies.
//
// Template "bitmap,frames[,framed]": the frame count must be above 0; a third token "0" draws the
// frame bare and shrinks the window to one frame centred on its template place, anything else
// (or no third token) draws it inside a sunken box filled with the window colour and keeps the
// template's size. A template that cannot be used (no frames, no bitmap) leaves a control that
// paints nothing.
//
// FILMSTRIP_SETFRAME keeps the frame inside the strip: a number past the end shows the last
// frame, a negative one the first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"
#include "ui/controls/sprite.h"

enum FilmStripMessage : UINT {
    FILMSTRIP_SETFRAME = WM_USER,      // LOWORD(lParam) the frame, signed; answers 1
    FILMSTRIP_GETFRAME = WM_USER + 1,  // answers the frame, sign-extended
};

class MyFilmStripCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleFilmStrip";
    static constexpr int kTemplateLength = 126;
    static constexpr int kTokenSize = 64;  // tokens of at most 62 characters

    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    std::int16_t frame = 0;
    std::int16_t frames = 0;
    std::unique_ptr<Sprite> sprite;
    std::int16_t framed = 0;
};

class MyFilmStripClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyFilmStripCtl::kClassName; }
};

extern MyFilmStripClass* filmStripClass;
