// Metafile playback from memory, beneath PlayMetaFile. Exported for the platform's own tests.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdint>

namespace zt::gdi {

// Plays a metafile (its 18-byte header and records, without a placeable header) of `size` bytes.
// False for a malformed metafile or a DC that is not live; records before the fault are played.
WINAPI_EXPORT bool PlayMetaFileBytes(HDC dc, const std::uint8_t* data, std::size_t size);

}  // namespace zt::gdi
