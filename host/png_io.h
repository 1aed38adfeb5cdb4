// PNG files: read as grey (one plane) or RGB (three planes), 8 bits per channel; written as
// grey or RGB through a temporary file renamed into place, so a failure changes no file.
#pragma once

#include <string>

#include "image.h"

// False with a message in `error` when the file is missing or not a readable PNG. Palettes
// expand to RGB, 16-bit channels are cut to 8, alpha is dropped (the colour is kept as is).
bool ReadPng(const std::string& path, Image& image, std::string& error);
// `image` must have one or three planes.
bool WritePng(const std::string& path, const Image& image, std::string& error);
