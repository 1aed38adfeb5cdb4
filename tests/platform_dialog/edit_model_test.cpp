// The single-line edit control's editing model.
#include "dialog/edit_model.h"

#include <gtest/gtest.h>

using zt::dialog::EditModel;
using Move = EditModel::Move;

namespace {
// Every character 5 pixels wide.
int Fixed5(const std::string&, int n)
{
    // With this measure pixel positions can be worked out by hand: the boundary before character n
    // lies at 5 * n.
    return 5 * n;
}
}  // namespace

TEST(EditModel, TypingBackspaceDeleteAndCaret)
{
    EditModel m;
    EXPECT_TRUE(m.insert("abc"));
    EXPECT_EQ(m.text(), "abc");
    EXPECT_EQ(m.caret(), 3);
    // The caret goes from 3 to 2, so Backspace takes the b and leaves "ac" with the caret at 1;
    // Delete then takes the c.
    m.move(Move::Left, false);
    EXPECT_TRUE(m.backspace());
    EXPECT_EQ(m.text(), "ac");
    EXPECT_EQ(m.caret(), 1);
    EXPECT_TRUE(m.deleteForward());
    EXPECT_EQ(m.text(), "a");
    // The editing calls return whether the text changed: nothing follows the caret here, and
    // nothing precedes it after Home below.
    EXPECT_FALSE(m.deleteForward());
    m.move(Move::Home, false);
    EXPECT_FALSE(m.backspace());
    m.insert("x");
    EXPECT_EQ(m.text(), "xa");
    m.move(Move::End, false);
    EXPECT_EQ(m.caret(), 2);
}

TEST(EditModel, SelectionReplacedByTypingAndDeleted)
{
    EditModel m;
    m.setText("hello world");
    m.setCaret(6, false);
    m.move(Move::End, true);  // Shift+End selects "world"
    EXPECT_EQ(m.selStart(), 6);
    EXPECT_EQ(m.selEnd(), 11);
    m.insert("there");
    EXPECT_EQ(m.text(), "hello there");
    m.selectAll();
    EXPECT_TRUE(m.backspace());
    EXPECT_EQ(m.text(), "");
    m.setText("abcdef");
    // The two ends may come in either order; selStart is the smaller one.
    m.setSelection(4, 1);  // reversed range
    EXPECT_EQ(m.selStart(), 1);
    EXPECT_EQ(m.selEnd(), 4);
    m.move(Move::Left, false);  // collapses to the selection's start
    EXPECT_EQ(m.caret(), 1);
    EXPECT_FALSE(m.hasSelection());
    // An end of -1 stands for the end of the text, here 6.
    m.setSelection(0, -1);
    EXPECT_EQ(m.selEnd(), 6);
    EXPECT_TRUE(m.deleteForward());
    EXPECT_EQ(m.text(), "");
}

TEST(EditModel, LimitRefusesTypingButNotProgrammaticText)
{
    EditModel m;
    m.setLimit(3);
    bool hit = false;
    // Part of the text fitted, so the call returns true and still reports that the limit was hit.
    EXPECT_TRUE(m.insert("abcd", &hit));
    EXPECT_TRUE(hit);
    EXPECT_EQ(m.text(), "abc");
    EXPECT_FALSE(m.insert("z", &hit));
    EXPECT_TRUE(hit);
    // Replacing a selection makes room for what replaces it.
    m.setSelection(1, 2);
    // hit is still true from the call before, so this also shows that insert clears it.
    EXPECT_TRUE(m.insert("Z", &hit));
    EXPECT_FALSE(hit);
    EXPECT_EQ(m.text(), "aZc");
    // Programmatic text is not cut.
    EXPECT_TRUE(m.setText("longer than three"));
    EXPECT_EQ(m.text(), "longer than three");
    // Setting equal text reports no change.
    EXPECT_FALSE(m.setText("longer than three"));
    // Zero does not forbid typing; it brings back the default limit.
    m.setLimit(0);
    EXPECT_EQ(m.limit(), EditModel::kDefaultLimit);
}

TEST(EditModel, ScrollsToKeepTheCaretVisibleAndHitTests)
{
    EditModel m;
    m.insert("0123456789abcdefghij");  // 100 pixels of text in a 50-pixel view
    m.scrollToCaret(Fixed5, 50);
    EXPECT_GT(m.firstVisible(), 0);
    // The caret is at 20, so 5 * (20 - first) <= 50 requires at least ten characters to be
    // scrolled out on the left.
    EXPECT_LE(5 * (m.caret() - m.firstVisible()), 50);
    m.move(Move::Home, false);
    m.scrollToCaret(Fixed5, 50);
    EXPECT_EQ(m.firstVisible(), 0);
    EXPECT_EQ(m.hitTest(Fixed5, 0), 0);
    // The nearest boundary wins: with characters 5 wide the middle is at 2.5, so pixel 2 gives 0
    // and pixel 3 gives 1. Far to the right the result stops at the text length, 20.
    EXPECT_EQ(m.hitTest(Fixed5, 2), 0);
    EXPECT_EQ(m.hitTest(Fixed5, 3), 1);
    EXPECT_EQ(m.hitTest(Fixed5, 1000), 20);
}
