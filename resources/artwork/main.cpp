// zt_artwork: draws every bitmap, cursor and icon of the shared resource library and writes them
// as the files its resource script names.
//
//   zt_artwork OUTPUT_DIR SANS.ttf SANS_BOLD.ttf SERIF_BOLD.ttf
#include "artwork.h"
#include "resource_files.h"
#include "text.h"

#include <cstdio>
#include <exception>

using namespace art;

namespace {

// One row per bitmap. The picture is held as a function, so nothing is drawn until main has set
// the fonts.
struct BitmapFile {
    const char* file;
    Image (*draw)();
    int bitsPerPixel;
    // Decides the reserved palette entry: a magenta or white key for transparent pixels, or a
    // final black entry for opaque textures.
    enum class Ground { opaque, magenta, white } ground;
};

// A row with 4 bits leaves 15 colours beside its key, one with 8 bits leaves 255; richer pictures
// are reduced by Quantize.
const BitmapFile kBitmaps[] = {
    {"about.bmp", AboutPicture, 8, BitmapFile::Ground::magenta},
    {"aboutok.bmp", AboutOkButton, 8, BitmapFile::Ground::magenta},
    {"alert.bmp", AlertPicture, 8, BitmapFile::Ground::magenta},
    {"question.bmp", QuestionPicture, 8, BitmapFile::Ground::magenta},
    {"zeltra.bmp", MakerLogo, 4, BitmapFile::Ground::magenta},
    {"vnswirl.bmp", SwirlTexture, 8, BitmapFile::Ground::opaque},
    {"bluetex.bmp", BlueTexture, 8, BitmapFile::Ground::opaque},
    {"bevels.bmp", BevelProfiles, 8, BitmapFile::Ground::white},
    {"checkbox.bmp", CheckBoxFrames, 8, BitmapFile::Ground::white},
    {"okbutton.bmp", OkButton, 4, BitmapFile::Ground::magenta},
    {"cancelbutton.bmp", CancelButton, 4, BitmapFile::Ground::magenta},
    {"newbutton.bmp", NewButton, 8, BitmapFile::Ground::magenta},
    {"deletebutton.bmp", DeleteButton, 8, BitmapFile::Ground::magenta},
    {"spritethumb.bmp", SpriteThumb, 8, BitmapFile::Ground::magenta},
    {"circleback.bmp", DialFace, 4, BitmapFile::Ground::magenta},
    {"circlethumb.bmp", DialThumb, 8, BitmapFile::Ground::magenta},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SANS.ttf SANS_BOLD.ttf SERIF_BOLD.ttf\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // Must come before the loop: several pictures call RenderText, which is told only a face, not
    // a file.
    SetFontFiles(argv[2], argv[3], argv[4]);
    try {
        for (const BitmapFile& b : kBitmaps) {
            PaletteRules rules;
            rules.bitsPerPixel = b.bitsPerPixel;
            if (b.ground == BitmapFile::Ground::magenta)
                rules.key = Rgb8 {255, 0, 255};
            else if (b.ground == BitmapFile::Ground::white)
                rules.key = Rgb8 {255, 255, 255};
            else
                rules.lastEntryBlack = true;
            WriteBitmapFile(dir + "/" + b.file, Quantize(b.draw(), rules));
        }
        // The fingertip's white starts at y = 4.6 - 2.3 = 2.3, so the hot pixel (8, 2), centred on
        // (8.5, 2.5), lies just inside it.
        WriteCursorFile(dir + "/hand.cur", HandCursor(), 8, 2);
        // Pixel (4, 4) has its centre at (4.5, 4.5), the middle of the spark.
        WriteCursorFile(dir + "/light.cur", LightCursor(), 4, 4);
        WriteIconFile(dir + "/clicker.ico", ClickerIcon());
    } catch (const std::exception& e) {
        // Any failure ends the run at that file with status 1; wrong usage gives 2.
        std::fprintf(stderr, "zt_artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
