// The global atom table: reference-counted strings that match without regard to case, and
// integer atoms ("#123" or MAKEINTATOM(123)) that stand for themselves.
#include "kernel_internal.h"

#include "win/kernel.h"

#include <cstring>
#include <map>

using namespace zt::kernel;

namespace {

// Hands out 16-bit atoms for names, with the number range telling the two kinds apart: values up
// to 0xBFFF are integers and are never stored, while strings get 0xC000 and up. The public
// functions that take a name let integerAtom settle the numeric forms first, and only real strings
// reach find and the shared table. Adding a string already there raises its count, so each
// successful add of a string needs its own delete before the entry goes.
constexpr unsigned kFirstStringAtom = 0xC000;
constexpr unsigned kMaxIntegerAtom = 0xBFFF;
constexpr std::size_t kMaxAtomName = 255;

struct Atom {
    std::string name;
    int references = 0;
};

struct AtomTable {
    std::map<ATOM, Atom> atoms;
    unsigned next = kFirstStringAtom;
};

AtomTable& table()
{
    static AtomTable* t = new AtomTable;
    return *t;
}

// An integer atom given as MAKEINTATOM(n) or "#n": n (0 when out of range); -1 for a string.
int integerAtom(LPCSTR name)
{
    if (IS_INTRESOURCE(name)) {
        unsigned n = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
        return n <= kMaxIntegerAtom ? static_cast<int>(n) : 0;
    }
    if (name[0] != '#' || name[1] == '\0')
        return -1;
    unsigned long n = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + static_cast<unsigned long>(*p - '0');
        // Tested after each digit, so n cannot overflow however long the string is: "#49152" is
        // one past 0xBFFF and gives 0, which callers pass on as failure.
        if (n > kMaxIntegerAtom)
            return 0;
    }
    return static_cast<int>(n);
}

ATOM find(std::string_view name)
{
    // The map is keyed by atom, so a name is found by walking it. The spelling of the first add is
    // the one kept.
    for (auto& [atom, entry] : table().atoms)
        if (EqualNoCase(entry.name, name))
            return atom;
    return 0;
}

}  // namespace

ATOM GlobalAddAtom(LPCSTR name)
{
    if (!name)
        return 0;
    if (int n = integerAtom(name); n >= 0)
        return static_cast<ATOM>(n);
    std::size_t length = std::strlen(name);
    if (length == 0 || length > kMaxAtomName)
        return 0;
    AtomTable& t = table();
    if (ATOM existing = find(name)) {
        ++t.atoms[existing].references;
        return existing;
    }
    // Tries each of the 0x4000 string atoms once. As next moves on past every number tried, a
    // freed atom is not handed out again until the range has wrapped.
    for (unsigned tries = 0; tries <= 0xFFFF - kFirstStringAtom; ++tries) {
        ATOM candidate = static_cast<ATOM>(t.next);
        t.next = t.next >= 0xFFFF ? kFirstStringAtom : t.next + 1;
        if (!t.atoms.count(candidate)) {
            t.atoms[candidate] = Atom {name, 1};
            return candidate;
        }
    }
    return 0;
}

ATOM GlobalFindAtom(LPCSTR name)
{
    if (!name)
        return 0;
    if (int n = integerAtom(name); n >= 0)
        return static_cast<ATOM>(n);
    return find(name);
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    if (atom < kFirstStringAtom)
        return 0;  // integer atoms are never stored
    AtomTable& t = table();
    auto it = t.atoms.find(atom);
    // An unknown atom comes back unchanged as the sign of failure; 0 means success.
    if (it == t.atoms.end())
        return atom;
    if (--it->second.references <= 0)
        t.atoms.erase(it);
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size)
{
    if (!buffer || size <= 0 || atom == 0)
        return 0;
    std::string name;
    if (atom < kFirstStringAtom) {
        name = "#" + std::to_string(atom);
    } else {
        auto it = table().atoms.find(atom);
        if (it == table().atoms.end()) {
            buffer[0] = '\0';
            return 0;
        }
        name = it->second.name;
    }
    // One byte is kept for the terminator: with size 5, "Window" is cut to "Wind" and 4 is
    // returned.
    std::size_t n =
        name.size() < static_cast<std::size_t>(size - 1) ? name.size() : static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}
