// The one-line and the multi-line text controls: their template grammar, "&", their buffers and
// how a new text repaints.
#include "control_test_util.h"

#include <cstring>

using namespace ctltest;

namespace {

// Checks the text controls of one dialog, both through the state their templates leave in the
// control objects and through the pixels they put on the screen. SetUp opens the dialog on a teal
// background, which keeps untouched dialog pixels distinct from the grey of the plain texts. Text
// reads a control back through the window API, while Pixels and Count measure how much of one
// colour it shows, so a repaint can be judged without a golden image.
class TextTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        record.background = RGB(0, 128, 128);
        ASSERT_NE(Open("Texts"), 0);
    }
    std::string Text(int id) const
    {
        char text[400] = {};
        GetWindowText(Item(id), text, sizeof text);
        return text;
    }
    // Pixels of a control's client area on the screen.
    std::vector<std::uint32_t> Pixels(int id) const
    {
        RECT r;
        // The window rectangle is already in screen coordinates, which is what ScreenArea is
        // given, so no conversion is needed.
        GetWindowRect(Item(id), &r);
        return ScreenArea(r);
    }
    static int Count(const std::vector<std::uint32_t>& px, std::uint32_t colour)
    {
        int n = 0;
        for (std::uint32_t p : px)
            n += p == colour;
        return n;
    }
};

TEST_F(TextTest, TheTemplateSetsHaloAlignmentAndText)
{
    struct Case {
        int id;
        const char* text;
        int outlined, rightAligned;
    };
    const Case cases[] = {
        {20001, "Version 2.0", 0, 0},
        {20002, "Ravoduzer & Co", 1, 0},
        {20003, "To:", 0, 1},
        {20004, "&Plug-in directory:", 0, 0},  // what follows a second comma is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* ctl = static_cast<MyTextCtl*>(ControlOf(Item(c.id)));
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(Text(c.id), c.text);
        EXPECT_EQ(ctl->outlined, c.outlined);
        EXPECT_EQ(ctl->rightAligned, c.rightAligned);
        EXPECT_EQ(ctl->creating, 0);
    }
    auto* left = static_cast<MyMTextCtl*>(ControlOf(Item(101)));
    auto* centred = static_cast<MyMTextCtl*>(ControlOf(Item(102)));
    char expected[300] = {};
    // The expected text comes from the same string resource that the template names, so the test
    // still holds when the wording changes.
    LoadString(Self(), 5000, expected, sizeof expected);
    EXPECT_STREQ(left->buffer.get(), expected);  // "*~5000": the string, left-aligned
    EXPECT_EQ(left->centred, 0);
    EXPECT_EQ(centred->centred, 1);
    EXPECT_EQ(Text(102), "Centred & wrapped words");
}

TEST_F(TextTest, LookAsTheirGoldenShows)
{
    // Plain texts on light grey with "&" underlining the next letter; the haloed one shows "&".
    EXPECT_EQ(DifferenceFromGolden(dialog, "texts_normal"), 0);
}

TEST_F(TextTest, ANewTextOnAPlainTextRepaintsOnFreshGreyButTheHaloedOneKeepsItsOldPixels)
{
    const std::uint32_t grey = 0xC0C0C0;
    const int area = static_cast<int>(Pixels(20001).size());
    SetWindowText(Item(20001), "V");
    ZtTestPumpUntilIdle();
    const std::vector<std::uint32_t> plain = Pixels(20001);
    // Pixels that are not grey are either the new letter or something left over, be it old letters
    // or the teal dialog, so a small count proves a full repaint.
    EXPECT_LT(area - Count(plain, grey), 40);  // one letter's pixels are left on the grey
    const int before = Count(Pixels(20002), 0);
    // With no black pixels at the start, the final comparison would be 0 against 0 and prove
    // nothing.
    ASSERT_GT(before, 0);
    // The old text begins with the same letter and is left-aligned too, so the new one falls on
    // black pixels already there and the count can stay exactly equal. Another letter could add
    // some.
    SetWindowText(Item(20002), "R");
    ZtTestPumpUntilIdle();
    EXPECT_EQ(Text(20002), "R");
    EXPECT_EQ(Count(Pixels(20002), 0), before);  // nothing erased: the old letters stay
}

TEST_F(TextTest, TheMultiLineTextKeepsAtMostItsBufferAndAnswersWithinTheCallersSize)
{
    HWND m = Item(102);
    const std::string long400(400, 'w');
    // Setting succeeds even though the text is cut: of 400 characters 299 are kept.
    EXPECT_EQ(SendMessage(m, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(long400.c_str())), 1);
    char out[500];
    // The filler makes any byte written beyond the allowed size visible.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(SendMessage(m, WM_GETTEXT, sizeof out, reinterpret_cast<LPARAM>(out)), 299);
    EXPECT_EQ(std::string(out), std::string(299, 'w'));
    struct Case {
        WPARAM size;
        LRESULT copied;
    };
    // The size includes the terminator: 10 gives 9 characters, 1 gives just the terminator, and 0
    // writes nothing at all.
    for (const Case c : {Case {10, 9}, Case {1, 0}, Case {0, 0}}) {
        SCOPED_TRACE(c.size);
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(SendMessage(m, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(out)), c.copied);
        // At size 0 no terminator is written, and strlen would run off the end of the filled
        // buffer.
        if (c.size > 0) {
            EXPECT_EQ(std::strlen(out), static_cast<std::size_t>(c.copied));
        }
        EXPECT_EQ(out[c.size], '#');  // nothing past the caller's size
    }
    EXPECT_EQ(SendMessage(m, WM_GETTEXT, 40, 0), 0);  // no buffer to copy into
    EXPECT_EQ(SendMessage(m, WM_SETTEXT, 0, 0), 1);   // no text: an empty one
    EXPECT_EQ(SendMessage(m, WM_GETTEXT, sizeof out, reinterpret_cast<LPARAM>(out)), 0);
}

TEST_F(TextTest, TheOneLineTextAnswersAGetTextOfNoRoomWithNothing)
{
    HWND t = Item(20001);
    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(SendMessage(t, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(out)), 0);
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(SendMessage(t, WM_GETTEXT, 8, 0), 0);
    // The text is longer than the room, so 7 characters and the terminator fill the 8 bytes
    // exactly.
    EXPECT_EQ(SendMessage(t, WM_GETTEXT, 8, reinterpret_cast<LPARAM>(out)), 7);
    EXPECT_STREQ(out, "Version");
}

}  // namespace
