// painthost apply --dialog with a display: the settings dialog opens in a real window and waits
// for the person. OK applies the settings and writes the parameter file; Cancel ends with status
// 2 and leaves every file as it was. Driven in process through the platform's driver (mouse
// clicks on the dialog's buttons), and out of process through the X server's own keyboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands.h"
#include "dialog_script.h"
#include "image.h"
#include "png_io.h"
#include "real_window.h"
#include "test_dialog_names.h"
#include "test_effect_params.h"
#include "zt/display_sdl.h"

#include <SDL.h>

namespace {

std::string Scratch(const char* name)
{
    return FreshFolder(ZT_DIALOG_SCRATCH, name);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The arguments of one apply with the dialog over the sample's 32 x 32 square at (8, 8).
Args ApplyArgs(const std::string& dir)
{
    return {"--filter",  "ztdlg16",     "--plugins",         ZT_DIALOG_PLUGIN_DIR, "--windir",
            dir,         "--params",    dir + "/params.bin", "--dialog",           "--select",
            "8,8,40,40", ZT_SAMPLE_PNG, dir + "/out.png"};
}

bool Inverted(const Image& before, const Image& after, int x, int y)
{
    for (int c = 0; c < before.planes; ++c)
        if (after.Row(y)[x * after.planes + c] != 255 - before.Row(y)[x * before.planes + c])
            return false;
    return true;
}

// A person's answer through the platform's driver: waits for the dialog in the real window,
// then clicks `button`.
struct ClickedRun {
    int status = -1;
    bool sawRealWindow = false;
    bool finished = false;
};

ClickedRun RunAndClick(const Args& args, int button)
{
    ClickedRun run;
    DialogScript script({
                            [&] { return FindBox(kSetupCaption) != 0; },
                            [&] {
                                run.sawRealWindow = ZtSdlDisplayOpen() != 0;
                                ClickItem(FindBox(kSetupCaption), button);
                                return true;
                            },
                        },
                        20000);
    run.status = CommandApply(args);
    run.finished = script.Finished() && !script.TimedOut();
    return run;
}

TEST(ApplyWindow, OkClickedInTheRealWindowAppliesAndWritesTheParameters)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const std::string dir = Scratch("apply_ok");
    const ClickedRun run = RunAndClick(ApplyArgs(dir), IDOK);
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.sawRealWindow);
    EXPECT_FALSE(ZtSdlDisplayOpen());  // closed with the run
    ASSERT_EQ(run.status, kExitOK);

    // "Typical" inverts inside the selection and leaves the rest.
    const Image sample = ReadPngImage(ZT_SAMPLE_PNG);
    const Image out = ReadPngImage(dir + "/out.png");
    ASSERT_EQ(out.width, sample.width);
    EXPECT_TRUE(Inverted(sample, out, 8, 8));
    EXPECT_TRUE(Inverted(sample, out, 39, 39));
    EXPECT_FALSE(Inverted(sample, out, 40, 40));

    const std::string params = FileBytes(dir + "/params.bin");
    ASSERT_GE(params.size(), sizeof(TestEffectParams));
    TestEffectParams p;
    std::memcpy(&p, params.data(), sizeof p);
    EXPECT_EQ(p.op, 1);
    EXPECT_EQ(p.grow, 3);
}

TEST(ApplyWindow, CancelClickedInTheRealWindowExitsWithTwoAndChangesNoFile)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const std::string dir = Scratch("apply_cancel");
    TestEffectParams copy = kTestEffectDefaults;
    copy.op = 0;
    const std::string params(reinterpret_cast<const char*>(&copy), sizeof copy);
    WriteFile(dir + "/params.bin", params);
    WriteFile(dir + "/out.png", "an older output");

    const ClickedRun run = RunAndClick(ApplyArgs(dir), IDCANCEL);
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.sawRealWindow);
    EXPECT_EQ(run.status, kExitFilterFailed);
    EXPECT_EQ(FileBytes(dir + "/params.bin"), params);
    EXPECT_EQ(FileBytes(dir + "/out.png"), "an older output");
    EXPECT_EQ(FileBytes(dir + "/Vornell2.INI").find("Last Used"), std::string::npos);
}

// Closing the window (what a window manager's close does) is Cancel: the dialog's host window
// is hidden, so the close goes to the dialog itself.
TEST(ApplyWindow, ClosingTheWindowCancels)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run through xvfb-run)";
    const std::string dir = Scratch("apply_close");
    int status = -1;
    {
        DialogScript script({
                                [&] { return FindBox(kSetupCaption) != 0; },
                                [&] {
                                    SDL_Event quit {};
                                    quit.type = SDL_QUIT;
                                    return SDL_PushEvent(&quit) == 1;
                                },
                            },
                            20000);
        status = CommandApply(ApplyArgs(dir));
        EXPECT_TRUE(script.Finished() && !script.TimedOut());
    }
    EXPECT_EQ(status, kExitFilterFailed);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/params.bin"));
}

// The X server's own keyboard, as a person at the display: Enter on the focused OK, Escape for
// Cancel, each pressed until painthost has gone (see answer_apply_window.sh).
TEST(ApplyWindow, AnsweredThroughTheKeyboardOfTheDisplay)
{
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no X display or no xdotool (scripts/deps installs it)";
    struct Case {
        const char* key;
        int status;
        bool written;
    };
    const Case cases[] = {{"Return", kExitOK, true}, {"Escape", kExitFilterFailed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string dir = Scratch("apply_keys");
        std::string command = std::string(ZT_ANSWER_SCRIPT) + " " + c.key + " " + ZT_PAINTHOST + " apply";
        for (const std::string& a : ApplyArgs(dir))
            command += " '" + a + "'";
        command += " 2>/dev/null";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        EXPECT_EQ(std::filesystem::exists(dir + "/out.png"), c.written);
        EXPECT_EQ(std::filesystem::exists(dir + "/params.bin"), c.written);
    }
}

}  // namespace
