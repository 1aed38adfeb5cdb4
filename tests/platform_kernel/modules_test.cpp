// Modules: loading by path and by name, usage counts, error answers, library entry.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The tests load fixture modules from the build's module directory and follow their usage counts,
// names, exports and error codes. LoadLibrary answers either an instance of at least 32 or a
// smaller error code, so the tests check that bound before using a handle. Loading the same file
// again returns the same instance and raises its count, and only the last FreeLibrary unloads it.
// The module table belongs to the process, so each test must balance its loads or the counts in
// later tests would be off.
const std::string moduleDir = ZT_TEST_MODULE_DIR;
const std::string dataLibrary = moduleDir + "/kernelfix.dll";
const std::string codeModule = moduleDir + "/kernelcode.8bf";

// The process id in the name keeps parallel runs apart. The stream is a temporary that closes at
// the end of its statement, so the bytes are in the file before the path is returned.
// ProgramIsAModule also uses this function's address as one that lies inside the program.
std::string writeFile(const std::string& name, const std::string& bytes)
{
    std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Modules, ResourceLibraryIsCountedPerFile)
{
    HINSTANCE a = LoadLibrary(dataLibrary.c_str());
    ASSERT_GE(a, 32) << ZtLastLoadLibraryError();
    EXPECT_EQ(GetModuleUsage(a), 1);
    // The count belongs to the file and not to the spelling, so the extra "./" and the other case
    // must not create a second module.
    HINSTANCE b = LoadLibrary((moduleDir + "/./KERNELFIX.DLL").c_str());  // same file, other spelling
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetModuleUsage(a), 2);
    EXPECT_EQ(GetModuleHandle("kernelfix.dll"), a);
    EXPECT_EQ(GetModuleHandle("KernelFix"), a);
    EXPECT_EQ(LoadLibrary("KERNELFIX.DLL"), a) << "a bare name finds the loaded module";
    EXPECT_EQ(GetModuleUsage(a), 3);
    // This is the fourth load, so three frees leave a count of 1 and the fourth brings it to 0.
    EXPECT_EQ(LoadLibrary((moduleDir + "/kernelfix").c_str()), a) << "no extension: .DLL";
    FreeLibrary(a);
    FreeLibrary(a);
    FreeLibrary(a);
    EXPECT_EQ(GetModuleUsage(a), 1);
    FreeLibrary(a);
    EXPECT_EQ(GetModuleUsage(a), 0);
    EXPECT_EQ(GetModuleHandle("kernelfix.dll"), 0);
    FreeLibrary(a);  // a stale handle is ignored
}

TEST(Modules, FailuresAnswerTheOriginalCodes)
{
    // Code 2 means that no file was found, which includes an unmapped drive and an empty name.
    // Code 11 means that the file exists but is no module; the last case has just the four-byte
    // ELF signature and nothing after it.
    struct Case {
        std::string path;
        HINSTANCE expected;
    } cases[] = {
        {moduleDir + "/absent.dll", 2},
        {"", 2},
        {"Q:\\NO\\DRIVE.DLL", 2},
        {writeFile("text.dll", "just text, not a module\n"), 11},
        {writeFile("empty.dll", ""), 11},
        {writeFile("short.dll",
                   "\x7f"
                   "ELF"),
         11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadLibrary(c.path.c_str()), c.expected) << c.path;
        EXPECT_NE(std::string(ZtLastLoadLibraryError()), "") << c.path;
    }
    EXPECT_EQ(LoadLibrary(nullptr), 2);
}

TEST(Modules, FileNameIsWrittenWithBackslashesAndLeadsBackToTheFile)
{
    HINSTANCE h = LoadLibrary(dataLibrary.c_str());
    ASSERT_GE(h, 32);
    char name[300];
    int n = GetModuleFileName(h, name, sizeof name);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(name).find('/'), std::string::npos);
    std::string tail = "\\kernelfix.dll";
    ASSERT_GE(std::string(name).size(), tail.size());
    EXPECT_EQ(std::string(name).substr(std::string(name).size() - tail.size()), tail);
    std::string host;
    ASSERT_TRUE(ZtDosPathToHost(name, &host));
    // The DOS name has to convert back to exactly the host path recorded for the module.
    EXPECT_EQ(host, ZtModuleHostPath(h));

    // The way a plug-in finds a library beside itself: its own name up to the last backslash.
    std::string sibling = std::string(name).substr(0, std::string(name).rfind('\\') + 1) + "kernelfix.dll";
    // This adds a second reference, which the next line releases; h stays loaded for the
    // short-buffer check.
    EXPECT_EQ(LoadLibrary(sibling.c_str()), h);
    FreeLibrary(h);

    char small[5];
    // Five bytes hold four characters and the terminator, and the returned length leaves out the
    // terminator.
    EXPECT_EQ(GetModuleFileName(h, small, sizeof small), 4);
    EXPECT_EQ(std::string(small), std::string(name).substr(0, 4));
    FreeLibrary(h);
    EXPECT_EQ(GetModuleFileName(h, name, sizeof name), 0);
}

TEST(Modules, CodeModuleRunsItsEntryOnceAndKnowsItsInstance)
{
    HINSTANCE h = LoadLibrary(codeModule.c_str());
    ASSERT_GE(h, 32) << ZtLastLoadLibraryError();
    using InstanceProc = HINSTANCE (*)();
    using CountProc = int (*)();
    auto entryInstance = reinterpret_cast<InstanceProc>(GetProcAddress(h, "FixtureEntryInstance"));
    auto entryCalls = reinterpret_cast<CountProc>(GetProcAddress(h, "FixtureEntryCalls"));
    auto fromAddress = reinterpret_cast<InstanceProc>(GetProcAddress(h, "FixtureInstanceFromAddress"));
    // The three procedures may be called only while the module is loaded, so the calls come before
    // the two frees.
    ASSERT_TRUE(entryInstance && entryCalls && fromAddress);
    EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);
    EXPECT_EQ(entryInstance(), h);
    // The module finds its own instance from an address, and it must agree with the one its entry
    // was given and the one LoadLibrary returned.
    EXPECT_EQ(fromAddress(), h);
    EXPECT_EQ(LoadLibrary(codeModule.c_str()), h);
    EXPECT_EQ(entryCalls(), 1) << "a second load only counts";
    EXPECT_NE(FindResource(h, MAKEINTRESOURCE(1), "PIMI"), 0);
    FreeLibrary(h);
    FreeLibrary(h);
    EXPECT_EQ(GetModuleUsage(h), 0);
}

TEST(Modules, RefusedEntryUnloadsTheModule)
{
    // 20 is below 32, so it is an error code and there is nothing to free. The lookup by name then
    // shows that the module did not stay in the table.
    EXPECT_EQ(LoadLibrary((moduleDir + "/kernelrefuse.8bf").c_str()), 20);
    EXPECT_EQ(GetModuleHandle("kernelrefuse.8bf"), 0);
}

TEST(Modules, ProgramIsAModule)
{
    HINSTANCE program = GetModuleHandle(nullptr);
    ASSERT_GE(program, 32);
    EXPECT_EQ(ZtModuleFromAddress(reinterpret_cast<const void*>(&writeFile)), program);
    EXPECT_EQ(ZtModuleFromAddress(nullptr), 0);
    auto procedure = reinterpret_cast<FARPROC>(&writeFile);
    // The procedure comes back unchanged, provided that both it and the instance are valid.
    EXPECT_EQ(MakeProcInstance(procedure, program), procedure);
    EXPECT_EQ(MakeProcInstance(procedure, 0), nullptr)
        << "no such instance: the procedure instance cannot be made";
    EXPECT_EQ(MakeProcInstance(nullptr, program), nullptr);
    FreeProcInstance(procedure);
    FreeLibrary(program);  // never unloads the program
    EXPECT_EQ(GetModuleHandle(nullptr), program);
    EXPECT_GE(GetModuleUsage(program), 1);
}

}  // namespace
