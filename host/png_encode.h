// A fast PNG writer for the host's grey and RGB images: every row with the Up filter, the
// deflate stream made in slices of rows, each slice at the fastest level, the slices ending
// on a byte boundary with an empty stored block (as a sync flush does) so that they join into
// one standard zlib stream. Slices are compressed on several threads; the file's bytes depend
// only on the image, never on the number of threads.
#pragma once

#include <cstdio>
#include <string>

#include "image.h"

// Writes `image` (one or three planes) to `file` as a complete PNG. False with a message in
// `error` when the image cannot be written or a write fails.
bool EncodePng(std::FILE* file, const Image& image, std::string& error);
