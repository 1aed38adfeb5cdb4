// painthost view IN.png --screenshot OUT.png, run as a user would.
#include <gtest/gtest.h>
#include <png.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An image as tightly packed rows, three bytes a pixel with no padding. ReadRgb fills it, and both
// the source PNG and the screenshot are compared in this form.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGB

    const unsigned char* At(int x, int y) const
    {
        // Widened before multiplying so the offset is not computed in int. In an image 320 wide,
        // (2, 1) gives (320 + 2) * 3 = 966. Bounds are the caller's concern.
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// Uses libpng's simplified reader in two steps: the header gives the size, then the format set in
// between makes libpng convert whatever the file holds to RGB. If the first step fails, out is
// left untouched.
bool ReadRgb(const std::string& path, Rgb& out)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

int RunHost(const std::string& arguments)
{
    std::string command = std::string(ZT_PAINTHOST) + " " + arguments + " 2>/dev/null";
    int status = std::system(command.c_str());
    // An exit status lies in 0 to 255, so -1 cannot be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Out(const char* name)
{
    return std::string(ZT_VIEW_OUT_DIR) + "/" + name;
}

TEST(HostView, ScreenshotShowsTheImageUnscaledAtTheClientOrigin)
{
    std::string shot = Out("view-sample.png");
    // A screenshot left by an earlier run must not pass for this one's.
    std::remove(shot.c_str());
    ASSERT_EQ(RunHost(std::string("view ") + ZT_SAMPLE_PNG + " --screenshot " + shot), 0);
    Rgb image, screen;
    ASSERT_TRUE(ReadRgb(ZT_SAMPLE_PNG, image));
    ASSERT_TRUE(ReadRgb(shot, screen));
    // The main window sits at the screen's corner with a caption and a menu bar.
    RECT frame {0, 0, static_cast<std::int16_t>(image.width), static_cast<std::int16_t>(image.height)};
    // The rectangle grows outward from a client area at (0, 0), so left and top turn negative. If
    // they became -4 and -42, the image would start at (4, 42) on the screen.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    int ox = -frame.left, oy = -frame.top;
    // Fatal, because At does no range check in the loop below.
    ASSERT_LE(ox + image.width, screen.width);
    ASSERT_LE(oy + image.height, screen.height);
    // Counted, so a shifted image gives one failure and not one per pixel.
    long mismatches = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* a = image.At(x, y);
            const unsigned char* b = screen.At(ox + x, oy + y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    // Outside the window: the desktop.
    const unsigned char* d = screen.At(screen.width - 1, screen.height - 1);
    COLORREF desk = GetSysColor(COLOR_BACKGROUND);
    EXPECT_EQ(d[0], GetRValue(desk));
    EXPECT_EQ(d[1], GetGValue(desk));
    EXPECT_EQ(d[2], GetBValue(desk));
}

TEST(HostView, BadCommandLinesAndMissingFilesWriteNothing)
{
    std::string shot = Out("view-none.png");
    std::remove(shot.c_str());
    struct Case {
        std::string arguments;
    } cases[] = {
        {"view " + Out("no-such-file.png") + " --screenshot " + shot},
        {std::string("view ") + ZT_SAMPLE_PNG},
        {std::string("view ") + ZT_SAMPLE_PNG + " --screenshot"},
        {std::string("view ") + ZT_SAMPLE_PNG + " --zoom 2 --screenshot " + shot},
    };
    for (const Case& c : cases) {
        EXPECT_NE(RunHost(c.arguments), 0) << c.arguments;
        // Opening for reading serves as the existence test. The file is removed only before the
        // loop, so one written by an early case also fails the later ones.
        FILE* f = std::fopen(shot.c_str(), "rb");
        EXPECT_EQ(f, nullptr) << c.arguments;
        if (f)
            std::fclose(f);
    }
}

}  // namespace
