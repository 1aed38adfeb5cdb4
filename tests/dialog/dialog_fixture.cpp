#include "dialog_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "plugin_module.h"
#include "ui/controls/preview.h"
#include "zt/kernel_ext.h"
#include "zt/test_driver.h"

namespace fs = std::filesystem;

namespace {
int (*rendersOfModule)() = nullptr;
int rendersAtStart = 0;
}  // namespace

void DialogRun::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch = std::string(ZT_DIALOG_SCRATCH) + "/" + info->test_suite_name() + "." + info->name();
    fs::remove_all(scratch);
    fs::create_directories(scratch + "/win");
    ZtSetWindowsDirectory((scratch + "/win").c_str());
    std::string error;
    module = LoadPlugin(ZT_DIALOG_PLUGIN, error);
    ASSERT_NE(module, 0) << error;
    entry = reinterpret_cast<PluginEntryProc>(GetProcAddress(module, "ENTRYPOINT1"));
    ASSERT_NE(entry, nullptr);
    rendersOfModule = reinterpret_cast<int (*)()>(GetProcAddress(module, "ZtDialogTestRenders"));
    ASSERT_NE(rendersOfModule, nullptr);
    image.width = 64;
    image.height = 48;
    image.planes = 3;
    image.mode = 3;
    image.pixels.resize(static_cast<size_t>(64 * 48 * 3));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c)
                image.pixels[static_cast<size_t>((y * 64 + x) * 3 + c)] =
                    static_cast<uint8_t>(x * 4 + c * 20 + y);
    before = image;
}

void DialogRun::TearDown()
{
    FreeHostParameterBlock(params);
    params = nullptr;
    EXPECT_EQ(ZtTestLiveTimerCount(), 0);
    if (module)
        FreeLibrary(module);
    ZtTestResetWindows();
}

RunOutcome DialogRun::Run(std::vector<DialogScript::Step> steps, const Selection& selection)
{
    options.dialog = true;
    before = image;
    rendersAtStart = rendersOfModule();
    RunOutcome outcome;
    {
        DialogScript script(std::move(steps));
        outcome = RunFilter(entry, image, selection, options, &params);
        // Steps after the dialog has gone (checks of the file) run here.
        for (int i = 0; i < 1000 && !script.Finished(); ++i) {
            MSG msg;
            while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        scriptFinished = script.Finished() && !script.TimedOut();
    }
    EXPECT_TRUE(scriptFinished);
    EXPECT_EQ(outcome.leakedBuffers, 0);
    EXPECT_EQ(FindBox(kSetupCaption), 0);
    return outcome;
}

std::string DialogRun::SettingsText() const
{
    std::ifstream in(scratch + "/win/Vornell2.INI", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void DialogRun::WriteSettingsText(const std::string& text) const
{
    std::ofstream(scratch + "/win/Vornell2.INI", std::ios::binary) << text;
}

std::string DialogRun::SettingsValue(const char* key) const
{
    return ReadSettingForTest(key);
}

std::string ReadSettingForTest(const char* key)
{
    char value[1024] = {};
    GetPrivateProfileString(kSection, key, "\x01missing", value, sizeof value, "Vornell2.INI");
    return value;
}

HWND SetupBox()
{
    return FindBox(kSetupCaption);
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

int ModuleRenders()
{
    return rendersOfModule ? rendersOfModule() : 0;
}

bool DialogShowsPreview()
{
    // The first image is the unfiltered view; the rendered one follows the first timer.
    return ShownPreview() != nullptr && rendersOfModule() > rendersAtStart;
}

DialogScript::Step Click(int id)
{
    return [id] {
        HWND dialog = GetActiveWindow();
        if (!dialog || !GetDlgItem(dialog, id))
            return false;
        ClickItem(dialog, id);
        return true;
    };
}

DialogScript::Step WaitFor(LPCSTR caption)
{
    return [caption] { return FindBox(caption) != 0 && GetActiveWindow() == FindBox(caption); };
}

DialogScript::Step WaitGone(LPCSTR caption)
{
    return [caption] { return FindBox(caption) == 0; };
}

DialogScript::Step Type(const char* text)
{
    return [text] {
        ZtTestType(text);
        return true;
    };
}

DialogScript::Step Snapshot(const char* name)
{
    return [name] {
        ZtTestPumpUntilIdle();
        ZtTestSnapshot((std::string(ZT_DIALOG_OUT) + "/" + name).c_str());
        return true;
    };
}
