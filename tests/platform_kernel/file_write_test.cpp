// The one file writer: what each kind of target gets, and that a failure leaves every file
// as it was and no temporary behind.
#include "zt/file_write.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// These tests call the file writer on each kind of target and then inspect the directory as well
// as the contents. The fixture gives each test an empty directory of its own; put and get prepare
// and read files, and entries counts the names directly inside. Comparing that count with the
// names a test made itself is how a leftover temporary shows up, so a test that adds a file must
// also adjust its expected count.
class FileWrite : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(testing::TempDir()) /
            ("file_write_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static void put(const fs::path& p, const std::string& bytes)
    {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string get(const fs::path& p)
    {
        // A file that cannot be opened reads as "<absent>", so it can't be mistaken for an empty
        // one. The directory case in the table expects the empty string instead.
        std::ifstream in(p, std::ios::binary);
        if (!in)
            return "<absent>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names in the directory other than the ones a case made itself: temporaries left.
    int entries() const { return static_cast<int>(std::distance(fs::directory_iterator(dir), {})); }
    fs::path dir;
};

TEST_F(FileWrite, EachKindOfTargetIsWrittenAsItMustBe)
{
    enum class Target { Missing, Regular, LinkToRegular, LinkToMissing, LinkChain, Directory };
    struct Case {
        const char* name;
        Target target;
        bool ok;
        const char* readBack;  // the bytes the file the path names holds afterwards
        bool pathStaysLink;
    } cases[] = {
        {"missing", Target::Missing, true, "new", false},
        {"regular", Target::Regular, true, "new", false},
        {"link to a file", Target::LinkToRegular, true, "new", true},
        {"link to nothing yet", Target::LinkToMissing, true, "new", true},
        {"chain of links", Target::LinkChain, true, "new", true},
        {"directory", Target::Directory, false, "", false},  // stays an empty directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh directory, since the counts below would otherwise include
        // names from the case before.
        fs::remove_all(dir);
        fs::create_directories(dir / "real");
        const fs::path path = dir / "out";
        // Counts the names the case puts directly into dir before the write; files inside real/
        // are checked separately.
        int made = 1;  // "real"
        switch (c.target) {
        case Target::Missing: break;
        case Target::Regular:
            put(path, "old contents");
            ++made;
            break;
        case Target::LinkToRegular:
            put(dir / "real" / "file", "old");
            // A relative link is resolved from the directory that holds it, so this one leads to
            // dir/real/file.
            fs::create_symlink("real/file", path);
            ++made;
            break;
        case Target::LinkToMissing:
            fs::create_symlink("real/file", path);
            ++made;
            break;
        case Target::LinkChain:
            put(dir / "real" / "file", "old");
            fs::create_symlink("real/file", dir / "hop");
            // The second link is absolute and the first relative, so the writer has to follow both
            // forms to reach the file.
            fs::create_symlink(dir / "hop", path);
            made += 2;
            break;
        case Target::Directory:
            fs::create_directory(path);
            ++made;
            break;
        }
        std::string error;
        EXPECT_EQ(ZtWriteFileBytes(path.string(), "new", 3, &error), c.ok);
        // The error text must be filled on failure and stay empty on success.
        EXPECT_EQ(error.empty(), c.ok) << error;
        EXPECT_EQ(get(path), c.readBack);
        EXPECT_EQ(fs::is_symlink(path), c.pathStaysLink);
        EXPECT_EQ(fs::is_directory(path), c.target == Target::Directory);
        // Only a missing target adds a name: real/ plus the new file makes 2. The chain has real/,
        // hop and out before and after, so 3. One more would be a temporary left behind.
        EXPECT_EQ(entries(), made + (c.target == Target::Missing ? 1 : 0));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}),
                  c.pathStaysLink ? 1 : 0);  // the link's target, and nothing else, is in real/
    }
}

TEST_F(FileWrite, DevicesAndFifosAreWrittenDirectly)
{
    EXPECT_TRUE(ZtWriteFileBytes("/dev/null", "x", 1));
    struct stat st {};
    // The device must still be a character device afterwards; replacing it by renaming a temporary
    // over it would leave a regular file.
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing normally blocks until a reader has it open, so the reading must
    // happen on another thread. It reads until the writer closes, and the join must come before
    // received is looked at.
    std::thread reader([&] { received = get(fifo); });
    EXPECT_TRUE(ZtWriteFileBytes(fifo.string(), "through the pipe", 16));
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entries(), 1);
}

TEST_F(FileWrite, ALinkPlantedWhereATemporaryMightGoIsNeverFollowed)
{
    const fs::path victim = dir / "victim";
    put(victim, "precious");
    // Plausible temporary names are taken by links to the victim. A writer that opened one of them
    // without refusing links would overwrite "precious".
    for (const char* planted : {"out.zt-tmp", ".out.zt-tmp", "out.tmp"})
        fs::create_symlink(victim, dir / planted);
    EXPECT_TRUE(ZtWriteFileBytes((dir / "out").string(), "new", 3));
    EXPECT_EQ(get(victim), "precious");
    EXPECT_EQ(get(dir / "out"), "new");
    // The victim, the three planted links and the new file.
    EXPECT_EQ(entries(), 5);
}

TEST_F(FileWrite, AFailedWriteLeavesTheFileAndNoTemporary)
{
    const fs::path path = dir / "out";
    put(path, "old contents");
    // The mode is set explicitly so that the last check can tell a kept mode from one a new file
    // would get by default.
    fs::permissions(path, fs::perms(0640));
    struct Case {
        const char* name;
        // Each callback fails differently. The first puts "half" into the stream before answering
        // false, so partial output must not reach the target; the other two leave by an exception,
        // which the writer has to turn into a false result.
        std::function<bool(std::FILE*)> write;
    } cases[] = {
        {"answers false", [](std::FILE* f) { return std::fputs("half", f) >= 0 && false; }},
        {"throws", [](std::FILE*) -> bool { throw std::runtime_error("no"); }},
        {"out of memory", [](std::FILE*) -> bool { throw std::bad_alloc(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ZtWriteFile(path.string(), c.write, &error));
        // The message must name the file for exceptions as well as for a plain false.
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_EQ(get(path), "old contents");
        EXPECT_EQ(entries(), 1);
    }
    EXPECT_TRUE(ZtWriteFileBytes(path.string(), "new", 3));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));  // the file keeps its mode
}

}  // namespace
