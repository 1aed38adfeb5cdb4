// setup_artwork: draws the installer's own pictures and writes them as the files its resource
// script names.
//
//   setup_artwork OUTPUT_DIR SANS.ttf SANS_BOLD.ttf SERIF_BOLD.ttf
#include <cstdio>
#include <exception>
#include <fstream>

#include "resource_files.h"
#include "setup_pictures.h"
#include "text.h"

using namespace art;

// Writes three files in turn and returns 2 for a wrong argument count, 1 for a failure. A failure
// stops the run there and leaves the files already written in place.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SANS.ttf SANS_BOLD.ttf SERIF_BOLD.ttf\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    SetFontFiles(argv[2], argv[3], argv[4]);
    try {
        PaletteRules bullet;
        bullet.bitsPerPixel = 8;
        // Pure magenta is the key colour for the bullet's transparent ground, so the drawing
        // itself should not use it.
        bullet.key = Rgb8 {255, 0, 255};
        WriteBitmapFile(dir + "/bullet.bmp", Quantize(BulletFrames(), bullet));
        WriteIconFile(dir + "/setup.ico", SetupIcon());
        const std::vector<std::uint8_t> logo = LogoMetafile(argv[4]);
        std::ofstream out(dir + "/zeltralogo.wmf", std::ios::binary);
        out.write(reinterpret_cast<const char*>(logo.data()), std::streamsize(logo.size()));
        // A failed open leaves the stream failed and the write without effect, so this test
        // catches that case too.
        if (!out)
            throw std::runtime_error("cannot write " + dir + "/zeltralogo.wmf");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "setup_artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
