/*
 * Holds the expected contents of the three bevel settings dialogs as constant tables that tests
 * compare with the real ones. Carve and Inner bevel are written out item by item, while Outer
 * bevel's items are computed from Inner bevel's. That computation runs at program start, and
 * objects in one source file are built from top to bottom, so the Inner bevel list has to stay
 * above what copies it. Callers reach the tables through three functions that hand out references.
 */
#include "bevel_dialog_cases.h"

#include <algorithm>

namespace {

// Raw window style words. kChildTab and kChildDisabled are each kChild with one more bit set, and
// kEdit contains the bits of kChildTab.
constexpr DWORD kChild = 0x50000000, kChildTab = 0x50010000, kChildDisabled = 0x58000000, kEdit = 0x50810080;

// The values follow the field order of BevelFilter, and each item reads id, class, text, x, y,
// width, height, style, in dialog units. A slider's edit box has the slider's id plus 100, as with
// 201 and 301. Carve alone has the pair 205 and 305. The presets are held by address, so this
// table can be built before or after them.
const BevelFilter kCarve {
    "Carve",
    ZT_CARVE_PLUGIN,
    "Carve",
    "Carve",
    "Carve 2.0/16...",
    true,
    212,
    {
        {kUnnamed, "VornelleTexDlg", "VNSwirl", 341, 126, 40, 20, kChild},
        {kUnnamed, "VornelleFrame", "frame name", 112, 8, 146, 107, kChildDisabled},
        {kUnnamed, "VornelleFrame", "frame name", 112, 118, 146, 91, kChildDisabled},
        {1000, "VornellePickList", ",1", 5, 4, 103, 22, kChild},
        {4000, "VornellePreview", "Preview", 4, 27, 104, 95, kChild},
        {201, "VornelleTSlider", "SpriteThumb,0,Shadow depth, 0-100", 113, 14, 112, 20, kChild},
        {301, "EDIT", "", 226, 17, 20, 12, kEdit},
        {200, "VornelleTSlider", "SpriteThumb,0,Bevel width,3-600", 113, 33, 112, 20, kChild},
        {300, "EDIT", "", 226, 36, 20, 12, kEdit},
        {205, "VornelleTSlider", "SpriteThumb,0,Darken deep areas,0-100", 113, 53, 112, 20, kChild},
        {305, "EDIT", "", 226, 56, 20, 12, kEdit},
        {202, "VornelleTSlider", "SpriteThumb,0,Smoothness,0-10", 113, 72, 84, 20, kChild},
        {302, "EDIT", "", 200, 75, 20, 12, kEdit},
        {203, "VornelleTSlider", "SpriteThumb,0,Highlight brightness,0-100", 113, 123, 112, 20, kChild},
        {303, "EDIT", "", 226, 126, 20, 12, kEdit},
        {600, "VornellePickList", "Dropoff:,0,button,rounded,mesa,flat", 117, 90, 103, 20, kChild},
        {601, "VornelleFilmStrip", "bevels,4", 225, 88, 25, 25, kChild},
        {204, "VornelleTSlider", "SpriteThumb,0,Highlight sharpness,0-100", 113, 142, 112, 20, kChild},
        {304, "EDIT", "", 226, 145, 20, 12, kEdit},
        {400, "VornelleLight", "Lighting", 116, 157, 50, 50, kChild},
        {401, "EDIT", "", 169, 167, 20, 12, kEdit},
        {402, "EDIT", "", 169, 183, 20, 12, kEdit},
        {1, "VornelleShadButt", "OkButton", 264, 8, 46, 27, kChildTab},
        {2, "VornelleShadButt", "CancelButton", 261, 39, 52, 30, kChild},
        {999, "VornelleShadButt", "Zeltra", 263, 160, 50, 43, kChild},
        {101, "VornelleShadButt", "NewButton", 57, 130, 24, 26, kChild},
        {102, "VornelleShadButt", "DeleteButton", 81, 127, 23, 27, kChild},
        {kUnnamed, "VornelleText", "Direction", 192, 166, 40, 13, kChild},
        {kUnnamed, "VornelleText", "Angle", 192, 182, 40, 13, kChild},
    },
    &kCarvePresets,
};

// Compared with Carve, the bevel width slider comes before shadow depth, there is no 205 or 305,
// and the first frame is 90 high instead of 107.
const std::vector<TemplateItem> kInnerBevelItems {
    {kUnnamed, "VornelleTexDlg", "VNSwirl", 341, 126, 40, 20, kChild},
    {kUnnamed, "VornelleFrame", "frame name", 112, 8, 146, 90, kChildDisabled},
    {kUnnamed, "VornelleFrame", "frame name", 112, 102, 146, 91, kChildDisabled},
    {1000, "VornellePickList", ",1", 5, 4, 103, 22, kChild},
    {4000, "VornellePreview", "Preview", 4, 27, 104, 95, kChild},
    {200, "VornelleTSlider", "SpriteThumb,0,Bevel width,3-600", 113, 14, 112, 20, kChild},
    {300, "EDIT", "", 226, 17, 20, 12, kEdit},
    {201, "VornelleTSlider", "SpriteThumb,0,Shadow depth, 0-100", 113, 33, 112, 20, kChild},
    {301, "EDIT", "", 226, 36, 20, 12, kEdit},
    {202, "VornelleTSlider", "SpriteThumb,0,Smoothness,0-10", 113, 53, 84, 20, kChild},
    {302, "EDIT", "", 200, 56, 20, 12, kEdit},
    {203, "VornelleTSlider", "SpriteThumb,0,Highlight brightness,0-100", 113, 107, 112, 20, kChild},
    {303, "EDIT", "", 226, 110, 20, 12, kEdit},
    {204, "VornelleTSlider", "SpriteThumb,0,Highlight sharpness,0-100", 113, 126, 112, 20, kChild},
    {304, "EDIT", "", 226, 129, 20, 12, kEdit},
    {600, "VornellePickList", "Dropoff:,0,button,rounded,mesa,flat", 117, 72, 103, 20, kChild},
    {601, "VornelleFilmStrip", "bevels,4", 225, 70, 25, 25, kChild},
    {400, "VornelleLight", "Lighting", 116, 141, 50, 50, kChild},
    {401, "EDIT", "", 167, 151, 20, 12, kEdit},
    {402, "EDIT", "", 167, 167, 20, 12, kEdit},
    {kUnnamed, "VornelleText", "Direction", 190, 150, 40, 13, kChild},
    {kUnnamed, "VornelleText", "Angle", 190, 166, 40, 13, kChild},
    {1, "VornelleShadButt", "OkButton", 264, 7, 46, 27, kChildTab},
    {2, "VornelleShadButt", "CancelButton", 261, 38, 52, 30, kChild},
    {999, "VornelleShadButt", "Zeltra", 263, 144, 50, 43, kChild},
    {101, "VornelleShadButt", "NewButton", 57, 130, 24, 26, kChild},
    {102, "VornelleShadButt", "DeleteButton", 81, 127, 23, 27, kChild},
};

// Outer bevel's is Inner bevel's with the dropoff pick list and film strip moved up behind the
// smoothness edit box, and the light's edit boxes and labels one unit to the right.
std::vector<TemplateItem> OuterBevelItems()
{
    // Works on a copy, as Inner bevel's own table still needs its order and positions.
    std::vector<TemplateItem> items = kInnerBevelItems;
    // Searches afresh on each call, because the erase and insert below invalidate iterators taken
    // earlier. The id has to be in the list, since the result is used without a check for end(),
    // and kUnnamed would find only the first of several items.
    auto at = [&](WORD id) {
        return std::find_if(items.begin(), items.end(), [id](const TemplateItem& i) { return i.id == id; });
    };
    // Takes the range from 600 up to and including 601, which relies on the two standing next to
    // each other in that order. The copy comes before the erase, which destroys the originals.
    const std::vector<TemplateItem> moved(at(600), at(601) + 1);
    items.erase(at(600), at(601) + 1);
    // The order becomes 302, 600, 601, 203. Only the place in the list changes; the coordinates of
    // the two stay as they were.
    items.insert(at(302) + 1, moved.begin(), moved.end());
    at(401)->x = 168;
    at(402)->x = 168;
    // The two labels have no id of their own, so they are found by class. The std::string makes
    // this a comparison of text and not of pointers. Both go from 190 to 191.
    for (TemplateItem& i : items)
        if (i.className == std::string("VornelleText"))
            i.x = 191;
    return items;
}

const BevelFilter kInnerBevel {
    "InnerBevel", ZT_INNER_BEVEL_PLUGIN, "Inner bevel",       "Inner Bevel", "Inner bevel 2.0/16...", false,
    196,          kInnerBevelItems,      &kInnerBevelPresets,
};
// OuterBevelItems() runs once, here, and its result is kept in the table.
const BevelFilter kOuterBevel {
    "OuterBevel", ZT_OUTER_BEVEL_PLUGIN, "Outer bevel 2.0",   "Outer Bevel", "Outer bevel 2.0/16...", false,
    196,          OuterBevelItems(),     &kOuterBevelPresets,
};

}  // namespace

// The tables live as long as the program, so tests can keep the address of what these functions
// return as their parameter.
const BevelFilter& CarveFilter()
{
    return kCarve;
}

const BevelFilter& InnerBevelFilter()
{
    return kInnerBevel;
}

const BevelFilter& OuterBevelFilter()
{
    return kOuterBevel;
}
