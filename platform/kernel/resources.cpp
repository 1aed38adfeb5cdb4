// Resources of a module, found by type and name (numbers, or strings compared without regard
// to case; "#123" is the number 123), and string tables.
#include "kernel_internal.h"
#include "module_table.h"

#include "win/kernel.h"

#include <cstring>

using namespace zt::kernel;

namespace {

// Turns a caller's type or name into the form the parsed entries use. A text made of "#" and
// digits up to 65535 becomes a number, so "#123" equals the integer id 123. "#12A", "#70000" and a
// lone "#" stay names.
ResourceId idFrom(LPCSTR text)
{
    ResourceId id;
    if (IS_INTRESOURCE(text)) {
        id.isNumber = true;
        id.number = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(text));
        return id;
    }
    if (text[0] == '#' && text[1] != '\0') {
        unsigned long value = 0;
        const char* p = text + 1;
        // The bound on value ends the loop once the number no longer fits 16 bits, so a long run
        // of digits cannot overflow.
        while (*p >= '0' && *p <= '9' && value <= 0xFFFF)
            value = value * 10 + static_cast<unsigned long>(*p++ - '0');
        if (*p == '\0' && value <= 0xFFFF) {
            id.isNumber = true;
            id.number = static_cast<WORD>(value);
            return id;
        }
    }
    // Parsed entry names went through the same FoldUpper, which lets same() compare with plain
    // equality.
    id.name = UpperAscii(text);
    return id;
}

bool same(const ResourceId& a, const ResourceId& b)
{
    return a.isNumber == b.isNumber && (a.isNumber ? a.number == b.number : a.name == b.name);
}

// A resource handle is the entry's index plus one, which leaves 0 to mean "not found". A null
// module or a handle past the table gives null.
const ResourceEntry* entryOf(Module* m, HRSRC resource)
{
    if (!m || resource == 0 || resource > m->resources.size())
        return nullptr;
    return &m->resources[resource - 1];
}

}  // namespace

HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    Module* m = FindModule(module);
    if (!m || !name || !type)
        return 0;
    ResourceId wantName = idFrom(name);
    ResourceId wantType = idFrom(type);
    // The first match in image order wins and language is ignored. The cap keeps the largest
    // handle at 0xFFFF.
    for (std::size_t i = 0; i < m->resources.size() && i < 0xFFFF; ++i) {
        const ResourceEntry& e = m->resources[i];
        if (same(e.type, wantType) && same(e.name, wantName))
            return static_cast<HRSRC>(i + 1);
    }
    return 0;
}

HGLOBAL LoadResource(HINSTANCE module, HRSRC resource)
{
    Module* m = FindModule(module);
    const ResourceEntry* e = entryOf(m, resource);
    if (!e)
        return 0;
    // No separate test of m is needed, because entryOf already gave null for a null module.
    return AddResourceBlock(m->handle, m->image.data() + e->offset, e->size);
}

void* LockResource(HGLOBAL resource)
{
    return GlobalLock(resource);
}

BOOL UnlockResource(HGLOBAL resource)
{
    return GlobalUnlock(resource);
}

// FALSE when the resource was freed, TRUE when the handle is not a loaded resource.
BOOL FreeResource(HGLOBAL resource)
{
    return ReleaseResourceBlock(resource) ? FALSE : TRUE;
}

DWORD SizeofResource(HINSTANCE module, HRSRC resource)
{
    const ResourceEntry* e = entryOf(FindModule(module), resource);
    return e ? static_cast<DWORD>(e->size) : 0;
}

// Strings are stored 16 to a block and blocks count from 1: id 35 is in block 35 / 16 + 1 = 3, at
// index 3. The result is the number of characters without the terminator; 0 means either a failure
// or an empty string.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Every later failure return leaves the caller with an empty string.
    buffer[0] = '\0';
    Module* m = FindModule(module);
    HRSRC block = FindResource(module, MAKEINTRESOURCE(id / 16 + 1), RT_STRING);
    const ResourceEntry* e = entryOf(m, block);
    if (!e)
        return 0;
    // A block holds 16 strings, each a 16-bit length followed by that many UTF-16 units.
    const std::uint8_t* p = m->image.data() + e->offset;
    std::size_t left = e->size;
    auto unitAt = [&](std::size_t at) { return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8)); };
    std::size_t at = 0;
    for (unsigned index = 0; index <= id % 16u; ++index) {
        // The length check below keeps at within left, so this subtraction cannot wrap.
        if (left - at < 2)
            return 0;
        std::size_t length = unitAt(at);
        at += 2;
        if ((left - at) / 2 < length)
            return 0;
        if (index == id % 16u) {
            // One place is kept for the terminator: with size 5, at most 4 characters are copied.
            std::size_t n =
                length < static_cast<std::size_t>(size - 1) ? length : static_cast<std::size_t>(size - 1);
            for (std::size_t i = 0; i < n; ++i)
                buffer[i] = Utf16UnitTo1252(unitAt(at + 2 * i));
            buffer[n] = '\0';
            return static_cast<int>(n);
        }
        at += 2 * length;
    }
    return 0;
}
