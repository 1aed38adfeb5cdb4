/*
 * Checks the information resources of the built modules, and what painthost prints about them,
 * against one table of expected values. BuiltModules picks the table rows whose files exist and
 * adds the test module. One test loads these modules and compares two resources with byte buffers
 * built from the row; another compares painthost's listing with lines formatted from the same row.
 * A changed menu name or mode mask therefore has to be changed in the table too, and both tests
 * follow it. The remaining tests cover unusable directories and modules, and the help text.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "painthost_runner.h"

namespace {

struct ModuleRow {
    // File name without the .8bf ending, which is added where paths and listing lines are built.
    const char* module;
    const char* menuName;
    // Stored low byte first in the PIMI resource and printed as four hex digits in the listing.
    uint16_t modes;
    uint8_t outerFlag;
};

// Every deliverable's information resources, plus the test module.
const ModuleRow kModules[] = {
    {"zmvitr16", "Glass 2.0/16...", 0x019A, 0},       {"zmstrk16", "Motion trail 2.0/16...", 0x03FA, 0},
    {"zmscul16", "Carve 2.0/16...", 0x021A, 0},       {"zmbvin16", "Inner bevel 2.0/16...", 0x021A, 0},
    {"zmbvex16", "Outer bevel 2.0/16...", 0x021A, 1}, {"zmhalo16", "Glow 2.0/16...", 0x03FA, 0},
    {"zmpnch16", "Cutout 2.0/16...", 0x03FA, 0},      {"zmshdw16", "Drop shadow 2.0/16...", 0x03FA, 0},
    {"zmtwst16", "Swirl 2.0/16...", 0x03FA, 0},       {"zmgran16", "HSB Noise 2.0/16...", 0x0008, 0},
};
// Kept out of kModules because it is found in ZT_TEST_PLUGIN_DIR, not in ZT_PLUGIN_DIR.
const ModuleRow kTestModule = {"zttest16", "Test effect 2.0/16...", 0x03FA, 0};

// Builds the resource front to back: a 16-bit 3, the zero-terminated name, six 16-bit words, four
// spaces and the flag. With the nine-letter name the words start at offset 12, the modes lie at 22
// and the flag at 28.
std::vector<uint8_t> ExpectedPimi(const ModuleRow& row)
{
    std::vector<uint8_t> b = {3, 0};
    for (const char* p = "Zeltramor"; *p; ++p)
        b.push_back(static_cast<uint8_t>(*p));
    b.push_back(0);
    // The words go in low byte first whatever the byte order of the build: modes 0x019A become 9A
    // 01.
    for (uint16_t v : {uint16_t(4), uint16_t(0), uint16_t(0), uint16_t(16), uint16_t(0), row.modes}) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    b.insert(b.end(), {' ', ' ', ' ', ' ', row.outerFlag});
    // Vectors compare by length as well, so the resource has to be exactly 512 bytes with zeros
    // after the flag.
    b.resize(512, 0);
    return b;
}

std::vector<uint8_t> ExpectedMenu(const ModuleRow& row)
{
    std::vector<uint8_t> b = {3, 0};
    for (const char* p = row.menuName; *p; ++p)
        b.push_back(static_cast<uint8_t>(*p));
    // The zero fill also ends the menu name, which is pushed without a terminator.
    b.resize(512, 0);
    return b;
}

// Returns a copy, so the bytes outlive FreeLibrary. A resource that is not found gives an empty
// vector, which then fails the comparison with the 512 expected bytes.
std::vector<uint8_t> Resource(HINSTANCE module, const char* type)
{
    HRSRC r = FindResource(module, MAKEINTRESOURCE(1), type);
    if (!r)
        return {};
    HGLOBAL g = LoadResource(module, r);
    const auto* p = static_cast<const uint8_t*>(LockResource(g));
    std::vector<uint8_t> bytes(p, p + SizeofResource(module, r));
    FreeResource(g);
    return bytes;
}

// The modules of the table that this build has made.
std::vector<std::pair<ModuleRow, std::string>> BuiltModules()
{
    std::vector<std::pair<ModuleRow, std::string>> built;
    for (const ModuleRow& row : kModules) {
        std::string path = std::string(ZT_PLUGIN_DIR) + "/" + row.module + ".8bf";
        if (Exists(path))
            built.emplace_back(row, path);
    }
    // Added without looking for the file, so a test module that was not built fails the load
    // instead of being passed over.
    built.emplace_back(kTestModule, std::string(ZT_TEST_PLUGIN_DIR) + "/zttest16.8bf");
    return built;
}

TEST(PluginResources, BytesMatchTheTables)
{
    for (const auto& [row, path] : BuiltModules()) {
        SCOPED_TRACE(row.module);
        HINSTANCE module = LoadLibrary(path.c_str());
        // LoadLibrary of 16-bit Windows reports an error as a value below 32, not just as null.
        ASSERT_GE(module, 32) << path;
        EXPECT_EQ(Resource(module, "PIMI"), ExpectedPimi(row));
        EXPECT_EQ(Resource(module, "_8bfm"), ExpectedMenu(row));  // type names in any case
        FreeLibrary(module);
    }
}

TEST(PainthostList, OneLinePerModule)
{
    std::string scratch = ScratchDir();
    for (const char* dir : {ZT_PLUGIN_DIR, ZT_TEST_PLUGIN_DIR}) {
        std::string out = scratch + "/list.txt";
        // The redirection is part of the shell command RunPainthost puts together; the runner
        // itself collects just the error output.
        HostRun run = RunPainthost("list --plugins " + Quote(dir) + " >" + Quote(out), scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> expected;
        // rfind with position 0 is a prefix test, which leaves out the modules of the other
        // directory.
        for (const auto& [row, path] : BuiltModules()) {
            if (path.rfind(dir, 0) != 0)
                continue;
            char line[200];
            // The first row gives "zmvitr16.8bf", "Zeltramor", "Glass 2.0/16..." and "0x019A",
            // parted by tabs.
            std::snprintf(line, sizeof line, "%s.8bf\tZeltramor\t%s\t0x%04X", row.module, row.menuName,
                          row.modes);
            expected.push_back(line);
        }
        // The table is not in name order, so this fixes the order painthost has to print: sorted
        // by line.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Lines(ReadText(out)), expected) << dir;
    }
}

TEST(PainthostList, BadDirectoriesAndModules)
{
    std::string scratch = ScratchDir();
    // A file named like a module that is none is reported and skipped.
    std::ofstream(scratch + "/broken.8bf") << "not a module";
    std::string out = scratch + "/list.txt";
    HostRun run = RunPainthost("list --plugins " + Quote(scratch) + " >" + Quote(out), scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("broken.8bf"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(out), "");

    // Unlike a bad module, a directory that does not exist makes the command fail.
    run = RunPainthost("list --plugins " + Quote(scratch + "/missing"), scratch);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;

    // A directory of its own is needed, as scratch already holds broken.8bf.
    std::string empty = scratch + "/empty";
    ASSERT_EQ(std::system(("mkdir " + Quote(empty)).c_str()), 0);
    run = RunPainthost("list --plugins " + Quote(empty) + " >" + Quote(out), scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "painthost list: no plug-ins (.8bf files) in " + empty + "\n");
    EXPECT_EQ(ReadText(out), "");
}

// --help tells every option each command takes, on standard output.
TEST(PainthostHelp, EveryOptionIsExplained)
{
    std::string scratch = ScratchDir();
    const char* options[] = {"--plugins",        "--windir",       "--filter",     "--select",
                             "--mask",           "--float",        "--mode",       "--host-kind",
                             "--host-class",     "--german-menus", "--host-32bit", "--menu-state",
                             "--color-services", "--params",       "--dialog",     "--screenshot"};
    for (const char* ask : {"--help", "-h", "help", "apply --help", "list -h"}) {
        SCOPED_TRACE(ask);
        std::string out = scratch + "/help.txt";
        HostRun run = RunPainthost(std::string(ask) + " >" + Quote(out), scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string text = ReadText(out);
        // The option has to start a line, indented by two spaces and followed by a space; a
        // mention inside another option's text does not count.
        for (const char* option : options)
            EXPECT_NE(text.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    // Without arguments painthost fails and points to the help on its error output.
    HostRun run = RunPainthost("", scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("painthost --help"), std::string::npos) << run.err;
}

}  // namespace
