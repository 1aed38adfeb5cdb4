// Static texts drawn in the control font ("Helv" of the manager's height).
//
// MyTextCtl (window class "VornelleText"): one line. Template "halo,label[,ignored]" ("1..." for
// a white halo drawn straight onto what lies behind, else plain on light grey) or a plain text;
// then a leading "*" aligns it right and is removed. Plain text goes through DrawText, which
// takes "&" as a mnemonic marker (underlines the next character); the haloed text shows every
// character as it stands.
//
// MyMTextCtl (window class "VornelleMText"): word-wrapped text of up to kMTextLength characters
// in a buffer of its own. Template: a leading "*" left-aligns (else every line is centred); then
// "~N" replaces the text by string N of the resource instance. After Create, WM_SETTEXT and
// WM_GETTEXT work on the buffer; WM_GETTEXT copies at most wParam - 1 characters and a zero
// (nothing, answering 0, for wParam 0 or a null buffer).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/control_class.h"

class MyTextCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleText";
    static constexpr int kTemplateLength = 255;
    static constexpr int kTokenSize = 64;  // tokens of at most 62 characters
    static constexpr int kLineLength = 62;

    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    LRESULT EraseBackground(HDC dc) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    std::int16_t outlined = 0;
    std::int16_t rightAligned = 0;
    std::int16_t creating = 1;
};

class MyMTextCtl : public MyControlCtl {
public:
    static constexpr char kClassName[] = "VornelleMText";
    static constexpr int kMTextLength = 299;

    BOOL Create(HWND window, const CREATESTRUCT* create) override;
    void Paint(const PAINTSTRUCT* paint) override;
    LRESULT EraseBackground(HDC dc) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    std::unique_ptr<char[]> buffer;  // kMTextLength characters and the zero
    std::int16_t centred = 1;
    std::int16_t creating = 1;

private:
    bool MakeBuffer();
};

class MyTextClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyTextCtl::kClassName; }
};

class MyMTextClass : public MyControlClass {
public:
    BOOL RegisterWindowClass() override;
    LPCSTR ClassName() const override { return MyMTextCtl::kClassName; }
};

extern MyTextClass* textClass;
extern MyMTextClass* mTextClass;
