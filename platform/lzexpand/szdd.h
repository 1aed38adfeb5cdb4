// The SZDD container: a 14-byte header and LZSS data. Shared by the expander and the packer so
// that the two cannot disagree on the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt::lz {

inline constexpr std::uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
inline constexpr std::size_t kHeaderSize = 14;
inline constexpr std::uint8_t kModeLzss = 'A';
inline constexpr std::size_t kWindowSize = 4096;
inline constexpr std::size_t kWindowStart = kWindowSize - 16;  // where the first byte goes
inline constexpr std::uint8_t kWindowFill = ' ';               // what the window holds at start
inline constexpr std::size_t kMinMatch = 3;
inline constexpr std::size_t kMaxMatch = 18;

struct Header {
    std::uint8_t mode = 0;
    std::uint8_t missingChar = 0;  // the last character of the name, replaced by "_" in the file's name
    std::uint32_t length = 0;      // of the expanded data
};

enum class HeaderStatus { ok, notCompressed, damaged, unknownMode };
// Reads the header from the first bytes of a file (fewer than kHeaderSize when it is shorter).
// notCompressed: the bytes do not begin with "SZDD", so the file is an ordinary one.
HeaderStatus ReadHeader(const std::uint8_t* bytes, std::size_t size, Header* header);

enum class ExpandStatus { ok, truncated, sinkFailed };
// Expands LZSS data to exactly `length` bytes. The source answers the next byte or -1 at its
// end (truncated); the sink takes a block of output and answers false to stop (sinkFailed).
template <typename Source, typename Sink>
ExpandStatus ExpandLzss(std::uint32_t length, Source&& next, Sink&& put);

// Packs `data` as an SZDD file (header and LZSS data).
std::vector<std::uint8_t> Pack(const std::uint8_t* data, std::size_t size, std::uint8_t missingChar);

template <typename Source, typename Sink>
ExpandStatus ExpandLzss(std::uint32_t length, Source&& next, Sink&& put)
{
    std::uint8_t window[kWindowSize];
    for (std::uint8_t& b : window)
        b = kWindowFill;
    std::size_t at = kWindowStart;
    std::uint8_t out[4096];
    std::size_t pending = 0;
    std::uint32_t written = 0;
    auto emit = [&](std::uint8_t b) {
        window[at] = b;
        at = (at + 1) & (kWindowSize - 1);
        out[pending++] = b;
        ++written;
        if (pending == sizeof out) {
            pending = 0;
            return put(out, sizeof out);
        }
        return true;
    };
    while (written < length) {
        const int control = next();
        if (control < 0)
            return ExpandStatus::truncated;
        for (int bit = 0; bit < 8 && written < length; ++bit) {
            if (control & (1 << bit)) {
                const int literal = next();
                if (literal < 0)
                    return ExpandStatus::truncated;
                if (!emit(static_cast<std::uint8_t>(literal)))
                    return ExpandStatus::sinkFailed;
                continue;
            }
            const int lo = next();
            const int hi = lo < 0 ? -1 : next();
            if (hi < 0)
                return ExpandStatus::truncated;
            std::size_t from = static_cast<std::size_t>(lo) | (static_cast<std::size_t>(hi & 0xF0) << 4);
            const std::size_t count = static_cast<std::size_t>(hi & 0x0F) + kMinMatch;
            for (std::size_t i = 0; i < count && written < length; ++i) {
                if (!emit(window[from]))
                    return ExpandStatus::sinkFailed;
                from = (from + 1) & (kWindowSize - 1);
            }
        }
    }
    if (pending > 0 && !put(out, pending))
        return ExpandStatus::sinkFailed;
    return ExpandStatus::ok;
}

}  // namespace zt::lz
