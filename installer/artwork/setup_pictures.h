// The installer's own pictures: the bullet of the Welcome box, the program icon and the maker's
// logo as a scalable metafile. The installer's other pictures are the resource library's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "indexed.h"

namespace art {

Image BulletFrames();  // 48 x 24: two frames of 24 x 24, up and pressed, on a transparent ground
Image SetupIcon();     // 32 x 32: a floppy disk with the golden emblem on its label

// The logo as a placeable metafile: the emblem over the maker's name, the name's letters as
// polygons from the font's outlines so that it scales with the window.
std::vector<std::uint8_t> LogoMetafile(const std::string& serifBoldFont);

}  // namespace art
