// What the tests of a settings dialog in a real window (painthost apply --dialog under the X
// server) share: a fresh folder for each run's files, and reading back what the run wrote.
#pragma once

#include <string>

#include "image.h"

// The folder `name` under `root`, emptied (made when missing); its path.
std::string FreshFolder(const std::string& root, const std::string& name);
// The bytes of the file at `path`; empty when it cannot be read.
std::string FileBytes(const std::string& path);
// The PNG file at `path`; a failure of the test (and an empty image) when it cannot be read.
Image ReadPngImage(const std::string& path);
