/*
 * Writes an image as a PNG whose compressed data is made by several threads. EncodePng writes the
 * header, has PlanSlices cut the rows into slices, and compresses them in rounds of at most one
 * slice per hardware thread. After each round it writes the slices in row order, one IDAT chunk
 * each, and joins their checksums. The zlib header and trailer go into IDAT chunks of their own,
 * which works because a decoder reads consecutive IDAT chunks as one stream.
 */
#include "png_encode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Rows per slice: large enough that the restarted dictionary costs little, small enough that a
// round of slices in flight stays a few megabytes.
constexpr int64_t kSliceBytes = 1 << 20;
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Filled in two steps: PlanSlices sets the rows and the last flag, then CompressSlice sets the
// remaining fields. Each slice is touched by one thread at a time, so no lock is needed. ok stays
// false until compression has succeeded, and adler starts at 1 because that is the Adler-32 of no
// data.
struct Slice {
    int32_t firstRow = 0;
    int32_t rows = 0;
    bool last = false;
    std::vector<uint8_t> deflated;
    uLong adler = 1;  // of the filtered bytes
    uLong filteredBytes = 0;
    bool ok = false;
};

void PutBigEndian(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

bool WriteChunk(std::FILE* file, const char type[4], const uint8_t* data, uint32_t size)
{
    uint8_t head[8];
    PutBigEndian(head, size);
    std::memcpy(head + 4, type, 4);
    // The checksum covers the type and the data but not the length in front of them.
    uLong crc = crc32(0, head + 4, 4);
    // crc32 with a null pointer returns its initial value, so calling it for the empty IEND chunk
    // would lose the checksum of the type.
    if (size > 0)
        crc = crc32(crc, data, size);
    uint8_t tail[4];
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
        std::fwrite(tail, 1, 4, file) == 4;
}

// The Up filter: each byte less the byte above it (the first row takes 0 above).
void FilterUp(const uint8_t* row, const uint8_t* above, int64_t bytes, uint8_t* out)
{
    out[0] = kFilterUp;
    if (above == nullptr) {
        std::memcpy(out + 1, row, static_cast<size_t>(bytes));
        return;
    }
    for (int64_t i = 0; i < bytes; ++i)
        out[1 + i] = static_cast<uint8_t>(row[i] - above[i]);
}

// Raw deflate of one slice of filtered rows; every slice but the last ends with a sync flush.
void CompressSlice(const Image& image, Slice& slice)
{
    const int64_t rowBytes = image.RowBytes();
    z_stream z {};
    // Negative window bits ask for raw deflate with no zlib header or trailer, since EncodePng
    // writes those once for the whole image. A fresh stream also means that no slice refers back
    // to data of another.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    std::vector<uint8_t> filtered(static_cast<size_t>(rowBytes + 1));
    slice.deflated.resize(deflateBound(&z, static_cast<uLong>((rowBytes + 1) * slice.rows)) + 64);
    z.next_out = slice.deflated.data();
    z.avail_out = static_cast<uInt>(slice.deflated.size());
    bool ok = true;
    for (int32_t i = 0; i < slice.rows && ok; ++i) {
        // The row above comes from the unfiltered image, even when it belongs to the previous
        // slice, so slices can be compressed in any order.
        const int32_t y = slice.firstRow + i;
        FilterUp(image.Row(y), y > 0 ? image.Row(y - 1) : nullptr, rowBytes, filtered.data());
        slice.adler = adler32(slice.adler, filtered.data(), static_cast<uInt>(filtered.size()));
        slice.filteredBytes += static_cast<uLong>(filtered.size());
        z.next_in = filtered.data();
        z.avail_in = static_cast<uInt>(filtered.size());
        const bool lastRow = i + 1 == slice.rows;
        // A sync flush ends on a byte boundary without marking the final block, so the next slice
        // can follow directly. Only the last slice may finish the stream; a decoder would stop at
        // an earlier end mark.
        const int flush = !lastRow ? Z_NO_FLUSH : slice.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int code = deflate(&z, flush);
        ok = z.avail_in == 0 && (code == Z_OK || code == Z_STREAM_END) &&
            (flush != Z_FINISH || code == Z_STREAM_END);
    }
    slice.deflated.resize(slice.deflated.size() - z.avail_out);
    deflateEnd(&z);
    slice.ok = ok;
}

std::vector<Slice> PlanSlices(const Image& image)
{
    const int64_t rowBytes = image.RowBytes() + 1;
    // With a RowBytes() of 3000 a filtered row takes 3001 bytes and 1048576 / 3001 gives 349 rows,
    // so a height of 1000 is cut into 349, 349 and 302. The minimum of 1 keeps the loop moving
    // when a single row exceeds kSliceBytes.
    const int32_t rowsPerSlice = static_cast<int32_t>(std::max<int64_t>(1, kSliceBytes / rowBytes));
    std::vector<Slice> slices;
    for (int32_t y = 0; y < image.height; y += rowsPerSlice) {
        Slice s;
        s.firstRow = y;
        s.rows = std::min(rowsPerSlice, image.height - y);
        slices.push_back(std::move(s));
    }
    if (!slices.empty())
        slices.back().last = true;
    return slices;
}

void CompressRound(const Image& image, std::vector<Slice>& slices, size_t begin, size_t end)
{
    std::vector<std::thread> workers;
    // The calling thread takes the first slice itself, so a round of n slices starts n - 1
    // threads.
    for (size_t i = begin + 1; i < end; ++i)
        workers.emplace_back(CompressSlice, std::cref(image), std::ref(slices[i]));
    CompressSlice(image, slices[begin]);
    for (std::thread& t : workers)
        t.join();
}

bool WriteHeader(std::FILE* file, const Image& image)
{
    uint8_t ihdr[13];
    PutBigEndian(ihdr, static_cast<uint32_t>(image.width));
    PutBigEndian(ihdr + 4, static_cast<uint32_t>(image.height));
    ihdr[8] = 8;                          // bits per channel
    ihdr[9] = image.planes == 1 ? 0 : 2;  // grey or RGB
    ihdr[10] = 0;                         // deflate
    ihdr[11] = 0;                         // adaptive filtering, one filter type per row
    ihdr[12] = 0;                         // not interlaced
    return std::fwrite(kSignature, 1, 8, file) == 8 && WriteChunk(file, "IHDR", ihdr, sizeof ihdr);
}

}  // namespace

bool EncodePng(std::FILE* file, const Image& image, std::string& error)
{
    if ((image.planes != 1 && image.planes != 3) || image.width <= 0 || image.height <= 0) {
        error = "cannot write an image of " + std::to_string(image.width) + " by " +
            std::to_string(image.height) + " pixels and " + std::to_string(image.planes) + " planes as PNG";
        return false;
    }
    if (!WriteHeader(file, image)) {
        error = "write failed";
        return false;
    }
    std::vector<Slice> slices = PlanSlices(image);
    // hardware_concurrency may return 0 when the number is unknown; as the step of the loop below,
    // that would never advance.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 64);
    // The zlib header: deflate with a 32 KB window, fastest level, no dictionary.
    const uint8_t zlibHeader[2] = {0x78, 0x01};
    if (!WriteChunk(file, "IDAT", zlibHeader, 2)) {
        error = "write failed";
        return false;
    }
    uLong adler = 1;
    for (size_t begin = 0; begin < slices.size(); begin += threads) {
        const size_t end = std::min(slices.size(), begin + threads);
        CompressRound(image, slices, begin, end);
        for (size_t i = begin; i < end; ++i) {
            Slice& s = slices[i];
            if (!s.ok) {
                error = "compression failed";
                return false;
            }
            // Combining needs the length of the second part before compression, and the parts in
            // row order.
            adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.filteredBytes));
            if (!WriteChunk(file, "IDAT", s.deflated.data(), static_cast<uint32_t>(s.deflated.size()))) {
                error = "write failed";
                return false;
            }
            // The swap gives the memory back at once, where clear() would keep the capacity.
            std::vector<uint8_t>().swap(s.deflated);
        }
    }
    uint8_t trailer[4];
    PutBigEndian(trailer, static_cast<uint32_t>(adler));
    if (!WriteChunk(file, "IDAT", trailer, 4) || !WriteChunk(file, "IEND", nullptr, 0)) {
        error = "write failed";
        return false;
    }
    return true;
}
