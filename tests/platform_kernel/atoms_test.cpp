// Global atoms: counted, matched without regard to case, integer atoms.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// These tests drive the global atom table through add, find and delete, and read names back
// through nameOf. That helper builds its string from the length GlobalGetAtomName returns, so an
// atom with no name comes back as an empty string. The table is outside the tests and keeps its
// counts between calls, so each string atom added here is also deleted.
std::string nameOf(ATOM atom, int size = 64)
{
    char buffer[300] = {};
    UINT n = GlobalGetAtomName(atom, buffer, size);
    return std::string(buffer, n);
}

TEST(Atoms, StringAtomsAreCountedAndMatchInAnyCase)
{
    ATOM a = GlobalAddAtom("VNCOREQTW");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(GlobalFindAtom("vncoreqtw"), a);
    // This second add returns the same atom and raises its count to two, which is why two deletes
    // must succeed before the find answers 0.
    EXPECT_EQ(GlobalAddAtom("VnCoreQtw"), a);
    EXPECT_EQ(nameOf(a), "VNCOREQTW") << "the first spelling is kept";
    EXPECT_EQ(nameOf(a, 4), "VNC");
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("VNCOREQTW"), a) << "still referenced once";
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("VNCOREQTW"), 0);
    EXPECT_EQ(GlobalDeleteAtom(a), a) << "deleting a deleted atom is refused";
    EXPECT_EQ(nameOf(a), "");
}

TEST(Atoms, IntegerAtomsStandForThemselves)
{
    struct Case {
        LPCSTR name;
        ATOM atom;
    } cases[] = {
        {"#123", 123}, {MAKEINTATOM(77), 77}, {"#0", 0}, {"#49151", 0xBFFF}, {"#49152", 0}, {"#12a", 0xFFFF},
    };
    for (const Case& c : cases) {
        ATOM a = GlobalAddAtom(c.name);
        if (c.atom == 0xFFFF) {  // not a number: a string atom
            EXPECT_GE(a, 0xC000);
            EXPECT_EQ(nameOf(a), "#12a");
            GlobalDeleteAtom(a);
            continue;
        }
        // The integer range ends at 0xBFFF: "#49151" gives that value, while "#49152" would be
        // 0xC000, where string atoms begin, and gives 0.
        EXPECT_EQ(a, c.atom);
        EXPECT_EQ(GlobalFindAtom(c.name), c.atom);
    }
    EXPECT_EQ(nameOf(123), "#123");
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
}

TEST(Atoms, BadNamesAreRefused)
{
    EXPECT_EQ(GlobalAddAtom(nullptr), 0);
    EXPECT_EQ(GlobalAddAtom(""), 0);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'a').c_str()), 0);
    ATOM longest = GlobalAddAtom(std::string(255, 'a').c_str());
    EXPECT_NE(longest, 0);
    EXPECT_EQ(nameOf(longest, 300).size(), 255u);
    GlobalDeleteAtom(longest);
    EXPECT_EQ(GlobalFindAtom("never added"), 0);
}

}  // namespace
