// The standard 32-bit .res image: a sequence of DWORD-aligned entries, each a header (data
// size, header size, type, name, version fields) followed by the data.
#include "kernel_internal.h"
#include "module_table.h"

#include <cstring>

namespace zt::kernel {

namespace {

struct Reader {
    const std::vector<std::uint8_t>& bytes;
    bool word(std::size_t at, std::uint16_t* out) const
    {
        if (at > bytes.size() || bytes.size() - at < 2)
            return false;
        *out = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        return true;
    }
    bool dword(std::size_t at, std::uint32_t* out) const
    {
        std::uint16_t lo, hi;
        if (!word(at, &lo) || !word(at + 2, &hi))
            return false;
        *out = lo | (static_cast<std::uint32_t>(hi) << 16);
        return true;
    }
    // A type or name field at `at`; `end` bounds the header. Advances `at` past the field.
    bool id(std::size_t* at, std::size_t end, ResourceId* out) const
    {
        std::uint16_t w;
        if (*at + 2 > end || !word(*at, &w))
            return false;
        if (w == 0xFFFF) {
            if (*at + 4 > end || !word(*at + 2, &w))
                return false;
            out->isNumber = true;
            out->number = w;
            *at += 4;
            return true;
        }
        out->isNumber = false;
        out->name.clear();
        for (;;) {
            if (*at + 2 > end || !word(*at, &w))
                return false;
            *at += 2;
            if (w == 0)
                break;
            out->name.push_back(FoldUpper(Utf16UnitTo1252(w)));
        }
        return true;
    }
};

constexpr std::size_t align4(std::size_t n)
{
    return (n + 3) & ~std::size_t {3};
}

}  // namespace

bool ParseResourceImage(const std::vector<std::uint8_t>& image, std::vector<ResourceEntry>* entries)
{
    Reader r {image};
    std::size_t at = 0;
    while (at + 8 <= image.size()) {
        std::uint32_t dataSize = 0, headerSize = 0;
        r.dword(at, &dataSize);
        r.dword(at + 4, &headerSize);
        if (headerSize < 16 || headerSize > image.size() - at)
            return false;
        const std::size_t headerEnd = at + headerSize;
        std::size_t field = at + 8;
        ResourceEntry e;
        if (!r.id(&field, headerEnd, &e.type) || !r.id(&field, headerEnd, &e.name))
            return false;
        field = align4(field);
        std::uint16_t language = 0;
        if (field + 8 <= headerEnd)
            r.word(field + 6, &language);
        e.language = language;
        if (dataSize > image.size() - headerEnd)
            return false;
        e.offset = headerEnd;
        e.size = dataSize;
        // The image begins with an empty entry of type 0 that only marks the format.
        if (!(e.type.isNumber && e.type.number == 0 && dataSize == 0))
            entries->push_back(std::move(e));
        at = align4(headerEnd + dataSize);
    }
    return true;
}

}  // namespace zt::kernel
