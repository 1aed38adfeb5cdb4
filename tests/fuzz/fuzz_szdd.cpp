// LZEXPAND over arbitrary file bytes, as the installer opens a distribution file: the copy
// either fails with a negative code or writes exactly the length the header declares (all of
// an uncompressed file), and what it wrote is what the file held.
#include "fuzz_input_file.h"
#include "lzexpand/szdd.h"

#include <windows.h>
#include <zt/kernel_ext.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = (ZtMapDrive('C', FuzzScratchDirectory().c_str()), true);
    (void)once;
    if (WriteFuzzInputFile("INPUT._BF", data, size).empty())
        return 0;
    if (LZStart() != 1)
        std::abort();
    OFSTRUCT in {}, out {};
    char source[] = "C:\\INPUT._BF";
    char destination[] = "C:\\OUTPUT.8BF";
    const HFILE from = LZOpenFile(source, &in, OF_READ);
    LONG result = from;
    if (from >= 0) {
        const HFILE to = LZOpenFile(destination, &out, OF_CREATE);
        if (to < 0)
            std::abort();
        result = CopyLZFile(from, to);
        LZClose(from);
        LZClose(to);
    }
    LZDone();
    zt::lz::Header header;
    const zt::lz::HeaderStatus status = zt::lz::ReadHeader(data, size, &header);
    if (result < 0) {
        if (status == zt::lz::HeaderStatus::notCompressed)
            std::abort();  // an ordinary file is always copied
        return 0;
    }
    std::ifstream written(FuzzScratchDirectory() + "/OUTPUT.8BF", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(written)),
                                          std::istreambuf_iterator<char>());
    if (static_cast<LONG>(bytes.size()) != result)
        std::abort();
    if (status == zt::lz::HeaderStatus::notCompressed) {
        if (bytes.size() != size || !std::equal(bytes.begin(), bytes.end(), data))
            std::abort();
    } else if (status != zt::lz::HeaderStatus::ok || bytes.size() != header.length) {
        std::abort();
    }
    return 0;
}
