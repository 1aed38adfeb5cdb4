/*
 * Checks the header of a compressed file and produces such files from memory. Pack writes the
 * header in the layout ReadHeader expects, then has Packer append the data as groups of up to
 * eight items behind a control byte. Packer looks for an earlier match at each position and then
 * records that position, so a search only sees data that comes before it.
 */
#include "lzexpand/szdd.h"

#include <cstring>

namespace zt::lz {

HeaderStatus ReadHeader(const std::uint8_t* bytes, std::size_t size, Header* header)
{
    // The first four bytes alone decide whether this is a compressed file; a mismatch or a short
    // header after them counts as damage.
    if (size < 4 || std::memcmp(bytes, kMagic, 4) != 0)
        return HeaderStatus::notCompressed;
    if (size < kHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return HeaderStatus::damaged;
    header->mode = bytes[8];
    header->missingChar = bytes[9];
    header->length = static_cast<std::uint32_t>(bytes[10]) | (static_cast<std::uint32_t>(bytes[11]) << 8) |
        (static_cast<std::uint32_t>(bytes[12]) << 16) | (static_cast<std::uint32_t>(bytes[13]) << 24);
    return header->mode == kModeLzss ? HeaderStatus::ok : HeaderStatus::unknownMode;
}

namespace {

// Greedy LZSS with hash chains over the last 4095 bytes: a match never reaches back past what
// the expander's window still holds, nor into the spaces it starts with.
class Packer {
public:
    Packer(const std::uint8_t* data, std::size_t size)
        : data_(data), size_(size), head_(kHashSize, kNone), chain_(size, kNone)
    {
    }

    void Run(std::vector<std::uint8_t>& out)
    {
        std::size_t pos = 0;
        while (pos < size_) {
            // Kept as an index because push_back may move the vector's storage.
            const std::size_t controlAt = out.size();
            out.push_back(0);
            for (int bit = 0; bit < 8 && pos < size_; ++bit) {
                std::size_t from = 0;
                const std::size_t length = LongestMatch(pos, &from);
                if (length < kMinMatch) {
                    // A set bit marks a literal byte, a clear bit a two-byte match.
                    out[controlAt] |= static_cast<std::uint8_t>(1 << bit);
                    out.push_back(data_[pos]);
                    Insert(pos++);
                    continue;
                }
                const std::size_t slot = (kWindowStart + from) & (kWindowSize - 1);
                out.push_back(static_cast<std::uint8_t>(slot & 0xFF));
                // The low nibble holds the length above kMinMatch, the high nibble bits 8 to 11 of
                // the slot. Slot 0xABC gives 0xBC, then 0xA0 plus the length part.
                out.push_back(static_cast<std::uint8_t>(((slot >> 4) & 0xF0) | (length - kMinMatch)));
                // Positions inside the match are recorded too, so later matches can start there.
                for (std::size_t i = 0; i < length; ++i)
                    Insert(pos++);
            }
        }
    }

private:
    static constexpr std::size_t kHashSize = 1 << 14;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kMaxDistance = kWindowSize - 1;
    static constexpr int kMaxChain = 256;

    // Reads three bytes, so callers first check that kMinMatch bytes remain. Collisions are
    // harmless, as LongestMatch compares the real bytes.
    std::size_t Hash(std::size_t pos) const
    {
        return ((data_[pos] << 8) ^ (data_[pos + 1] << 4) ^ data_[pos + 2]) & (kHashSize - 1);
    }
    void Insert(std::size_t pos)
    {
        if (pos + kMinMatch > size_)
            return;
        const std::size_t h = Hash(pos);
        chain_[pos] = head_[h];
        head_[h] = pos;
    }
    std::size_t LongestMatch(std::size_t pos, std::size_t* from) const
    {
        if (pos + kMinMatch > size_)
            return 0;
        const std::size_t limit = size_ - pos < kMaxMatch ? size_ - pos : kMaxMatch;
        std::size_t best = 0;
        int steps = 0;
        // Chains run from newest to oldest, so the first candidate that is too far ends the
        // search.
        for (std::size_t c = head_[Hash(pos)]; c != kNone && pos - c <= kMaxDistance && steps < kMaxChain;
             c = chain_[c], ++steps) {
            std::size_t n = 0;
            // The match may run past pos into the bytes it will itself produce, which lets a run
            // of one byte be coded at distance 1.
            while (n < limit && data_[c + n] == data_[pos + n])
                ++n;
            if (n > best) {
                best = n;
                *from = c;
                if (n == limit)
                    break;
            }
        }
        return best;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::vector<std::size_t> head_;
    std::vector<std::size_t> chain_;
};

}  // namespace

// Empty input gives just the header, with no control byte.
std::vector<std::uint8_t> Pack(const std::uint8_t* data, std::size_t size, std::uint8_t missingChar)
{
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    out.push_back(kModeLzss);
    out.push_back(missingChar);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(size) >> shift) & 0xFF));
    Packer(data, size).Run(out);
    return out;
}

}  // namespace zt::lz
