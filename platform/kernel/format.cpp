// wsprintf with the original's format subset, MulDiv and the lstr and Ansi string functions.
#include "win/kernel.h"

#include <cstdint>
#include <cstring>

namespace {

// Holds the text helpers that work on plain char strings. wvsprintf breaks each conversion into a
// prefix, a body and padding, and sends them through Output, which drops whatever goes past the
// limit; wsprintf only wraps it. The lstr functions accept null pointers, and the functions that
// ignore or change case share the two Windows-1252 mappings, so they agree on accented letters.
constexpr int kMaxOutput = 1024;

// The buffer's size is not known here: a caller must allow for the longest result plus the
// terminator, up to 1025 bytes.
struct Output {
    char* buffer;
    int length = 0;
    void put(char c)
    {
        if (length < kMaxOutput)
            buffer[length++] = c;
    }
    void repeat(char c, int n)
    {
        // A negative n writes nothing, so callers may pass the padding without testing it.
        for (int i = 0; i < n; ++i)
            put(c);
    }
};

unsigned char upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // In this block, small letters lie 32 above their capitals: 0xE9 becomes 0xC9. 0xF7 is the
    // division sign and has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    // These letters lie outside the regular block, so each pair is mapped by hand.
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

unsigned char lower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // Leaves out 0xD7, the multiplication sign. The range ends at 0xDE because 0xDF, the sharp s,
    // has no capital in this code page.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

}  // namespace

int wvsprintf(LPSTR buffer, LPCSTR format, va_list args)
{
    if (!buffer)
        return 0;
    Output out {buffer};
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            out.put(*f);
            continue;
        }
        const char* start = f++;
        bool left = false, zero = false, alternate = false;
        // Flags may come in any order and be repeated, so a leading '0' is taken here and never as
        // part of the width.
        for (;; ++f) {
            if (*f == '-')
                left = true;
            else if (*f == '0')
                zero = true;
            else if (*f == '#')
                alternate = true;
            else
                break;
        }
        int width = 0;
        // Once the width has reached 10000, further digits are skipped without being added, which
        // keeps the int from overflowing.
        while (*f >= '0' && *f <= '9')
            width = width < 10000 ? width * 10 + (*f++ - '0') : (f++, width);
        // -1 means that no precision was given; a '.' without digits means 0.
        int precision = -1;
        if (*f == '.') {
            ++f;
            precision = 0;
            while (*f >= '0' && *f <= '9')
                precision = precision < 10000 ? precision * 10 + (*f++ - '0') : (f++, precision);
        }
        bool isLong = false;
        if (*f == 'l' || *f == 'L') {
            isLong = true;
            ++f;
        }

        char digits[40];
        int count = 0;
        const char* text = digits;
        const char* prefix = "";
        bool negative = false;
        switch (*f) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            // "%d" and its kin take a 16-bit int, "%ld" a 32-bit LONG, as in the original.
            int raw = va_arg(args, int);
            std::uint32_t magnitude;
            if (*f == 'd' || *f == 'i') {
                std::int32_t v = isLong ? static_cast<std::int32_t>(raw) : static_cast<std::int16_t>(raw);
                negative = v < 0;
                // Negated as unsigned because the lowest LONG has no positive counterpart:
                // -2147483648 gives 2147483648.
                magnitude = negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
            } else {
                magnitude = isLong ? static_cast<std::uint32_t>(raw) : static_cast<std::uint16_t>(raw);
            }
            unsigned base = (*f == 'x' || *f == 'X') ? 16 : 10;
            const char* hex = *f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            char reversed[40];
            int n = 0;
            // Digits come out lowest first and are turned round below. The loop runs at least
            // once, so zero prints as "0".
            do {
                reversed[n++] = hex[magnitude % base];
                magnitude /= base;
            } while (magnitude);
            // Precision is the least number of digits: "%.3d" of 7 gives "007". It stops at 32 so
            // that the arrays of 40 are never overrun.
            while (n < precision && n < 32)
                reversed[n++] = '0';
            for (int i = 0; i < n; ++i)
                digits[i] = reversed[n - 1 - i];
            count = n;
            if (negative)
                prefix = "-";
            else if (alternate && base == 16)
                prefix = *f == 'X' ? "0X" : "0x";
            break;
        }
        case 'c':
            digits[0] = static_cast<char>(va_arg(args, int));
            count = 1;
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            text = s ? s : "(null)";
            count = 0;
            while (text[count] && (precision < 0 || count < precision) && count < kMaxOutput)
                ++count;
            break;
        }
        case '\0':
            // Steps back so that the loop's own ++f lands on the terminator again and not beyond
            // it.
            --f;  // a lone '%' at the end is dropped
            continue;
        default:
            // Not a conversion: the characters after '%' are written as they are.
            for (const char* p = start + 1; p <= f; ++p)
                out.put(*p);
            continue;
        }
        int prefixLength = static_cast<int>(std::strlen(prefix));
        int pad = width - count - prefixLength;
        // Spaces go before the sign and zeros after it: -42 gives "  -42" with "%5d" and "-0042"
        // with "%05d". A '-' flag overrides '0'.
        if (!left && !zero)
            out.repeat(' ', pad);
        for (int i = 0; i < prefixLength; ++i)
            out.put(prefix[i]);
        if (!left && zero)
            out.repeat('0', pad);
        for (int i = 0; i < count; ++i)
            out.put(text[i]);
        if (left)
            out.repeat(' ', pad);
    }
    buffer[out.length] = '\0';
    return out.length;
}

int wsprintf(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = wvsprintf(buffer, format, args);
    va_end(args);
    return n;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Two 32-bit factors always fit in 64 bits, so only the final result needs a range test.
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t d = denominator;
    // Rounded to the nearest integer, halves away from zero.
    bool negative = (product < 0) != (d < 0);
    std::int64_t p = product < 0 ? -product : product;
    std::int64_t q = d < 0 ? -d : d;
    // Adding half the divisor rounds: 7 / 2 becomes (7 + 1) / 2 = 4. The sign was taken off first,
    // so -7 / 2 gives -4.
    std::int64_t result = (p + q / 2) / q;
    if (negative)
        result = -result;
    // Overflow gives the same -1 as a zero denominator, and a true result of -1 looks no
    // different.
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src)
{
    if (!dest)
        return nullptr;
    if (!src)
        src = "";
    // memmove, because source and destination may overlap; the extra byte is the terminator.
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src)
{
    if (!dest)
        return nullptr;
    if (!src)
        return dest;
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size)
{
    if (!dest || size <= 0)
        return dest;
    if (!src)
        src = "";
    std::size_t n = 0;
    // Stops one short of size to leave room for the terminator: size 4 cuts "window" to "win".
    while (n + 1 < static_cast<std::size_t>(size) && src[n])
        ++n;
    std::memmove(dest, src, n);
    dest[n] = '\0';
    return dest;
}

int lstrlen(LPCSTR s)
{
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

int lstrcmp(LPCSTR a, LPCSTR b)
{
    // Compared as unsigned bytes, so accented letters sort after the ASCII ones and not before
    // them. Null counts as an empty string.
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*x && *x == *y)
        ++x, ++y;
    return (*x > *y) - (*x < *y);
}

int lstrcmpi(LPCSTR a, LPCSTR b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*x && upper1252(*x) == upper1252(*y))
        ++x, ++y;
    // The order is that of the capitals, so '_' (0x5F) sorts after every ASCII letter, small or
    // capital.
    unsigned char cx = upper1252(*x), cy = upper1252(*y);
    return (cx > cy) - (cx < cy);
}

// A pointer whose high part is zero carries one character, as in the original.
LPSTR AnsiUpper(LPSTR s)
{
    // Null also comes this way and is returned as null, so the loop below only sees real strings.
    if (IS_INTRESOURCE(s)) {
        auto c = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(s) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(upper1252(c)));
    }
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(upper1252(static_cast<unsigned char>(*p)));
    return s;
}

LPSTR AnsiLower(LPSTR s)
{
    if (IS_INTRESOURCE(s)) {
        auto c = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(s) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(lower1252(c)));
    }
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(lower1252(static_cast<unsigned char>(*p)));
    return s;
}
