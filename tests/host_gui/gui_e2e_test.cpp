// painthost gui under Xvfb: the first frame shows the menu bar and the image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "image.h"
#include "png_io.h"

namespace {

bool HaveXvfbRun()
{
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

int RunShell(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string GuiCommand(const std::string& args)
{
    return std::string("xvfb-run -a -s '-screen 0 1280x1024x24' ") + ZT_PAINTHOST + " gui " + args +
        " --plugins " + ZT_PLUGIN_DIR;
}

const uint8_t* Pixel(const Image& im, int x, int y)
{
    return im.Row(y) + static_cast<std::ptrdiff_t>(x) * im.planes;
}

bool SameAt(const Image& shot, const Image& sample, int ox, int oy)
{
    if (ox + sample.width > shot.width || oy + sample.height > shot.height)
        return false;
    for (int y = 0; y < sample.height; ++y)
        for (int x = 0; x < sample.width; ++x) {
            const uint8_t* a = Pixel(shot, ox + x, oy + y);
            const uint8_t* b = Pixel(sample, x, y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                return false;
        }
    return true;
}

}  // namespace

TEST(GuiE2E, ScreenshotShowsTheMenuBarAndTheImage)
{
    if (!HaveXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/deps installs it)";
    std::string shotPath = std::string(ZT_GUI_OUT_DIR) + "/gui_shot.png";
    std::remove(shotPath.c_str());
    ASSERT_EQ(RunShell(GuiCommand(std::string(ZT_SAMPLE_PNG) + " --screenshot " + shotPath)), 0);
    Image shot, sample;
    std::string error;
    ASSERT_TRUE(ReadPng(shotPath, shot, error)) << error;
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, sample, error)) << error;
    ASSERT_EQ(shot.planes, 3);
    ASSERT_EQ(sample.planes, 3);

    // The image is shown unscaled at the frame's client origin, below the caption and the menu.
    int found = 0, ix = -1, iy = -1;
    for (int y = 0; y < 100 && !found; ++y)
        for (int x = 0; x < 20; ++x)
            if (SameAt(shot, sample, x, y)) {
                ++found;
                ix = x;
                iy = y;
                break;
            }
    ASSERT_EQ(found, 1) << "the image is not on the screen";
    EXPECT_GT(iy, 20) << "no room for a caption and a menu bar";

    // The menu bar just above the image: a light band with dark text at its left ("File",
    // "Select", "Filter") and no text far to the right.
    int darkLeft = 0, darkRight = 0, light = 0;
    for (int y = iy - 16; y < iy - 2; ++y)
        for (int x = ix; x < shot.width - 8; ++x) {
            const uint8_t* p = Pixel(shot, x, y);
            int sum = p[0] + p[1] + p[2];
            if (sum < 200)
                (x < ix + 160 ? darkLeft : darkRight)++;
            if (sum > 600)
                ++light;
        }
    EXPECT_GT(darkLeft, 40) << "no menu titles";
    EXPECT_EQ(darkRight, 0);
    EXPECT_GT(light, (shot.width - 8 - ix) * 10);
}

TEST(GuiE2E, RefusesAnUnreadableImage)
{
    if (!HaveXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/deps installs it)";
    std::string shotPath = std::string(ZT_GUI_OUT_DIR) + "/gui_none.png";
    std::remove(shotPath.c_str());
    EXPECT_NE(RunShell(GuiCommand(std::string(ZT_GUI_OUT_DIR) + "/missing.png --screenshot " + shotPath +
                                  " 2>/dev/null")),
              0);
    EXPECT_NE(RunShell(GuiCommand("--no-such-option 2>/dev/null")), 0);
}

TEST(GuiE2E, WithoutADisplayItSaysSoAndFails)
{
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ") +
        ZT_PAINTHOST + " gui " + ZT_SAMPLE_PNG + " --screenshot " + ZT_GUI_OUT_DIR +
        "/gui_nodisplay.png 2>/dev/null";
    EXPECT_NE(RunShell(command), 0);
}

// A person's session through the X server's own keyboard and mouse: the menus by keyboard, a
// selection dragged with the mouse, Last Filter, Save and Exit (see drive_gui.sh).
TEST(GuiE2E, DrivenByTheKeyboardAndTheMouseOfTheDisplay)
{
    if (!HaveXvfbRun() || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/deps installs them)";
    std::string image = std::string(ZT_GUI_OUT_DIR) + "/driven.png";
    std::string copy = std::string("cp ") + ZT_SAMPLE_PNG + " " + image;
    ASSERT_EQ(RunShell(copy), 0);
    std::string command = std::string("timeout 90 xvfb-run -a -s '-screen 0 1280x1024x24' ") +
        ZT_DRIVE_SCRIPT + " " + ZT_PAINTHOST + " " + image + " " + ZT_PLUGIN_DIR + " " + ZT_GUI_OUT_DIR +
        " 2>/dev/null";
    // Exit after Save asks nothing: a question left open would hold the program until the timeout.
    ASSERT_EQ(RunShell(command), 0);
    Image saved, sample;
    std::string error;
    ASSERT_TRUE(ReadPng(image, saved, error)) << error;
    ASSERT_TRUE(ReadPng(ZT_SAMPLE_PNG, sample, error)) << error;
    ASSERT_EQ(saved.width, sample.width);
    ASSERT_EQ(saved.height, sample.height);
    // Inner bevel over the whole image lights its edge, and the second run its drawn selection
    // (60, 60)-(200, 160) (the pointer's client point less the caption and the menu bar).
    auto changed = [&](int x, int y) {
        const uint8_t *a = Pixel(saved, x, y), *b = Pixel(sample, x, y);
        return a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    };
    EXPECT_TRUE(changed(3, 120)) << "the first run (whole image) left the left edge alone";
    EXPECT_TRUE(changed(70, 100)) << "the second run (the drawn selection) left its edge alone";

    // The pointer stood at (600, 400) of the window (centred on the 1280 by 1024 screen): the
    // platform's own arrow is drawn there, black tip, white inside.
    Image shot;
    if (ReadPng(std::string(ZT_GUI_OUT_DIR) + "/drive_select_menu.png", shot, error)) {
        int x = (1280 - 1024) / 2 + 600, y = (1024 - 768) / 2 + 400;
        const uint8_t* tip = Pixel(shot, x, y);
        const uint8_t* inside = Pixel(shot, x + 1, y + 3);
        EXPECT_EQ(tip[0] + tip[1] + tip[2], 0);
        EXPECT_EQ(inside[0] + inside[1] + inside[2], 3 * 255);
    }
}

// `view` draws the main window with the menus of `gui`: the menu bars match pixel for pixel.
TEST(GuiE2E, ViewShowsTheMenusOfGui)
{
    if (!HaveXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/deps installs it)";
    std::string guiShot = std::string(ZT_GUI_OUT_DIR) + "/menus_gui.png";
    std::string viewShot = std::string(ZT_GUI_OUT_DIR) + "/menus_view.png";
    ASSERT_EQ(RunShell(GuiCommand(std::string(ZT_SAMPLE_PNG) + " --screenshot " + guiShot + " 2>/dev/null")),
              0);
    ASSERT_EQ(RunShell(std::string(ZT_PAINTHOST) + " view " + ZT_SAMPLE_PNG + " --screenshot " + viewShot +
                       " 2>/dev/null"),
              0);
    Image a, b;
    std::string error;
    ASSERT_TRUE(ReadPng(guiShot, a, error)) << error;
    ASSERT_TRUE(ReadPng(viewShot, b, error)) << error;
    // The bar lies below the caption (frame 4, caption 19 and its line): rows 24 to 40, and its
    // titles within the first 200 pixels.
    int differing = 0;
    for (int y = 24; y < 40; ++y)
        for (int x = 4; x < 200; ++x) {
            const uint8_t *p = Pixel(a, x, y), *q = Pixel(b, x, y);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
                ++differing;
        }
    EXPECT_EQ(differing, 0);
}
