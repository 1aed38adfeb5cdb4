// Expansion of one distribution file into place.
//
// The file is expanded into a fresh temporary file beside the destination and renamed over it
// only when the whole expansion succeeded, so an existing installation is never left
// half-written and a failed copy leaves nothing behind. Before anything is written the
// destination drive's free space is checked against the file's expanded size.
#pragma once

#include <windows.h>

#include <cstdint>

// The header of a distribution file (SZDD): nonzero when the file is one, with the size of its
// expansion in *length.
BOOL ReadCompressedLength(LPCSTR source, std::uint32_t* length);

// 1, or the negative code that ReportCopyError reported: a source that is missing (-1), not a
// compressed file, damaged or truncated (-3); a destination that cannot be written (-1); a full
// disk or a short write (-4); no memory (-5).
int ExpandFile(LPCSTR source, LPCSTR destination);
