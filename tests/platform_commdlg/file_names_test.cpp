// Filter strings, wildcards and DOS path pieces of the file boxes.
#include "commdlg/file_names.h"

#include <gtest/gtest.h>

using namespace zt::commdlg;

TEST(FileNames, ParsesFilterPairs)
{
    // sizeof passes the whole array, since a plain string length would stop at the first embedded
    // null.
    const char filter[] = "Plug-in's (*.8bf)\0*.8bf\0Images\0*.png;*.bmp\0";
    auto f = ParseFilter(filter, sizeof filter);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].description, "Plug-in's (*.8bf)");
    EXPECT_EQ(f[0].patterns, "*.8bf");
    EXPECT_EQ(f[1].patterns, "*.png;*.bmp");
    // A filter cut short inside a pair keeps only the whole pairs.
    const char cut[] = {'A', 0, '*', '.', 'a', 0, 'B'};
    // "A" with "*.a" is whole; "B" has no pattern and is dropped.
    EXPECT_EQ(ParseFilter(cut, sizeof cut).size(), 1u);
    EXPECT_TRUE(ParseFilter(nullptr).empty());
}

TEST(FileNames, MatchesWildcardsWithoutRegardToCase)
{
    // Cases worth keeping: "*.*" also matches a name without a dot, "?" stands for exactly one
    // character, so "abcd.txt" fails "a?c.*", and an empty pattern list matches nothing.
    const struct {
        const char* name;
        const char* patterns;
        bool match;
    } cases[] = {
        {"ZMVITR16.8BF", "*.8bf", true}, {"zmvitr16.8bf", "*.8BF", true}, {"zmvitr16.dll", "*.8bf", false},
        {"readme", "*.*", true},         {"a.png", "*.bmp;*.png", true},  {"a.png", "*.bmp; *.gif", false},
        {"abc.txt", "a?c.*", true},      {"abcd.txt", "a?c.*", false},    {"x", "", false},
    };
    for (auto c : cases)
        EXPECT_EQ(MatchesPatterns(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
    EXPECT_TRUE(HasWildcards("*.png"));
    EXPECT_FALSE(HasWildcards("a.png"));
}

TEST(FileNames, SplitsAndJoinsDosPaths)
{
    std::string dir, name;
    // The directory keeps its closing backslash or colon, so directory plus name gives the input
    // back.
    SplitDosPath("C:\\PLUGINS\\ZMVITR16.8BF", dir, name);
    EXPECT_EQ(dir, "C:\\PLUGINS\\");
    EXPECT_EQ(name, "ZMVITR16.8BF");
    SplitDosPath("c:file", dir, name);
    EXPECT_EQ(dir, "c:");
    EXPECT_EQ(name, "file");
    SplitDosPath("file", dir, name);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(JoinDosPath("C:\\A", "b.png"), "C:\\A\\b.png");
    EXPECT_EQ(JoinDosPath("C:\\A\\", "b.png"), "C:\\A\\b.png");
    // A name with its own drive replaces the directory.
    EXPECT_EQ(JoinDosPath("C:\\A\\", "D:\\x"), "D:\\x");
    // The search starts at the given offset, past the folder's dot at 4, and 0 means no extension.
    // In the next path the dot is at 9, so the extension starts at 10.
    EXPECT_EQ(ExtensionOffset("C:\\A.B\\file", 5), 0u);
    EXPECT_EQ(ExtensionOffset("C:\\A\\file.png", 5), 10u);
}
