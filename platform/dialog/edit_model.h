// The text-editing model of the single-line EDIT control: text, caret, selection, limit and
// horizontal scrolling, without any window or drawing.
#pragma once

#include <functional>
#include <string>

namespace zt::dialog {

class EditModel {
public:
    static constexpr int kDefaultLimit = 30000;

    // Width in pixels of text[0, n): used for scrolling and for hit-testing.
    using MeasureFn = std::function<int(const std::string& text, int n)>;

    const std::string& text() const { return text_; }
    int caret() const { return caret_; }
    int anchor() const { return anchor_; }
    int selStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    int selEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const { return caret_ != anchor_; }
    int limit() const { return limit_; }
    int firstVisible() const { return first_; }

    // EM_LIMITTEXT: 0 restores the default. Text already longer is kept.
    void setLimit(int limit) { limit_ = limit <= 0 ? kDefaultLimit : limit; }

    // Programmatic text (WM_SETTEXT): not cut to the limit; caret at the start, no selection.
    // Answers whether the text changed.
    bool setText(const std::string& text);
    // EM_SETSEL: negative or too large values are clamped; start -1 removes the selection.
    void setSelection(int start, int end);
    void selectAll() { setSelection(0, static_cast<int>(text_.size())); }

    // Typing: replaces the selection by the characters that fit under the limit. Answers
    // whether the text changed; *hitLimit tells when characters were refused.
    bool insert(const std::string& chars, bool* hitLimit = nullptr);
    // EM_REPLACESEL: as typing, but an empty replacement deletes the selection.
    bool replaceSelection(const std::string& chars, bool* hitLimit = nullptr)
    {
        return insert(chars, hitLimit);
    }
    bool backspace();
    bool deleteForward();

    enum class Move { Left, Right, Home, End };
    // Caret moves; extend keeps the anchor (Shift held).
    void move(Move how, bool extend);
    void setCaret(int pos, bool extend);

    // Scrolling: keeps the caret inside a view `width` pixels wide.
    void scrollToCaret(const MeasureFn& measure, int width);
    // The character boundary nearest to pixel x of the view.
    int hitTest(const MeasureFn& measure, int x) const;

private:
    int clamp(int v) const;
    void eraseSelection();

    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
    int limit_ = kDefaultLimit;
    int first_ = 0;
};

}  // namespace zt::dialog
