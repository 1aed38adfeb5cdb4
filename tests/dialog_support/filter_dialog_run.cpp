/*
 * Runs a plug-in filter in process while a DialogScript works its settings dialog. SetUp builds a
 * fresh scratch folder, loads the module and paints the test image; Run then hands the image and
 * the kept parameter block to RunFilter with a script alive around the call. The settings helpers
 * read and write the file in the scratch Windows directory, so they depend on SetUp having run.
 */
#include "filter_dialog_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ui/controls/preview.h"
#include "ui/dialog/setup_dialog.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace fs = std::filesystem;

namespace {
constexpr char kSettingsFile[] = "Vornell2.INI";
}  // namespace

void FilterDialogRun::SetUp()
{
    SetSetupCaption(moduleInfo.caption);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch = moduleInfo.scratchRoot + "/" + info->test_suite_name() + "." + info->name();
    // Clears what an earlier run of the same test left, so each test starts without a settings
    // file.
    fs::remove_all(scratch);
    fs::create_directories(scratch + "/win");
    ZtSetWindowsDirectory((scratch + "/win").c_str());
    std::string error;
    module = LoadPlugin(moduleInfo.plugin, error);
    ASSERT_NE(module, 0) << error;
    entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(module, "ENTRYPOINT1"));
    ASSERT_NE(entry, nullptr);
    image.width = 64;
    image.height = 48;
    image.planes = 3;
    image.mode = 3;
    image.pixels.resize(static_cast<size_t>(64 * 48 * 3));
    // The sum wraps at 256 in the cast: pixel (10, 5) has 40 + 40 + 5 = 85 in channel 2, while
    // (63, 47) has 339, stored as 83.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c)
                image.pixels[static_cast<size_t>((y * 64 + x) * 3 + c)] =
                    static_cast<uint8_t>(x * 4 + c * 20 + y);
    before = image;
}

void FilterDialogRun::TearDown()
{
    FreeHostParameterBlock(params);
    params = nullptr;
    // Counted before the module is unloaded. The script's own timer is already gone, since the
    // script dies inside Run.
    EXPECT_EQ(ZtTestLiveTimerCount(), 0);
    if (module)
        FreeLibrary(module);
    ZtTestResetWindows();
}

RunOutcome FilterDialogRun::Run(std::vector<DialogScript::Step> steps, const Selection& selection)
{
    options.dialog = true;
    before = image;
    RunOutcome outcome;
    {
        // The inner scope ends the script, and with it its timer, before the checks below.
        DialogScript script(std::move(steps));
        outcome = RunFilter(entry, image, selection, options, &params);
        // Steps after the dialog has gone (checks of the file) run here.
        for (int i = 0; i < 1000 && !script.Finished(); ++i) {
            MSG msg;
            // The script's timer fires only when messages are dispatched, and RunFilter's loops
            // are over by now. The 1000 rounds bound the wait.
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        scriptFinished = script.Finished() && !script.TimedOut();
    }
    EXPECT_TRUE(scriptFinished);
    EXPECT_EQ(outcome.leakedBuffers, 0);
    EXPECT_EQ(SetupBox(), 0);
    return outcome;
}

std::string FilterDialogRun::SettingsText() const
{
    std::ifstream in(scratch + "/win/" + kSettingsFile, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void FilterDialogRun::WriteSettingsText(const std::string& text) const
{
    std::ofstream(scratch + "/win/" + kSettingsFile, std::ios::binary) << text;
}

std::string FilterDialogRun::SettingsValue(const char* key) const
{
    char value[1024] = {};
    // A bare file name is looked up in the Windows directory, which SetUp pointed at the scratch
    // folder. The default text tells a missing key from an empty one.
    GetPrivateProfileString(moduleInfo.section.c_str(), key, "\x01missing", value, sizeof value,
                            kSettingsFile);
    return value;
}

const PixelBuffer* ShownPreview()
{
    HWND dialog = SetupBox();
    if (!dialog)
        return nullptr;
    auto* ref = reinterpret_cast<PreviewImageRef*>(
        SendDlgItemMessage(dialog, kSetupPreviewPane, kPreviewGetPaintData, 0, 0));
    return ref ? ref->image : nullptr;
}
