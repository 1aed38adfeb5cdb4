// Writing a file so that a failure changes nothing and a reader never sees half a file. Every
// file the platform or the host writes goes through here.
//
// Where the bytes go, by what `path` names:
//   - nothing yet, or a regular file: a fresh temporary made with O_CREAT|O_EXCL in the same
//     directory, written, flushed to disk and renamed over the target. A file that existed
//     keeps its permission bits; a new one gets 0666 less the umask.
//   - a symbolic link (or a chain of them): the same for the file the last link names, which
//     may not exist yet. The link itself stays.
//   - a device, FIFO or socket: opened and written directly (no temporary, nothing renamed).
//   - a directory: refused.
// No exception leaves these functions; an exception from `write` counts as a failure.
#pragma once

#include "win/types.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// `write` puts the file's bytes into the stream it is handed and answers whether it
// succeeded. False, with a message naming `path` in *error (when given), on any failure.
WINAPI_EXPORT bool ZtWriteFile(const std::string& path, const std::function<bool(std::FILE*)>& write,
                               std::string* error = nullptr);
// The same for bytes already in memory.
WINAPI_EXPORT bool ZtWriteFileBytes(const std::string& path, const void* data, std::size_t size,
                                    std::string* error = nullptr);
