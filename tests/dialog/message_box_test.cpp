// The shell's messages by id, in the Alert and Question boxes of the resource library, answered
// through the test driver.
#include "dialog_fixture.h"
#include "zt/test_driver.h"

namespace {

using ShowMessageEntry = int (*)(int);

class MessageBoxes : public DialogRun {};

// Each row shows one message and answers it by click, key or WM_CLOSE. An id without a text of its
// own still gets a box: 12345 comes out as "Bad error (12345)".
TEST_F(MessageBoxes, ShowTheirExactTextsAndAnswerWhatWasPressed)
{
    auto show = reinterpret_cast<ShowMessageEntry>(GetProcAddress(module, "ZtDialogTestShowMessage"));
    ASSERT_NE(show, nullptr);
    struct Case {
        int id;
        const char* caption;
        // Null skips the text comparison; the later rows for 16990 use it because the first
        // already checks that text.
        const char* text;
        std::function<void()> answer;
        // 1, 6 and 7 are IDOK, IDYES and IDNO. Closing the Question box gives 1, which differs
        // from both of its buttons.
        int result;
    } cases[] = {
        {16992, "Alert!",
         "You must make a selection so this filter will know where to work.  Please select something and "
         "re-run "
         "the filter.",
         [] { ClickItem(GetActiveWindow(), IDOK); }, 1},
        {16990, "Question?",
         "This filter must draw outside the selection, select 'yes' to defloat the selection, 'no' to cancel "
         "the "
         "filter.",
         [] { ClickItem(GetActiveWindow(), IDYES); }, 6},
        {16990, "Question?", nullptr, [] { ClickItem(GetActiveWindow(), IDNO); }, 7},
        {16990, "Question?", nullptr, [] { PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0); }, 1},
        {17006, "Alert!", "Please make your mask into a trasparency mask and re-run the filter.",
         [] { ZtTestKey(VK_RETURN); }, 1},
        {12345, "Alert!", "Bad error (12345)", [] { ZtTestKey(VK_RETURN); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string shownText;
        // The script must exist before show is called, since show returns only after the box is
        // answered and the steps run meanwhile.
        DialogScript script({WaitFor(c.caption),
                             [&] {
                                 // Copied before the answer step, because item 101 goes away with
                                 // the box.
                                 shownText = ItemText(GetActiveWindow(), 101);
                                 return true;
                             },
                             [&] {
                                 c.answer();
                                 return true;
                             }});
        EXPECT_EQ(show(c.id), c.result);
        EXPECT_TRUE(script.Finished());
        if (c.text) {
            EXPECT_EQ(shownText, c.text);
        }
    }
}

}  // namespace
