// zmcomn16.dll as the plug-ins load it: through the platform's loader, as data, with every
// template and string exactly as the plug-ins expect them and every name found in any case.
#include <gtest/gtest.h>

#include <windows.h>

#include "dialog/dlg_template.h"
#include "dib_reader.h"
#include "template_check.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Respells a name for the lookup tests: 0 gives lower case, 1 upper case, and other values
// alternate from a capital, so "About" becomes "AbOuT" for 2.
std::string Cased(std::string name, int how)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The character functions need a non-negative value, hence the step through unsigned char.
        unsigned char c = static_cast<unsigned char>(name[i]);
        name[i] = static_cast<char>(how == 0       ? std::tolower(c)
                                        : how == 1 ? std::toupper(c)
                                                   : (i % 2 ? std::tolower(c) : std::toupper(c)));
    }
    return name;
}

// Loads the library afresh for each test and checks afterwards that nothing of it remains. A test
// that loads the library again must free it again, or the usage count in TearDown does not reach
// 0.
class ResourceLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counted before the load, so that blocks the load itself allocates must also be gone at
        // the end.
        blocksBefore = ZtLiveGlobalBlocks();
        library = LoadLibrary(ZtHostPathToDos(ZT_RESOURCE_LIBRARY).c_str());
        // A result below 32 is an error code and not a handle. The fatal check keeps the test body
        // from running without a library.
        ASSERT_GE(library, 32) << ZtLastLoadLibraryError();
    }
    void TearDown() override
    {
        // The release comes first, since both checks describe the state after the last reference
        // is gone.
        FreeLibrary(library);
        EXPECT_EQ(GetModuleUsage(library), 0) << "the library stays loaded";
        EXPECT_EQ(ZtLiveGlobalBlocks(), blocksBefore);
    }
    HINSTANCE library = 0;
    int blocksBefore = 0;
};

TEST_F(ResourceLibrary, LoadsAsDataWithNothingToCall)
{
    for (const char* entry : {"LibMain", "WEP", "ENTRYPOINT1"})
        EXPECT_EQ(GetProcAddress(library, entry), nullptr) << entry;
    // A second load counts; the file is not mapped twice.
    HINSTANCE again = LoadLibrary(ZtHostPathToDos(ZT_RESOURCE_LIBRARY).c_str());
    // The same handle comes back and the count rises to 2. Freeing it brings the count to 1, which
    // leaves the last release to TearDown.
    EXPECT_EQ(again, library);
    EXPECT_EQ(GetModuleUsage(library), 2);
    FreeLibrary(again);
}

struct StringCase {
    UINT id;
    const char* text;
};
// The texts are compared byte for byte, odd spellings and double spaces included, so tidying a
// sentence here breaks the test. Adjacent literals join into one string.
const StringCase kStrings[] = {
    {16990,
     "*This filter must draw outside the selection, select 'yes' to defloat the selection, 'no' to cancel "
     "the "
     "filter."},
    {16991,
     "This filter must edit transparency.  Please turn OFF the 'Preserve Transparency' check-box in the "
     "layers "
     "palette an re-run the filter."},
    {16992,
     "You must make a selection so this filter will know where to work.  Please select something and re-run "
     "the filter."},
    {17006, "Please make your mask into a trasparency mask and re-run the filter."},
    {20000, "&About..."},
};

TEST_F(ResourceLibrary, StringsAreExact)
{
    for (const StringCase& s : kStrings) {
        // The buffer is larger than the longest text, so a cut-off string cannot come from the
        // test itself. The returned length excludes the terminator, which is why it is compared
        // with strlen.
        char buffer[512] = {};
        int n = LoadString(library, s.id, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, s.text) << s.id;
        EXPECT_EQ(n, static_cast<int>(std::strlen(s.text))) << s.id;
    }
    // String resources are stored in blocks of sixteen ids. 16993 falls in the same block as 16992
    // and 17006, so this asks for an empty slot in a block that exists, and the answer must still
    // be length 0.
    char none[8] = "x";
    EXPECT_EQ(LoadString(library, 16993, none, sizeof none), 0);
}

// Whole style words, compared as numbers. The two popup values differ in 0x00080000 alone;
// kChildTab adds 0x00010000 to kChild, kChildDisabled adds 0x08000000 to it, and kDefault is
// kChildTab plus 1.
constexpr DWORD kPopup = 0x90C800C0, kPopupNoSysMenu = 0x90C000C0, kChild = 0x50000000,
                kChildTab = 0x50010000, kChildDisabled = 0x58000000, kDefault = 0x50010001,
                kEdit = 0x50810080;

// Expected contents of the five dialogs, with the controls in template order. An id does not
// identify a control: five of the eight in "About" share 65535. The texture control's text is
// "BlueTex" in some dialogs and "bluetex" in others, so keep the case of each entry.
const TemplateCase kTemplates[] = {
    {"About",
     "About Zeltramor %s",
     kPopup,
     55,
     73,
     239,
     105,
     {
         {65535, "VornelleTexDlg", "BlueTex", 305, 162, 40, 20, kChildTab},
         {1, "VornelleShadButt", "AboutOk", 187, 5, 50, 50, kChildTab},
         {65535, "VornelleFrame", "frame name", 3, 4, 188, 97, kChildDisabled},
         {65535, "VornelleText", nullptr, 99, 75, 88, 11, kChild},
         {65535, "VornelleText", nullptr, 99, 86, 87, 11, kChild},
         {20001, "VornelleText", "Version 2.0", 99, 24, 87, 11, kChild},
         {65535, "VornelleMyButt", "About", 7, 11, 88, 89, kChildTab},
         {20002, "VornelleText", "1,Ravoduzer", 99, 9, 81, 11, kChild},
     }},
    {"Alert",
     "Alert!",
     kPopup,
     61,
     45,
     167,
     82,
     {
         {65535, "VornelleTexDlg", "BlueTex", 99, 98, 40, 20, kChildTab},
         {65535, "VornelleFrame", "frame name", 3, 4, 160, 57, kChildDisabled},
         {1, "BUTTON", "OK", 64, 65, 39, 14, kDefault},
         {101, "VornelleMText", "text", 56, 21, 104, 36, kChild},
         {100, "VornelleMyButt", "Alert", 5, 7, 46, 52, kChildTab},
     }},
    {"Question",
     "Question?",
     kPopup,
     61,
     45,
     167,
     82,
     {
         {65535, "VornelleTexDlg", "BlueTex", 99, 98, 40, 20, kChildTab},
         {65535, "VornelleFrame", "frame name", 3, 4, 160, 57, kChildDisabled},
         {6, "BUTTON", "&Yes", 40, 65, 39, 14, kDefault},
         {7, "BUTTON", "&No", 88, 65, 39, 14, kChildTab},
         {101, "VornelleMText", "", 56, 17, 104, 40, kChild},
         {100, "VornelleMyButt", "Question", 5, 7, 46, 52, kChildTab},
     }},
    {"DeleteParam",
     "Delete...",
     kPopup,
     59,
     31,
     167,
     83,
     {
         {65535, "VornelleTexDlg", "bluetex", 156, 105, 40, 20, kChildTab},
         {65535, "VornelleFrame", "frame name", 3, 4, 161, 57, kChildDisabled},
         {6, "BUTTON", "&Yes", 41, 66, 39, 14, kDefault},
         {7, "BUTTON", "&No", 86, 66, 39, 14, kChildTab},
         {100, "VornelleMyButt", "Question", 5, 6, 48, 54, kChildTab},
         {103, "VornelleMText", "Delete \"%s\"?", 59, 27, 102, 22, kChild},
     }},
    {"NewParam",
     "Save settings...",
     kPopupNoSysMenu,
     26,
     41,
     173,
     38,
     {
         {65535, "VornelleTexDlg", "bluetex", 87, 59, 40, 20, kChildTab},
         {65535, "VornelleFrame", "frame name", 3, 6, 128, 23, kChildDisabled},
         {1003, "EDIT", "", 36, 12, 91, 12, kEdit},
         {1, "BUTTON", "OK", 135, 3, 36, 14, kDefault},
         {2, "BUTTON", "Cancel", 135, 21, 36, 14, kChildTab},
         {65535, "VornelleText", "0,Name:", 9, 13, 25, 12, kChild},
     }},
};

TEST_F(ResourceLibrary, DialogTemplatesAreExact)
{
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(c.name);
        // The template is parsed from its raw bytes without creating a dialog, so the control
        // classes named in it need not be registered.
        std::vector<BYTE> bytes = ResourceBytes(library, c.name, RT_DIALOG);
        zt::dialog::DialogTemplate t;
        std::string error;
        ASSERT_TRUE(zt::dialog::ParseDialogTemplate(bytes.data(), bytes.size(), t, &error)) << error;
        ExpectTemplate(t, c);
        // Guards the access to the first item below.
        ASSERT_FALSE(t.items.empty());
        // The texture control comes first in every template.
        EXPECT_STRCASEEQ(t.items[0].className.c_str(), "VornelleTexDlg");
    }
}

const char* const kBitmapNames[] = {"About",        "AboutOk",     "Alert",        "Question",
                                    "Zeltra",       "VNSwirl",     "BlueTex",      "Bevels",
                                    "CheckBox",     "OkButton",    "CancelButton", "NewButton",
                                    "DeleteButton", "SpriteThumb", "CircleBack",   "CircleThumb"};

TEST_F(ResourceLibrary, EveryNameIsFoundInAnyCase)
{
    // Runs the lookups in lower, upper and alternating case, for bitmaps, dialogs, cursors and the
    // icon.
    for (int how = 0; how < 3; ++how) {
        for (const char* name : kBitmapNames) {
            std::string n = Cased(name, how);
            HBITMAP bitmap = LoadBitmap(library, n.c_str());
            EXPECT_NE(bitmap, 0) << n;
            // The check above does not end the test, so a failed load arrives here as 0 and must
            // not be deleted.
            if (bitmap)
                DeleteObject(bitmap);
        }
        for (const char* name : {"About", "Alert", "Question", "DeleteParam", "NewParam"})
            EXPECT_NE(FindResource(library, Cased(name, how).c_str(), RT_DIALOG), 0) << Cased(name, how);
        for (const char* name : {"Hand", "Light"}) {
            HCURSOR cursor = LoadCursor(library, Cased(name, how).c_str());
            EXPECT_NE(cursor, 0) << Cased(name, how);
            if (cursor)
                DestroyCursor(cursor);
        }
        HICON icon = LoadIcon(library, Cased("Clicker", how).c_str());
        EXPECT_NE(icon, 0);
        if (icon)
            DestroyIcon(icon);
    }
    // One letter more than an existing name: a lookup that accepted a matching beginning would
    // find it.
    EXPECT_EQ(FindResource(library, "OkButtons", RT_BITMAP), 0);
}

// Setup dialogs spell the OK picture both ways.
TEST_F(ResourceLibrary, OkPictureUnderBothSpellings)
{
    std::vector<BYTE> a = ResourceBytes(library, "OkButton", RT_BITMAP);
    std::vector<BYTE> b = ResourceBytes(library, "OKButton", RT_BITMAP);
    // Two missing resources would compare equal as empty vectors, so one must be shown to have
    // content.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// A cursor and its expected hot spot, in pixels from the top-left corner.
struct CursorCase {
    const char* name;
    int hotX, hotY;
};

TEST_F(ResourceLibrary, CursorsAreMonochromeWithTheirHotSpotsOnTheirInk)
{
    for (const CursorCase& c : {CursorCase {"hand", 8, 2}, CursorCase {"light", 4, 4}}) {
        SCOPED_TRACE(c.name);
        std::optional<CursorResource> cursor = ReadCursorResource(library, c.name, false);
        // The fatal check comes before the first dereference of the optional.
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->width, 32);
        EXPECT_EQ(cursor->height, 32);
        EXPECT_EQ(cursor->bitsPerPixel, 1);
        EXPECT_EQ(cursor->hotX, c.hotX);
        EXPECT_EQ(cursor->hotY, c.hotY);
        // The hot spot is a drawn pixel, not the transparent ground.
        EXPECT_EQ(cursor->andMask[static_cast<std::size_t>(c.hotY) * 32 + c.hotX], 0);
    }
}

TEST_F(ResourceLibrary, IconHasSixteenColours)
{
    std::optional<CursorResource> icon = ReadCursorResource(library, "clicker", true);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    // Four bits per pixel give the sixteen colours.
    EXPECT_EQ(icon->bitsPerPixel, 4);
    // The pick list shows the top-left 16 by 16 pixels: that part is drawn, the rest is clear.
    int drawnInside = 0, drawnOutside = 0;
    // A mask value of 0 is a drawn pixel, and the comparison adds 1 for it to one of the two
    // counters. The corner has 16 * 16 = 256 pixels, so a count of 256 means it has no gap, and 0
    // outside means the other 768 are transparent.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            (x < 16 && y < 16 ? drawnInside : drawnOutside) +=
                icon->andMask[static_cast<std::size_t>(y) * 32 + x] == 0;
    EXPECT_EQ(drawnInside, 256);
    EXPECT_EQ(drawnOutside, 0);
}

}  // namespace
