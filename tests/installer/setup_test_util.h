// Helpers of the installer tests: a scratch disk (drive C: and the Windows directory in a fresh
// temporary folder), the installer's state reset for each test, files read and written on the
// host, and the check that every window, DC, GDI object and global block is given back.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace setuptest {

// The folder that holds the test program, and so its distribution (what setup finds beside it).
std::string DistributionFolder();
std::vector<std::uint8_t> ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void WriteHostText(const std::string& path, const std::string& text);
bool HostExists(const std::string& path);
// Names in a host folder, sorted.
std::vector<std::string> FolderEntries(const std::string& path);

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string root;     // host folder of the scratch disk
    std::string driveC;   // host folder of drive C:
    std::string windows;  // host folder of the Windows directory

private:
    int objects_ = 0, dcs_ = 0, screenDcs_ = 0, globalBlocks_ = 0;
};

}  // namespace setuptest
