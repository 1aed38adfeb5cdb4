// szdd_pack IN OUT: writes IN compressed in the SZDD format to OUT (through a temporary file
// beside it, renamed into place). The header keeps the character of IN's name that OUT's name
// replaces by "_" ("zmscul16.8bf" packed as "zmscul16._bf" keeps "8").
#include "lzexpand/szdd.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint8_t ReplacedCharacter(const std::string& installed, const std::string& compressed)
{
    for (std::size_t i = 0; i < installed.size() && i < compressed.size(); ++i)
        if (compressed[i] == '_' && installed[i] != '_')
            return static_cast<std::uint8_t>(installed[i]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: szdd_pack IN OUT\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "szdd_pack: cannot read %s\n", in.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
    const std::uint8_t missing = ReplacedCharacter(BaseName(in), BaseName(out));
    const std::vector<std::uint8_t> packed = zt::lz::Pack(data.data(), data.size(), missing);

    std::string temporary = out + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::fprintf(stderr, "szdd_pack: cannot write beside %s\n", out.c_str());
        return 1;
    }
    const bool written = fchmod(fd, 0644) == 0 &&
        write(fd, packed.data(), packed.size()) == static_cast<ssize_t>(packed.size());
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), out.c_str()) != 0) {
        unlink(temporary.c_str());
        std::fprintf(stderr, "szdd_pack: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
