// Small string helpers of USER.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace zt::user {

inline std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline bool SameName(const std::string& a, const std::string& b)
{
    return Upper(a) == Upper(b);
}

// A name that may be a number (MAKEINTATOM/MAKEINTRESOURCE): numbers become "#n".
inline std::string NameOf(LPCSTR name)
{
    if (name == nullptr)
        return std::string();
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return std::string(name);
}

// Copies text into buffer of `size` bytes (NUL included); answers the characters copied.
inline int CopyOut(const std::string& text, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

}  // namespace zt::user
