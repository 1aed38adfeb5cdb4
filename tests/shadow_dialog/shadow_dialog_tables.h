// What the three settings dialogs must be, item by item as their templates list them, and the
// factory presets each module carries: the tables the dialog and preset tests check against.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shadow_params.h"
#include "template_check.h"

// The bits add up as 0x80000000 popup, 0x10000000 visible, 0x00C00000 caption, 0x00080000 system
// menu, 0x80 modal frame and 0x40 font. The whole value is compared, so a bit more or less in a
// template counts as a difference.
inline constexpr DWORD kSetupStyle = 0x90C800C0;  // popup, visible, caption, system menu, modal frame, font
inline constexpr DWORD kItem = 0x50000000;        // child, visible
inline constexpr DWORD kTabItem = 0x50010000;     // and a tab stop (OK)
// Adds 0x08000000 (WS_DISABLED) to kItem, so the frame takes no mouse or keyboard input from the
// controls drawn inside it.
inline constexpr DWORD kFrameItem = 0x58000000;   // and disabled (the frame)
// Here 0x00800000 is the border, 0x00010000 the tab stop and 0x80 the edit control's own
// ES_AUTOHSCROLL, whose meaning holds for the EDIT class alone.
inline constexpr DWORD kEditItem = 0x50810080;    // border, tab stop, auto scroll
// This is -1 as a 16-bit id. Two items in every template carry it, so an item with this id has to
// be told apart by its class or its place in the list.
inline constexpr WORD kNoId = 65535;

// After the caption come the dialog's position and size, then each item as id, class, text,
// position, size and style, in dialog units. A slider 20n has its edit field at 30n, and its text
// ends with its range, as in 1-999 for the width. The pick list 501 (color) stands before 500
// (dropoff), which is also the order of their fields in the record. The VNSwirl item starts at
// 345, 180, outside the 311 by 158 dialog.
inline const SetupTemplate kGlowTemplate {
    "Glow",
    9,
    61,
    311,
    158,
    {
        {kNoId, "VornelleTexDlg", "VNSwirl", 345, 180, 40, 20, kItem},
        {kNoId, "VornelleFrame", "", 112, 9, 140, 102, kFrameItem},
        {4000, "VornellePreview", "Preview", 2, 27, 104, 95, kItem},
        {1000, "VornellePickList", ",1", 3, 5, 104, 20, kItem},
        {200, "VornelleTSlider", "SpriteThumb,0,Width (pixels),1-999", 116, 17, 105, 20, kItem},
        {300, "EDIT", "", 225, 20, 20, 12, kEditItem},
        {201, "VornelleTSlider", "SpriteThumb,0,Opacity (%),1-100", 116, 38, 105, 20, kItem},
        {301, "EDIT", "", 225, 42, 20, 12, kEditItem},
        {501, "VornellePickList", "Glow color:,0,foreground,background,white", 118, 62, 101, 20, kItem},
        {502, "VornelleColorShow", "", 225, 58, 27, 28, kItem},
        {500, "VornellePickList", "Opacity dropoff:,0,fat,medium,thin,diffuse", 118, 83, 101, 20, kItem},
        {1, "VornelleShadButt", "OKButton", 262, 9, 35, 26, kTabItem},
        {2, "VornelleShadButt", "CancelButton", 259, 39, 42, 24, kItem},
        {101, "VornelleShadButt", "NewButton", 64, 128, 22, 28, kItem},
        {102, "VornelleShadButt", "DeleteButton", 84, 125, 24, 31, kItem},
        {999, "VornelleShadButt", "Zeltra", 260, 109, 39, 43, kItem},
    },
};

// OK and Cancel come third and fourth here, ahead of the preview, while the other two templates
// list them after the pick lists; the order of items is part of what a template is, so keep it. A
// range such as -600-600 runs from minus 600 to plus 600. The fill list 306 starts with "none",
// which moves its colors up by one against the shadow list 304: foreground is 0 there and 1 here.
inline const SetupTemplate kCutoutTemplate {
    "Cutout",
    66,
    69,
    313,
    168,
    {
        {kNoId, "VornelleTexDlg", "VNSwirl", 215, 180, 40, 20, kItem},
        {kNoId, "VornelleFrame", "", 111, 7, 144, 141, kFrameItem},
        {1, "VornelleShadButt", "OKButton", 258, 8, 45, 26, kTabItem},
        {2, "VornelleShadButt", "CancelButton", 257, 40, 49, 23, kItem},
        {4000, "VornellePreview", "Preview", 2, 27, 104, 95, kItem},
        {1000, "VornellePickList", ",1", 3, 4, 102, 20, kItem},
        {200, "VornelleTSlider", "SpriteThumb,0,X shadow offset (pixels),-600-600", 115, 12, 113, 20, kItem},
        {300, "EDIT", "", 229, 15, 21, 12, kEditItem},
        {201, "VornelleTSlider", "SpriteThumb,0,Y shadpw offset (pixels),-600-600", 115, 31, 113, 20, kItem},
        {301, "EDIT", "", 229, 34, 21, 12, kEditItem},
        {202, "VornelleTSlider", "SpriteThumb,0,Blur (pixels),0-100", 116, 50, 112, 20, kItem},
        {302, "EDIT", "", 229, 53, 21, 12, kEditItem},
        {203, "VornelleTSlider", "SpriteThumb,0,Opacity (%),1-100", 116, 69, 112, 20, kItem},
        {303, "EDIT", "", 229, 72, 21, 12, kEditItem},
        {305, "VornelleColorShow", "", 228, 88, 27, 28, kItem},
        {307, "VornelleColorShow", "", 228, 116, 27, 28, kItem},
        {304, "VornellePickList", "Shadow color:,0,foreground,background,black", 119, 92, 101, 20, kItem},
        {306, "VornellePickList", "Fill color:,0,none,foreground,background,white", 119, 120, 101, 20, kItem},
        {999, "VornelleShadButt", "Zeltra", 262, 119, 39, 43, kItem},
        {101, "VornelleShadButt", "NewButton", 56, 130, 22, 26, kItem},
        {102, "VornelleShadButt", "DeleteButton", 80, 128, 24, 32, kItem},
    },
};

// Has the same sliders, edit fields and shadow color list as Cutout under the same ids, but
// neither the fill list 306 nor its color field 307, which matches a record one field shorter. The
// sliders stand 23 units apart instead of 19.
inline const SetupTemplate kDropShadowTemplate {
    "Drop Shadow",
    20,
    65,
    317,
    163,
    {
        {kNoId, "VornelleTexDlg", "VNSwirl", 341, 177, 40, 20, kItem},
        {kNoId, "VornelleFrame", "", 113, 7, 144, 141, kFrameItem},
        {4000, "VornellePreview", "Preview", 4, 27, 104, 95, kItem},
        {1000, "VornellePickList", ",1", 5, 4, 102, 20, kItem},
        {200, "VornelleTSlider", "SpriteThumb,0,X shadow offset (pixels),-600-600", 117, 12, 113, 20, kItem},
        {300, "EDIT", "", 231, 15, 21, 12, kEditItem},
        {201, "VornelleTSlider", "SpriteThumb,0,Y shadow offset (pixels),-600-600", 117, 35, 113, 20, kItem},
        {301, "EDIT", "", 231, 38, 21, 12, kEditItem},
        {202, "VornelleTSlider", "SpriteThumb,0,Blur (pixels),0-100", 118, 58, 112, 20, kItem},
        {302, "EDIT", "", 231, 61, 21, 12, kEditItem},
        {203, "VornelleTSlider", "SpriteThumb,0,Opacity (%),1-100", 118, 81, 112, 20, kItem},
        {303, "EDIT", "", 231, 84, 21, 12, kEditItem},
        {305, "VornelleColorShow", "", 230, 109, 27, 28, kItem},
        {304, "VornellePickList", "Shadow color:,0,foreground,background,black", 121, 113, 101, 20, kItem},
        {1, "VornelleShadButt", "OKButton", 260, 6, 45, 26, kTabItem},
        {2, "VornelleShadButt", "CancelButton", 259, 38, 49, 23, kItem},
        {101, "VornelleShadButt", "NewButton", 58, 130, 22, 26, kItem},
        {102, "VornelleShadButt", "DeleteButton", 82, 128, 24, 32, kItem},
        {999, "VornelleShadButt", "Zeltra", 264, 112, 39, 43, kItem},
    },
};

// A factory preset: its string id, the whole string, and the record its text gives.
template <typename Record> struct FactoryPreset {
    // Ids run upwards from 1000 without a gap in each table. They number strings, so 1000 here has
    // nothing to do with the pick list control 1000 in the templates.
    int id;
    // Must not be null, since the functions below build a std::string from it.
    const char* string;
    // The first member is the head, which the text does not hold and which is 0 here; the others
    // repeat the numbers of the text in the same order.
    Record record;
};

// The last two numbers are indexes into the pick lists of kGlowTemplate, color first and then
// dropoff. "Typical" ends in 2, 1, which is white and medium; "Foreground" ends in 0, 2, which is
// foreground and thin.
inline const std::vector<FactoryPreset<GlowParams>> kGlowPresets = {
    {1000, "Typical=10, 80, 2, 1", {0, 10, 80, 2, 1}},
    {1001, "Thin=10, 100, 2, 2", {0, 10, 100, 2, 2}},
    {1002, "Medium=16, 100, 2, 1", {0, 16, 100, 2, 1}},
    {1003, "Fat=20, 100, 2, 0", {0, 20, 100, 2, 0}},
    {1004, "Very fat=65, 100, 2, 0", {0, 65, 100, 2, 0}},
    {1005, "Semi-transparent=65, 50, 2, 1", {0, 65, 50, 2, 1}},
    {1006, "Foreground=50, 100, 0, 2", {0, 50, 100, 0, 2}},
    {1007, "Background=50, 100, 1, 2", {0, 50, 100, 1, 2}},
    {1008, "Difffuse=30, 100, 2, 3", {0, 30, 100, 2, 3}},
};

// The last two numbers index the shadow and fill lists: 2, 3 is a black shadow with a white fill,
// and the 0 that ends "Ripped" is no fill.
inline const std::vector<FactoryPreset<CutoutParams>> kCutoutPresets = {
    {1000, "Typical=8, 8, 10, 90, 2, 3", {0, 8, 8, 10, 90, 2, 3}},
    {1001, "Deep and Blurred=20, 20, 20, 100, 2, 3", {0, 20, 20, 20, 100, 2, 3}},
    {1002, "Subtle=3, 3, 7, 100, 2, 3", {0, 3, 3, 7, 100, 2, 3}},
    {1003, "Deep=20, 20, 5, 100, 2, 3", {0, 20, 20, 5, 100, 2, 3}},
    {1004, "Soft=10, 10, 8, 100, 2, 3", {0, 10, 10, 8, 100, 2, 3}},
    {1005, "Very Soft=6, 6, 16, 100, 2, 3", {0, 6, 6, 16, 100, 2, 3}},
    {1006, "Ripped=12, 12, 10, 90, 2, 0", {0, 12, 12, 10, 90, 2, 0}},
};

// The fifth number indexes the shadow color list, where 2 is black; the foreground and background
// presets use 0 and 1.
inline const std::vector<FactoryPreset<DropShadowParams>> kDropShadowPresets = {
    {1000, "Typical=8, 8, 10, 90, 2", {0, 8, 8, 10, 90, 2}},
    {1001, "Foreground shadow=10, 10, 3, 80, 0", {0, 10, 10, 3, 80, 0}},
    {1002, "Background shadow=10, 10, 3, 80, 1", {0, 10, 10, 3, 80, 1}},
    {1003, "Soft=10, 10, 8, 100, 2", {0, 10, 10, 8, 100, 2}},
    {1004, "Low=3, 3, 6, 100, 2", {0, 3, 3, 6, 100, 2}},
    {1005, "High=30, 30, 12, 100, 2", {0, 30, 30, 12, 100, 2}},
    {1006, "Very Soft=6, 6, 16, 100, 2", {0, 6, 6, 16, 100, 2}},
    {1007, "Subtle=3, 3, 12, 87, 2", {0, 3, 3, 12, 87, 2}},
    {1008, "Solid=7, 7, 2, 87, 2", {0, 7, 7, 2, 87, 2}},
    {1009, "Very Black=9, 9, 1, 100, 2", {0, 9, 9, 1, 100, 2}},
    {1010, "Very Blurred=16, 16, 20, 100, 2", {0, 16, 16, 20, 100, 2}},
};

// The preset's name: the string before its last "=".
template <typename Record> std::string PresetName(const FactoryPreset<Record>& p)
{
    const std::string s = p.string;
    // Without any "=" rfind gives npos and the whole string is the name.
    return s.substr(0, s.rfind('='));
}
// The part after the last "=", in the form the filters' text readers take: "Fat=20, 100, 2, 0"
// gives "20, 100, 2, 0".
template <typename Record> std::string PresetTextOf(const FactoryPreset<Record>& p)
{
    const std::string s = p.string;
    // Without any "=" npos + 1 wraps to 0, so the whole string comes back here too.
    return s.substr(s.rfind('=') + 1);
}
