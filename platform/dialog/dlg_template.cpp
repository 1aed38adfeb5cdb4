/*
 * Converts between the binary dialog template layout and plain records, and scales dialog units to
 * pixels. Parsing walks the bytes with a bounds-checked cursor that remembers its first failed
 * read, so several fields are read in a run and checked afterwards. Writing appends the same
 * fields in the same order. Both sides align each control record to a multiple of four counted
 * from the start of the template, so a change to field order or alignment has to be made in both.
 */
#include "dialog/dlg_template.h"

#include <cstring>

namespace zt::dialog {
namespace {

constexpr DWORD kSetFont = 0x40;

// A little-endian cursor over bytes it does not own, which must outlive it. After a failed read
// ok() stays false and later reads give zero, empty or absent values, so callers may check once
// after several reads.
class Reader {
public:
    Reader(const BYTE* p, std::size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    std::size_t pos() const { return pos_; }

    WORD word()
    {
        if (!need(2))
            return 0;
        WORD v = static_cast<WORD>(p_[pos_] | (p_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    DWORD dword()
    {
        // Two separate statements fix the order of the reads: the low word comes first in the
        // data.
        DWORD lo = word();
        DWORD hi = word();
        return lo | (hi << 16);
    }
    std::int16_t shortv() { return static_cast<std::int16_t>(word()); }

    // A zero-terminated UTF-16 string, narrowed to 8 bits (code units above 255 become '?').
    std::string string()
    {
        std::string s;
        for (;;) {
            // A failed read ends the loop too, so text without a terminator stops at the end of
            // the data.
            WORD c = word();
            if (!ok_ || c == 0)
                break;
            s.push_back(c < 256 ? static_cast<char>(c) : '?');
        }
        return s;
    }
    NameOrId nameOrId()
    {
        NameOrId r;
        if (!need(2))
            return r;
        // Looks at the word without moving on: if it is neither 0 nor 0xFFFF it is the first
        // character, and string() must read it again.
        WORD first = static_cast<WORD>(p_[pos_] | (p_[pos_ + 1] << 8));
        if (first == 0) {
            pos_ += 2;
            return r;
        }
        r.present = true;
        if (first == 0xFFFF) {
            pos_ += 2;
            r.isId = true;
            r.id = word();
            return r;
        }
        r.text = string();
        return r;
    }
    void alignDword()
    {
        // Rounds up to a multiple of four from the start of the template, not of the memory
        // address: 18 becomes 20, 20 stays.
        std::size_t aligned = (pos_ + 3) & ~static_cast<std::size_t>(3);
        if (aligned > n_) {
            // Trailing padding may be missing after the last item; only fail when more is read.
            pos_ = n_;
            return;
        }
        pos_ = aligned;
    }
    bool bytes(std::size_t count, std::vector<BYTE>& out)
    {
        if (!need(count))
            return false;
        out.assign(p_ + pos_, p_ + pos_ + count);
        pos_ += count;
        return true;
    }

private:
    bool need(std::size_t k)
    {
        // Comparing the bytes left with k avoids the wrap that pos_ + k could have.
        if (!ok_ || n_ - pos_ < k || pos_ > n_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    const BYTE* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

void putWord(std::vector<BYTE>& v, WORD w)
{
    v.push_back(static_cast<BYTE>(w & 0xFF));
    v.push_back(static_cast<BYTE>(w >> 8));
}
void putDword(std::vector<BYTE>& v, DWORD d)
{
    putWord(v, static_cast<WORD>(d & 0xFFFF));
    putWord(v, static_cast<WORD>(d >> 16));
}
void putString(std::vector<BYTE>& v, const std::string& s)
{
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 is written as 0x00E9, not
    // 0xFFE9.
    for (unsigned char c : s)
        putWord(v, c);
    putWord(v, 0);
}
void putNameOrId(std::vector<BYTE>& v, const NameOrId& n)
{
    if (!n.present) {
        putWord(v, 0);
    } else if (n.isId) {
        putWord(v, 0xFFFF);
        putWord(v, n.id);
    } else {
        putString(v, n.text);
    }
}
void align(std::vector<BYTE>& v)
{
    while (v.size() % 4)
        v.push_back(0);
}

}  // namespace

const char* PredefinedClassName(WORD atom)
{
    switch (atom) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return "";
    }
}

bool ParseDialogTemplate(const void* data, std::size_t size, DialogTemplate& out, std::string* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (!data)
        return fail("no template");
    Reader r(static_cast<const BYTE*>(data), size);
    DialogTemplate t;
    t.style = r.dword();
    t.exStyle = r.dword();
    // An extended template starts with the words 1, 0xFFFF; only the plain layout is read.
    if ((t.style & 0xFFFF) == 1 && (t.style >> 16) == 0xFFFF)
        return fail("extended dialog templates are not supported");
    WORD count = r.word();
    t.x = r.shortv();
    t.y = r.shortv();
    t.cx = r.shortv();
    t.cy = r.shortv();
    t.menu = r.nameOrId();
    t.windowClass = r.nameOrId();
    t.caption = r.string();
    if (t.style & kSetFont) {
        t.pointSize = r.word();
        t.faceName = r.string();
    }
    // One check covers the whole header because a failure sticks; it comes before the loop so that
    // count is a value really read.
    if (!r.ok())
        return fail("template header is cut short");
    for (WORD i = 0; i < count; ++i) {
        r.alignDword();
        DialogItem item;
        item.style = r.dword();
        item.exStyle = r.dword();
        item.x = r.shortv();
        item.y = r.shortv();
        item.cx = r.shortv();
        item.cy = r.shortv();
        item.id = r.word();
        NameOrId cls = r.nameOrId();
        if (!cls.present)
            return fail("control without a class");
        if (cls.isId) {
            item.className = PredefinedClassName(cls.id);
            if (item.className.empty())
                return fail("unknown predefined control class");
        } else {
            item.className = cls.text;
        }
        item.text = r.nameOrId();
        WORD extra = r.word();
        if (!r.ok())
            return fail("control record is cut short");
        if (extra && !r.bytes(extra, item.creationData))
            return fail("control creation data is cut short");
        t.items.push_back(std::move(item));
    }
    // The caller's record is replaced only here, so a failed parse leaves it as it was.
    out = std::move(t);
    return true;
}

std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& t)
{
    std::vector<BYTE> v;
    DWORD style = t.style;
    // A face name forces the font flag, and the font block below tests this same local style, so
    // flag and block agree when the result is parsed.
    if (!t.faceName.empty())
        style |= kSetFont;
    putDword(v, style);
    putDword(v, t.exStyle);
    putWord(v, static_cast<WORD>(t.items.size()));
    putWord(v, static_cast<WORD>(t.x));
    putWord(v, static_cast<WORD>(t.y));
    putWord(v, static_cast<WORD>(t.cx));
    putWord(v, static_cast<WORD>(t.cy));
    putNameOrId(v, t.menu);
    putNameOrId(v, t.windowClass);
    putString(v, t.caption);
    if (style & kSetFont) {
        putWord(v, t.pointSize);
        putString(v, t.faceName);
    }
    for (const DialogItem& item : t.items) {
        align(v);
        putDword(v, item.style);
        putDword(v, item.exStyle);
        putWord(v, static_cast<WORD>(item.x));
        putWord(v, static_cast<WORD>(item.y));
        putWord(v, static_cast<WORD>(item.cx));
        putWord(v, static_cast<WORD>(item.cy));
        putWord(v, item.id);
        putString(v, item.className);
        if (item.text.present)
            putNameOrId(v, item.text);
        else
            putString(v, "");
        // The byte count precedes the data; padding is left to the align call of the next item, so
        // none follows the last one.
        putWord(v, static_cast<WORD>(item.creationData.size()));
        v.insert(v.end(), item.creationData.begin(), item.creationData.end());
    }
    return v;
}

// Rounded as the platform's MulDiv rounds (half away from zero).
static int scale(int v, int num, int den)
{
    // Widened so the product can't overflow. Adding half the divisor with the sign of the product
    // rounds halves outward: 5 units across give 30 / 4, computed as 32 / 4 = 8, and -5 gives -8.
    long long p = static_cast<long long>(v) * num;
    long long q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
    return static_cast<int>(q);
}
int DluToPixelsX(int dlu)
{
    return scale(dlu, kBaseUnitX, 4);
}
int DluToPixelsY(int dlu)
{
    return scale(dlu, kBaseUnitY, 8);
}

}  // namespace zt::dialog
