/*
 * Gives each installer test a scratch disk in a new temporary folder and checks afterwards that
 * nothing was left allocated. SetUp resets windows, clock and installer state, maps the drive and
 * only then notes the live counts. TearDown compares with those counts after the windows are gone
 * and deletes the folder last. The host file helpers work on real paths and pass by the mapped
 * drive.
 */
#include "setup_test_util.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/setup/control_classes.h"
#include "installer/setup/setup_state.h"
#include "zt/display.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace setuptest {

std::string DistributionFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

std::vector<std::uint8_t> ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file; HostExists
    // tells the two apart.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteHostText(const std::string& path, const std::string& text)
{
    WriteHostFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool HostExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    // A path that is no folder gives an empty list. The sort is needed because directory_iterator
    // promises no order.
    if (std::filesystem::is_directory(path))
        for (const auto& e : std::filesystem::directory_iterator(path))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void SetupTest::SetUp()
{
    ZtTestResetWindows();
    ZtTestSetIdleHook(nullptr, nullptr);
    ZtUseVirtualClock(TRUE);
    ResetSetupState();
    moduleInstance = GetModuleHandle(nullptr);
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/zt_setup_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    driveC = root + "/c";
    windows = root + "/windows";
    std::filesystem::create_directories(driveC);
    std::filesystem::create_directories(windows);
    ZtClearDrives();
    ZtMapDrive('C', driveC.c_str());
    ZtSetCurrentDrive(3);
    ZtSetWindowsDirectory(windows.c_str());
    // Taken at the end, so that whatever the set-up itself holds is not counted as a leak.
    objects_ = ZtGdiLiveObjectCount();
    dcs_ = ZtGdiLiveDCCount();
    screenDcs_ = ZtTestLiveDCCount();
    globalBlocks_ = ZtLiveGlobalBlocks();
}

void SetupTest::TearDown()
{
    ZtTestSetIdleHook(nullptr, nullptr);
    ZtSetScreenDamageHook(nullptr, nullptr);
    ZtTestResetWindows();
    // Everything the installer made is given back, and its control classes are gone.
    EXPECT_EQ(controlClassCount, 0);
    EXPECT_EQ(ZtTestLiveWindowCount(), 0);
    EXPECT_EQ(ZtTestLiveDCCount(), screenDcs_);
    EXPECT_EQ(ZtGdiLiveObjectCount(), objects_);
    EXPECT_EQ(ZtGdiLiveDCCount(), dcs_);
    EXPECT_EQ(ZtLiveGlobalBlocks(), globalBlocks_);
    ZtClearDrives();
    std::error_code ignored;
    // A test may have taken rights away from the folder, which would block its removal. The error
    // code keeps a failure here from throwing.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
}

}  // namespace setuptest
