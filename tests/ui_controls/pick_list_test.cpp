// The pick list: its items from the template and from messages, the popup menu, the double
// click, and the copies it hands out.
#include "control_test_util.h"

#include <cstring>

using namespace ctltest;

namespace {

// Control ids in the "PickList" dialog template. The two lists start out differently: kDropoff is
// unsorted with four items, kPresets is sorted with three, and the tests choose between them
// accordingly.
constexpr int kDropoff = 1001, kPresets = 1000;

// Each test gets a newly opened dialog, so it can count on the template's items and may change or
// destroy the lists freely.
class PickListTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_NE(Open("PickList"), 0);
        dropoff = Item(kDropoff);
        presets = Item(kPresets);
    }
    // Reads the items straight from the control object instead of through kPickGetText, so a fault
    // in that message can't hide what the list really holds.
    static std::vector<std::string> Items(HWND list)
    {
        auto* ctl = static_cast<MyPickListCtl*>(ControlOf(list));
        std::vector<std::string> out;
        for (int i = 0; i < ctl->Count(); ++i)
            out.emplace_back(ctl->Item(i));
        return out;
    }
    static LRESULT Send(HWND list, UINT message, WPARAM w, const char* text)
    {
        return SendMessage(list, message, w, reinterpret_cast<LPARAM>(text));
    }
    // Counts the change notifications recorded for one control, each comparison adding 0 or 1. The
    // total runs from the start of the test unless record.commands is cleared, so later
    // expectations include earlier changes.
    int Changes(int id) const
    {
        int n = 0;
        for (const Record::Command& c : record.commands)
            n += c.id == id && c.code == CN_CHANGE && c.low == 1;
        return n;
    }
    HWND dropoff = 0, presets = 0;
};

using Texts = std::vector<std::string>;

TEST_F(PickListTest, TheTemplateGivesLabelOrderAndItems)
{
    char label[32] = {};
    GetWindowText(dropoff, label, sizeof label);
    EXPECT_STREQ(label, "Dropoff:");
    EXPECT_EQ(Items(dropoff), (Texts {"button", "rounded", "mesa", "flat"}));
    EXPECT_EQ(static_cast<MyPickListCtl*>(ControlOf(dropoff))->sorted, 0);
    // Sorted without regard to case; the empty field and the second "button" are not added.
    EXPECT_EQ(Items(presets), (Texts {"Button", "flat", "mesa"}));
    EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), 0);
    EXPECT_EQ(DifferenceFromGolden(dialog, "picklist_normal"), 0);
}

TEST_F(PickListTest, ASortedListStaysInOrderAndAddsEachTextOnce)
{
    EXPECT_EQ(Send(presets, kPickDeleteAll, 0, nullptr), 1);
    EXPECT_EQ(Send(presets, kPickDeleteAll, 0, nullptr), 0);  // no storage left
    // Adding "BUTTON" after "Button" still answers 1, although the list doesn't grow: six
    // successful adds leave five items, with the first spelling kept.
    for (const char* t : {"mesa", "Button", "flat", "BUTTON", "Zeta", "alpha"})
        EXPECT_EQ(Send(presets, kPickAddItem, 0, t), 1);
    EXPECT_EQ(Items(presets), (Texts {"alpha", "Button", "flat", "mesa", "Zeta"}));
    // The search ignores case but needs the whole text: "FLAT" finds index 2, while the prefix
    // "fla" finds nothing.
    EXPECT_EQ(Send(presets, kPickFindText, 0, "FLAT"), 2);
    EXPECT_EQ(Send(presets, kPickFindText, 0, "fla"), -1);
    // An unsorted list appends.
    EXPECT_EQ(Send(dropoff, kPickAddItem, 0, "alpha"), 1);
    EXPECT_EQ(Items(dropoff).back(), "alpha");
}

TEST_F(PickListTest, SelectingByIndexOrTextKeepsTheCurrentItemInsideTheList)
{
    struct Case {
        int index;
        int expected;
    };
    // With four items, an index outside 0 to 3 selects the last one. The cast sends -1 as 65535,
    // and 3 is still the expected answer.
    for (const Case c : {Case {2, 2}, Case {-1, 3}, Case {4, 3}, Case {0, 0}, Case {100, 3}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(SendMessage(dropoff, kPickSelect, 0, static_cast<WORD>(c.index)), c.expected);
        EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), c.expected);
    }
    // The selections run 2, 3, 3, 0, 3, so choosing the item that is already current notifies the
    // dialog too.
    EXPECT_EQ(Changes(kDropoff), 5);
    EXPECT_EQ(Send(dropoff, kPickSelectText, 0, "MESA"), 1);
    EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), 2);
    EXPECT_EQ(Send(dropoff, kPickSelectText, 0, "none"), 0);
    // Only the successful "MESA" adds a change; the text that isn't in the list leaves both the
    // selection and the count alone.
    EXPECT_EQ(Changes(kDropoff), 6);
    // Deleting the selected last item selects the new last one.
    SendMessage(dropoff, kPickSelect, 0, 3);
    EXPECT_EQ(SendMessage(dropoff, kPickDeleteIndex, 0, 3), 1);
    EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), 2);
    // Three items remain, so index 3 is now past the end. Deleting refuses such an index with 0,
    // where selecting would move it to the last item.
    EXPECT_EQ(SendMessage(dropoff, kPickDeleteIndex, 0, 3), 0);
    EXPECT_EQ(SendMessage(dropoff, kPickDeleteIndex, 0, static_cast<WORD>(-1)), 0);
    EXPECT_EQ(Send(dropoff, kPickDeleteText, 0, "ROUNDED"), 1);
    EXPECT_EQ(Send(dropoff, kPickDeleteText, 0, "rounded"), 0);
    EXPECT_EQ(Items(dropoff), (Texts {"button", "mesa"}));
}

TEST_F(PickListTest, AnEmptiedListSelectsNothingAndRefillsFromNoStorage)
{
    // Index 0 is deleted three times because the remaining items move down after each deletion.
    SendMessage(presets, kPickDeleteIndex, 0, 0);
    SendMessage(presets, kPickDeleteIndex, 0, 0);
    SendMessage(presets, kPickDeleteIndex, 0, 0);
    EXPECT_TRUE(Items(presets).empty());
    EXPECT_EQ(SendMessage(presets, kPickSelect, 0, 0), -1);
    char buffer[kPickTextBufferSize];
    std::memset(buffer, '#', sizeof buffer);
    // On an empty list the answer is -1 and the buffer isn't even terminated, so a caller must
    // check the answer before reading the text.
    EXPECT_EQ(SendMessage(presets, kPickGetText, 0, reinterpret_cast<LPARAM>(buffer)), -1);
    EXPECT_EQ(buffer[0], '#');  // untouched
    EXPECT_EQ(Send(presets, kPickAddItem, 0, "Typical"), 1);
    EXPECT_EQ(Items(presets), Texts {"Typical"});
    EXPECT_EQ(DifferenceFromGolden(dialog, "picklist_empty_box"), 0);  // current -1: the box stays empty
}

TEST_F(PickListTest, GetTextCopiesAtMostTheCallersFortyEightBytes)
{
    const std::string longName(80, 'n');
    Send(dropoff, kPickAddItem, 0, longName.c_str());
    // The 8 extra bytes are a guard area: filled with '#', they show a write beyond the 48 bytes
    // the control may use.
    char buffer[kPickTextBufferSize + 8];
    struct Case {
        int index;
        LRESULT used;
        std::string text;
    };
    // Makes index 1 current so that the -1 case can be told apart from first and last. Here -1
    // means the current item, whereas in kPickSelect it ends at the last.
    SendMessage(dropoff, kPickSelect, 0, 1);
    const Case cases[] = {
        {0, 0, "button"},
        {-1, 1, "rounded"},  // below 0: the current item
        {4, 4, std::string(kPickTextBufferSize - 1, 'n')},
        {9, 4, std::string(kPickTextBufferSize - 1, 'n')},  // past the end: the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Refilled for each case, so text left by the previous one can't satisfy the comparison.
        // The 80-character name must come back as 47 characters and a terminator.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(SendMessage(dropoff, kPickGetText, static_cast<WPARAM>(c.index),
                              reinterpret_cast<LPARAM>(buffer)),
                  c.used);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(buffer[kPickTextBufferSize], '#');  // nothing past the 48 bytes
    }
}

TEST_F(PickListTest, AClickOpensTheItemsAsAMenuAndTheChoiceBecomesCurrent)
{
    const int menus = ZtTestPopupMenuCount();
    // The choice has to be queued before the click that opens the menu. A menu id is
    // kPickMenuFirstId plus the item's index, so this one picks "mesa" at index 2.
    ZtTestQueuePopupChoice(kPickMenuFirstId + 2);
    ZtTestClickWindow(dropoff, 100, 12, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtTestPopupMenuCount(), menus + 1);
    EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), 2);
    ASSERT_EQ(Changes(kDropoff), 1);
    EXPECT_EQ(record.commands.back().low, 1);
    EXPECT_EQ(ZtTestLiveMenuCount(), 0);  // the menu is destroyed afterwards
    EXPECT_EQ(DifferenceFromGolden(dialog, "picklist_chosen"), 0);
}

TEST_F(PickListTest, TheMenuOffersEveryItemInListOrder)
{
    // The list's menu, looked at while it is open.
    struct Seen {
        std::vector<std::string> texts;
        std::vector<UINT> ids;
    } seen;
    // The hook looks at the menu while it is open, then presses Escape to close it. It takes a
    // context pointer because a lambda with captures can't become a plain function pointer.
    ZtTestSetIdleHook(
        [](void* context) {
            auto* s = static_cast<Seen*>(context);
            HMENU menu = ZtTestLastPopupMenu();
            // The hook may run more than once, so the items are collected only while nothing has
            // been stored; otherwise they would appear twice.
            if (s->texts.empty()) {
                for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                    char text[64] = {};
                    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                    s->texts.emplace_back(text);
                    s->ids.push_back(GetMenuItemID(menu, i));
                }
            }
            ZtTestKey(VK_ESCAPE);
        },
        &seen);
    ZtTestClickWindow(presets, 100, 12, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    // Removed before the test returns, since the hook holds a pointer to the local variable seen.
    ZtTestSetIdleHook(nullptr, nullptr);
    EXPECT_EQ(seen.texts, (Texts {"Button", "flat", "mesa"}));
    EXPECT_EQ(seen.ids, (std::vector<UINT> {5000, 5001, 5002}));
    EXPECT_EQ(Changes(kPresets), 0);  // cancelled
}

TEST_F(PickListTest, AClickOnAnEmptyListOpensNoMenu)
{
    SendMessage(dropoff, kPickDeleteAll, 0, 0);
    const int menus = ZtTestPopupMenuCount();
    ZtTestClickWindow(dropoff, 100, 12, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(ZtTestPopupMenuCount(), menus);
}

TEST_F(PickListTest, ADoubleClickStepsToTheNextItemAndWrapsFromTheLast)
{
    // Starts on the last item so that the step has to wrap from 3 to 0. This selection notifies as
    // well, which is why the record is cleared before the double click.
    SendMessage(dropoff, kPickSelect, 0, 3);
    record.commands.clear();
    ZtTestQueuePopupChoice(0);  // the first click's menu is cancelled
    POINT p = OnScreen(dropoff, 100, 12);
    ZtTestDoubleClick(p.x, p.y, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), 0);
    EXPECT_EQ(Changes(kDropoff), 1);
}

TEST_F(PickListTest, AMenuIdPastTheItemsChangesNothing)
{
    SendMessage(dropoff, kPickSelect, 0, 1);
    record.commands.clear();
    // Four items use the ids from kPickMenuFirstId to kPickMenuFirstId + 3, so + 4 is the first
    // one past the end. The last valid id is tried below and does select.
    for (int id : {kPickMenuFirstId + 4, kPickMenuFirstId + 900, kPickMenuLastId + 0})
        SendMessage(dropoff, WM_COMMAND, static_cast<WPARAM>(id), 0);
    EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), 1);
    EXPECT_TRUE(record.commands.empty());
    SendMessage(dropoff, WM_COMMAND, kPickMenuFirstId + 3, 0);
    EXPECT_EQ(SendMessage(dropoff, kPickGetCurrent, 0, 0), 3);
    EXPECT_EQ(Changes(kDropoff), 1);
}

TEST_F(PickListTest, TheDialogMayDestroyTheListWhileHandlingItsChange)
{
    // The window is destroyed inside its own notification, so the control must not rely on it once
    // the dialog's handler returns.
    record.onCommand = [](HWND dlg, WPARAM id, LPARAM) { DestroyWindow(GetDlgItem(dlg, id)); };
    ZtTestQueuePopupChoice(kPickMenuFirstId + 1);
    ZtTestClickWindow(dropoff, 100, 12, ZT_BUTTON_LEFT);
    ZtTestPumpUntilIdle();
    EXPECT_FALSE(IsWindow(dropoff));
    // The count comes from the recorded commands, so it can still be checked after the list is
    // gone.
    EXPECT_EQ(Changes(kDropoff), 1);
}

}  // namespace
