// Resources read from a module's file: types and names by number or by string in any case,
// loading and locking, string tables.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Loads a small DLL from the directory below and reads its resources back through the find, load,
// lock and string calls. The fixture holds the module handle during a test, and its helper bytesOf
// follows the whole path from a name and type to a copy of the bytes. Other tests look at the
// handles themselves: how loads are counted, and what remains when the module is unloaded. The
// last two tests do without the fixture and read the test program's own resources and a damaged
// module.
const std::string moduleDir = ZT_TEST_MODULE_DIR;

class Resources : public testing::Test {
protected:
    void SetUp() override
    {
        lib = LoadLibrary((moduleDir + "/kernelfix.dll").c_str());
        // Results below 32 are error codes and not handles. A failed assertion here skips the test
        // body, though TearDown still runs.
        ASSERT_GE(lib, 32) << ZtLastLoadLibraryError();
    }
    void TearDown() override { FreeLibrary(lib); }

    // A resource that is not found gives a marker text, which tells it apart from one with other
    // content. The bytes are copied by size, since they may contain zeros, and the copy is made
    // before the release that may end the pointer's life.
    std::string bytesOf(LPCSTR name, LPCSTR type)
    {
        HRSRC r = FindResource(lib, name, type);
        if (!r)
            return "<missing>";
        HGLOBAL g = LoadResource(lib, r);
        const char* p = static_cast<const char*>(LockResource(g));
        std::string bytes(p ? p : "", p ? SizeofResource(lib, r) : 0);
        UnlockResource(g);
        FreeResource(g);
        return bytes;
    }

    HINSTANCE lib = 0;
};

TEST_F(Resources, FoundByNumberOrNameInAnyCase)
{
    // Six bytes, nine letters and a terminator make 16. Without the explicit length the string
    // would end before the zero.
    const std::string pimi("\x02\x01\x01\x02\x03\x04Zeltramor\0", 16);
    const std::string seven("\x01\x00\x02\x00\x03\x00", 6);
    // "#1" means the same as the number 1, and "#10" the same as RT_RCDATA. Name and type must
    // both match, so number 1 is missing under RT_RCDATA although PIMI has it. "#" has no digits
    // and "#99999" exceeds 16 bits; neither finds anything.
    struct Case {
        LPCSTR name;
        LPCSTR type;
        std::string expected;
    } cases[] = {
        {MAKEINTRESOURCE(1), "PIMI", pimi},
        {MAKEINTRESOURCE(1), "pimi", pimi},
        {"#1", "PiMi", pimi},
        {MAKEINTRESOURCE(2), "mytype", "xyz"},
        {"#2", "MYTYPE", "xyz"},
        {"greeting", RT_RCDATA, "hi"},
        {"GREETING", "#10", "hi"},
        {MAKEINTRESOURCE(7), RT_RCDATA, seven},
        {"#7", RT_RCDATA, seven},
        {MAKEINTRESOURCE(1), RT_RCDATA, "<missing>"},
        {"Greeting", "PIMI", "<missing>"},
        {"#", RT_RCDATA, "<missing>"},
        {"#99999", RT_RCDATA, "<missing>"},
    };
    for (const Case& c : cases) {
        // A numeric name is a small number stored in a pointer and must not be read as text, so it
        // is printed as a number.
        std::string label =
            IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<std::uintptr_t>(c.name)) : c.name;
        EXPECT_EQ(bytesOf(c.name, c.type), c.expected) << label;
    }
}

TEST_F(Resources, BitmapAndDialogAreThere)
{
    std::string bitmap = bytesOf("swatch", RT_BITMAP);
    ASSERT_GE(bitmap.size(), 40u);
    // The cast avoids a negative value where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(bitmap[0]), 40) << "a bitmap resource starts at its info header";
    EXPECT_EQ(static_cast<unsigned char>(bitmap[4]), 3) << "width";
    EXPECT_EQ(bitmap.size(), 40u + 24u);
    EXPECT_NE(FindResource(lib, "SETUP", RT_DIALOG), 0);
    EXPECT_NE(FindResource(lib, "setup", RT_DIALOG), 0);
    EXPECT_EQ(FindResource(lib, "setup", RT_BITMAP), 0);
}

TEST_F(Resources, LoadedResourceIsOneBlockUntilFreed)
{
    HRSRC r = FindResource(lib, MAKEINTRESOURCE(1), "PIMI");
    ASSERT_NE(r, 0);
    int before = ZtLiveGlobalBlocks();
    HGLOBAL a = LoadResource(lib, r);
    // A second load gives the same handle and only raises a count, so two FreeResource calls are
    // needed before the pointer dies.
    HGLOBAL b = LoadResource(lib, r);
    EXPECT_NE(a, 0);
    EXPECT_EQ(a, b);
    void* p = LockResource(a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalSize(a), 16u);
    // An address inside the block, not only its start, leads back to the handle in the low word.
    EXPECT_EQ(LOWORD(GlobalHandle(static_cast<char*>(p) + 5)), a);
    // GlobalFree returns the handle when it fails, so this result is a refusal.
    EXPECT_EQ(GlobalFree(a), a) << "a resource is freed with FreeResource";
    EXPECT_EQ(ZtLiveGlobalBlocks(), before) << "resources are not heap blocks";
    // FreeResource returns zero on success. This call takes back one of the two loads, and the one
    // on b takes back the last.
    EXPECT_FALSE(FreeResource(a));
    EXPECT_EQ(LockResource(a), p) << "still loaded once";
    EXPECT_FALSE(FreeResource(b));
    EXPECT_EQ(LockResource(a), nullptr);
    EXPECT_TRUE(FreeResource(a)) << "freeing again is refused";
    EXPECT_EQ(LoadResource(lib, 0), 0);
    EXPECT_EQ(LoadResource(lib, 9999), 0);
    EXPECT_EQ(SizeofResource(lib, 9999), 0u);
    EXPECT_EQ(FindResource(0, "#1", "PIMI"), 0);
}

TEST_F(Resources, UnloadingTheModuleFreesItsResources)
{
    HINSTANCE second = LoadLibrary((moduleDir + "/kernelfix.dll").c_str());
    // Loading the same file again gives the same handle and raises its count to two, so only the
    // second FreeLibrary unloads the module. The resource handle then dies although FreeResource
    // was never called for it.
    ASSERT_EQ(second, lib);
    HGLOBAL g = LoadResource(lib, FindResource(lib, "Greeting", RT_RCDATA));
    ASSERT_NE(LockResource(g), nullptr);
    FreeLibrary(second);
    EXPECT_NE(LockResource(g), nullptr) << "the module is still loaded once";
    FreeLibrary(lib);
    EXPECT_EQ(LockResource(g), nullptr);
    lib = LoadLibrary((moduleDir + "/kernelfix.dll").c_str());  // for TearDown
}

TEST_F(Resources, LoadStringKeepsEmbeddedTerminatorsAndTruncates)
{
    // The size includes the terminator and the count does not: "One" in 3 bytes becomes "On" with
    // count 2. String 2 is "A", a zero and "B", and counts 3. Strings are stored in blocks of 16
    // ids, so 16 lies in the same block as 17 and has an empty slot there.
    struct Case {
        UINT id;
        int size;
        int count;
        std::string text;  // the first count + 1 bytes of the buffer
    } cases[] = {
        {1, 50, 3, std::string("One\0", 4)},
        {1, 3, 2, std::string("On\0", 3)},
        {1, 1, 0, std::string("\0", 1)},
        {2, 50, 3, std::string("A\0B\0", 4)},
        {2, 2, 1, std::string("A\0", 2)},
        {17, 50, 9, std::string("Seventeen\0", 10)},
        {1000, 255, 13, std::string("Typical=30, 3\0", 14)},
        {1001, 255, 9, std::string("45\0Rest=1\0", 10)},
        {1002, 10, 4, std::string("Caf\xe9\0", 5)},
        {3, 50, 0, std::string("\0", 1)},     // no such string in this module
        {16, 50, 0, std::string("\0", 1)},    // a missing slot of an existing block
        {1003, 50, 0, std::string("\0", 1)},  // the first id without a string
        {40000, 50, 0, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(lib, c.id, buffer, c.size), c.count) << c.id << " size " << c.size;
        EXPECT_EQ(std::string(buffer, c.text.size()), c.text) << c.id << " size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer";
    }
    // With size 0 there is no room even for a terminator, so nothing may be written.
    char untouched = '#';
    EXPECT_EQ(LoadString(lib, 1, &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
}

TEST(ProgramResources, TheProgramReadsItsOwn)
{
    HINSTANCE program = GetModuleHandle(nullptr);
    char buffer[40];
    EXPECT_EQ(LoadString(program, 3, buffer, sizeof buffer), 16);
    EXPECT_STREQ(buffer, "from the program");
    HRSRC r = FindResource(program, MAKEINTRESOURCE(5), RT_RCDATA);
    ASSERT_NE(r, 0);
    // The string is built from pointer and size, because resource data need not end with a zero.
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(program, r))),
                          SizeofResource(program, r)),
              "prog");
}

}  // namespace

namespace {

// Strings in a block follow one another, each behind its length. String 0 is intact, string 1
// claims more than the block holds, and string 2 can only be reached by stepping over string 1, so
// both give 0.
TEST(DamagedResources, AreReadAsFarAsTheyGoAndNeverPast)
{
    HINSTANCE bad = LoadLibrary((moduleDir + "/kernelbad.dll").c_str());
    ASSERT_GE(bad, 32) << ZtLastLoadLibraryError();
    char buffer[300];
    EXPECT_EQ(LoadString(bad, 0, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "Hi");
    EXPECT_EQ(LoadString(bad, 1, buffer, sizeof buffer), 0) << "its length runs past the block";
    EXPECT_EQ(LoadString(bad, 2, buffer, sizeof buffer), 0);
    EXPECT_EQ(FindResource(bad, MAKEINTRESOURCE(1), "PIMI"), 0);
    FreeLibrary(bad);
}

}  // namespace
