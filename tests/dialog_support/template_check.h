// Checking a module's dialog template against the table a test keeps of it: the frame (caption,
// style, place, size, font) and every item in order, with its exact class, text, place, size and
// style.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "dialog/dlg_template.h"

// One item of a dialog template as the test's table gives it.
struct TemplateItem {
    WORD id;
    const char* className;
    const char* text;  // null: a notice line, a text beginning "0,"
    std::int16_t x, y, cx, cy;
    DWORD style;
};

// A settings dialog's template: its frame has the settings dialogs' style.
struct SetupTemplate {
    const char* caption;
    std::int16_t x, y, cx, cy;
    std::vector<TemplateItem> items;
};

// The style of every settings dialog: popup, visible, caption, system menu, modal frame, font.
inline constexpr DWORD kSetupDialogStyle = 0x90C800C0;

// A template of any style, by its resource name.
struct TemplateCase {
    const char* name;
    const char* caption;
    DWORD style;
    std::int16_t x, y, cx, cy;
    std::vector<TemplateItem> items;
};

// The frame of a template as the test's table gives it.
struct TemplateFrame {
    const char* caption;
    DWORD style;
    std::int16_t x, y, cx, cy;
};

// Checks the frame, and that the font is 8-point "MS Sans Serif".
void ExpectTemplateFrame(const zt::dialog::DialogTemplate& got, const TemplateFrame& want);
// Checks the template's items one by one, in order, against the table (the resource compiler
// writes class names in capitals, so they compare without case).
void ExpectTemplateItems(const std::vector<zt::dialog::DialogItem>& got,
                         const std::vector<TemplateItem>& want);
// Both, for a settings dialog and for a template of any style.
void ExpectTemplate(const zt::dialog::DialogTemplate& got, const SetupTemplate& want);
void ExpectTemplate(const zt::dialog::DialogTemplate& got, const TemplateCase& want);
