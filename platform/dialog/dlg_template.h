// Parsing of binary dialog templates (the DIALOG resource layout windres writes) into plain
// records, and their dialog-unit geometry.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zt::dialog {

// A name field of a template: absent, a number (0xFFFF followed by a word) or a string.
struct NameOrId {
    bool present = false;
    bool isId = false;
    WORD id = 0;
    std::string text;
};

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::string className;  // predefined atoms 0x80..0x85 are turned into their names
    NameOrId text;          // a numbered text names an icon or bitmap resource
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu;
    NameOrId windowClass;
    std::string caption;
    WORD pointSize = 0;  // with DS_SETFONT only
    std::string faceName;
    std::vector<DialogItem> items;
};

// Parses `size` bytes. Answers false (with a reason in *error) for a template that is cut
// short or otherwise inconsistent; never reads outside the bytes.
bool ParseDialogTemplate(const void* bytes, std::size_t size, DialogTemplate& out, std::string* error);

// Writes a template in the same layout (used for the boxes the platform builds itself).
std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& t);

// The class name of a predefined control atom (0x80 BUTTON ... 0x85 COMBOBOX), or "".
const char* PredefinedClassName(WORD atom);

// Dialog units to pixels with the fixed base units (6 by 13 pixels).
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);

}  // namespace zt::dialog
