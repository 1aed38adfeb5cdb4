/*
 * Holds the text of an edit field with its caret, selection and horizontal scroll position,
 * without any window calls. The selection runs between anchor_ and caret_ in either direction, and
 * first_ is the first character shown. Insert and delete calls answer whether they did anything
 * but don't scroll; the owner calls scrollToCaret afterwards with a function that measures text
 * prefixes. Positions run from 0 to the text length, the last one lying behind the final
 * character.
 */
#include "dialog/edit_model.h"

#include <algorithm>

namespace zt::dialog {

int EditModel::clamp(int v) const
{
    return std::clamp(v, 0, static_cast<int>(text_.size()));
}

bool EditModel::setText(const std::string& text)
{
    bool changed = text != text_;
    text_ = text;
    caret_ = anchor_ = 0;
    first_ = 0;
    return changed;
}

void EditModel::setSelection(int start, int end)
{
    // A negative start drops the selection at the caret; a negative or too large end means the end
    // of the text.
    if (start < 0) {
        anchor_ = caret_ = clamp(caret_);
        return;
    }
    int len = static_cast<int>(text_.size());
    if (end < 0 || end > len)
        end = len;
    anchor_ = clamp(start);
    caret_ = clamp(end);
}

void EditModel::eraseSelection()
{
    int s = selStart(), e = selEnd();
    text_.erase(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
    caret_ = anchor_ = s;
}

bool EditModel::insert(const std::string& chars, bool* hitLimit)
{
    if (hitLimit)
        *hitLimit = false;
    bool hadSelection = hasSelection();
    // The selected text is about to go, so its room counts as free: with limit 5, "abcd" with two
    // characters selected leaves room for 3.
    int after = static_cast<int>(text_.size()) - (selEnd() - selStart());
    int room = std::max(0, limit_ - after);
    std::string fitting =
        chars.substr(0, std::min<std::size_t>(chars.size(), static_cast<std::size_t>(room)));
    if (fitting.size() < chars.size() && hitLimit)
        *hitLimit = true;
    // Inserting an empty string over a selection passes both tests and so deletes the selection.
    if (fitting.empty() && !hadSelection)
        return false;
    if (fitting.empty() && !chars.empty())
        return false;  // nothing fits: the selection stays
    eraseSelection();
    text_.insert(static_cast<std::size_t>(caret_), fitting);
    caret_ += static_cast<int>(fitting.size());
    anchor_ = caret_;
    return true;
}

bool EditModel::backspace()
{
    if (hasSelection()) {
        eraseSelection();
        return true;
    }
    if (caret_ == 0)
        return false;
    text_.erase(static_cast<std::size_t>(caret_ - 1), 1);
    anchor_ = --caret_;
    return true;
}

bool EditModel::deleteForward()
{
    if (hasSelection()) {
        eraseSelection();
        return true;
    }
    if (caret_ >= static_cast<int>(text_.size()))
        return false;
    text_.erase(static_cast<std::size_t>(caret_), 1);
    return true;
}

void EditModel::move(Move how, bool extend)
{
    int pos = caret_;
    switch (how) {
    case Move::Left:
        // Without Shift, Left on a selection collapses it to its start.
        pos = (!extend && hasSelection()) ? selStart() : pos - 1;
        break;
    case Move::Right: pos = (!extend && hasSelection()) ? selEnd() : pos + 1; break;
    case Move::Home: pos = 0; break;
    case Move::End: pos = static_cast<int>(text_.size()); break;
    }
    // Stepping left from 0 or right from the end gives a position outside the text, which setCaret
    // clamps.
    setCaret(pos, extend);
}

void EditModel::setCaret(int pos, bool extend)
{
    caret_ = clamp(pos);
    if (!extend)
        anchor_ = caret_;
}

void EditModel::scrollToCaret(const MeasureFn& measure, int width)
{
    first_ = std::clamp(first_, 0, static_cast<int>(text_.size()));
    if (caret_ < first_) {
        first_ = caret_;
        return;
    }
    if (width <= 0)
        return;
    // Move the first visible character right until the caret fits; a quarter of the view
    // jumps at once when the caret runs off the right edge, as typing at the end does.
    auto span = [&](int from, int to) { return measure(text_, to) - measure(text_, from); };
    if (span(first_, caret_) <= width)
        return;
    // Stopping at three quarters leaves free space for further typing: with width 100 and 6-pixel
    // characters, a caret at 102 advances first_ by 5, which puts it at 72.
    int target = std::max(1, width * 3 / 4);
    while (first_ < caret_ && span(first_, caret_) > target)
        ++first_;
}

int EditModel::hitTest(const MeasureFn& measure, int x) const
{
    int len = static_cast<int>(text_.size());
    int base = measure(text_, first_);
    for (int i = first_; i < len; ++i) {
        int left = measure(text_, i) - base;
        int right = measure(text_, i + 1) - base;
        // Compares x with the middle of the character without halving: for a 6-pixel character at
        // the left edge, x = 2 gives the position before it and x = 3 the one after.
        if (2 * x < left + right)
            return i;
    }
    return len;
}

}  // namespace zt::dialog
