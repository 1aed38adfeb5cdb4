/*
 * Puts each fuzz input on disk under its given name, in a scratch directory made on first use, so
 * a later input overwrites the earlier one.
 */
#include "fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

const std::string& FuzzScratchDirectory()
{
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zt-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();  // a fuzz run without a scratch directory measures nothing
        return pattern;
    }();
    return dir;
}

std::string WriteFuzzInputFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::string path = FuzzScratchDirectory() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    // Buffered bytes may reach the disk only in fclose, so its result counts too.
    const bool ok = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !ok)
        return {};
    return path;
}
