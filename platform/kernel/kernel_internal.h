// Shared between the KERNEL sources; not part of the platform's interface.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zt::kernel {

// Global heap entries that stand for a loaded resource: they point into the module's resource
// image and own no memory. Loading the same resource again answers the same handle.
HGLOBAL AddResourceBlock(HINSTANCE module, void* data, std::size_t size);
// Removes every resource entry of a module that is being unloaded.
void DropResourceBlocks(HINSTANCE module);
// Undoes one load of a resource entry; FALSE when `block` is not one.
bool ReleaseResourceBlock(HGLOBAL block);
bool IsResourceBlock(HGLOBAL block);

// Whether a file handle was opened by the platform (OpenFile, _lopen, _lcreat) and is open.
bool IsOpenFile(HFILE file);

// ASCII case folding, as the original's comparisons of names do.
inline char FoldUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char FoldLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool EqualNoCase(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view s);

// 8-bit text (Windows-1252) from UTF-16 code units; '?' for what it cannot hold.
char Utf16UnitTo1252(std::uint16_t unit);

}  // namespace zt::kernel
