/*
 * Builds a bitmap, cursor or icon file wholly in memory and then writes it in one go. Bytes
 * collects the fields, AppendDib adds the picture, and for cursors and icons AppendMask must
 * follow it directly, since the mask rows belong to the same DIB. The writers finish the DIB
 * before the file header because that header holds its size. A wrong picture size or a failed
 * write throws std::runtime_error.
 */
#include "resource_files.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace art {

namespace {

// Fields are stored low byte first whatever the machine's own order: U32(0x01020304) appends 04 03
// 02 01.
struct Bytes {
    std::string data;
    void U8(unsigned v) { data.push_back(char(v & 255)); }
    void U16(unsigned v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
};

void Save(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    // The stream does not throw by itself; a failed open also leaves it in a failed state, so one
    // test covers both.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Bytes per row, rounded up to whole 32-bit words as a DIB requires: 33 pixels of 1 bit need 2
// words, so 8.
int Stride(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// The header, colour table and rows of a DIB; `heightInHeader` is doubled for cursors and icons.
void AppendDib(Bytes& b, const Indexed& p, int heightInHeader, std::uint32_t extraImageBytes)
{
    const int stride = Stride(p.width, p.bitsPerPixel);
    const std::uint32_t imageBytes = std::uint32_t(stride) * p.height + extraImageBytes;
    b.U32(40);
    b.U32(std::uint32_t(p.width));
    b.U32(std::uint32_t(heightInHeader));
    b.U16(1);
    b.U16(unsigned(p.bitsPerPixel));
    b.U32(0);  // BI_RGB
    b.U32(imageBytes);
    b.U32(0);
    b.U32(0);
    b.U32(std::uint32_t(p.palette.size()));
    b.U32(0);
    for (const Rgb8& c : p.palette) {
        b.U8(c.b);
        b.U8(c.g);
        b.U8(c.r);
        b.U8(0);
    }
    for (int row = p.height - 1; row >= 0; --row) {
        std::string line(std::size_t(stride), '\0');
        for (int x = 0; x < p.width; ++x) {
            // Smaller pixels are packed from the high bits down: at 4 bits, indices 3 and 10
            // become 0x3A. An index above 15 would spill into its neighbour there.
            unsigned v = p.index[std::size_t(row) * p.width + x];
            if (p.bitsPerPixel == 8)
                line[x] = char(v);
            else if (p.bitsPerPixel == 4)
                line[x / 2] = char(line[x / 2] | (x & 1 ? v : v << 4));
            else
                line[x / 8] = char(line[x / 8] | ((v & 1) << (7 - (x & 7))));
        }
        b.data += line;
    }
}

// The AND mask of a cursor or icon: 1 where transparent.
void AppendMask(Bytes& b, const Image& picture)
{
    const int stride = Stride(picture.width, 1);
    for (int row = picture.height - 1; row >= 0; --row) {
        std::string line(std::size_t(stride), '\0');
        for (int x = 0; x < picture.width; ++x)
            if (picture.alpha[picture.At(x, row)] < 0.5)
                line[x / 8] = char(line[x / 8] | (1 << (7 - (x & 7))));
        b.data += line;
    }
}

void CheckSize(const Image& picture)
{
    // The callers write 32 and the doubled height 64 as constants, so another size would
    // contradict the headers.
    if (picture.width != 32 || picture.height != 32)
        throw std::runtime_error("cursors and icons are 32 by 32");
}

}  // namespace

void WriteBitmapFile(const std::string& path, const Indexed& picture)
{
    Bytes dib;
    AppendDib(dib, picture, picture.height, 0);
    // The pixels start after both headers and the colour table: 118 with 16 colours, 1078 with
    // 256.
    const std::uint32_t offBits = 14 + 40 + std::uint32_t(picture.palette.size()) * 4;
    Bytes file;
    file.U8('B');
    file.U8('M');
    file.U32(14 + std::uint32_t(dib.data.size()));
    file.U16(0);
    file.U16(0);
    file.U32(offBits);
    Save(path, file.data + dib.data);
}

void WriteCursorFile(const std::string& path, const Image& picture, int hotX, int hotY)
{
    CheckSize(picture);
    Indexed mono;
    mono.width = mono.height = 32;
    mono.bitsPerPixel = 1;
    mono.palette = {Rgb8 {0, 0, 0}, Rgb8 {255, 255, 255}};
    mono.index.resize(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Rgb c = picture.Straight(x, y);
            // The threshold matches AppendMask, so a masked-out pixel is always black here; white
            // under a set mask bit would invert the screen.
            bool white = picture.alpha[picture.At(x, y)] >= 0.5 && c.r + c.g + c.b > 3 * 127.5;
            mono.index[std::size_t(y) * 32 + x] = white ? 1 : 0;
        }
    Bytes dib;
    // The mask adds 4 bytes for each of 32 rows, 128 in all.
    AppendDib(dib, mono, 64, std::uint32_t(Stride(32, 1)) * 32);
    AppendMask(dib, picture);
    Bytes file;
    file.U16(0);
    file.U16(2);  // cursor
    file.U16(1);
    file.U8(32);
    file.U8(32);
    file.U8(0);
    file.U8(0);
    // A cursor's directory entry holds the hot spot where an icon's has planes and bit depth.
    file.U16(unsigned(hotX));
    file.U16(unsigned(hotY));
    file.U32(std::uint32_t(dib.data.size()));
    file.U32(6 + 16);
    Save(path, file.data + dib.data);
}

void WriteIconFile(const std::string& path, const Image& picture)
{
    CheckSize(picture);
    PaletteRules rules;
    rules.bitsPerPixel = 4;
    rules.key = Rgb8 {0, 0, 0};  // transparent pixels: black in the colour image, 1 in the mask
    Indexed colour = Quantize(picture, rules);
    Bytes dib;
    AppendDib(dib, colour, 64, std::uint32_t(Stride(32, 1)) * 32);
    AppendMask(dib, picture);
    Bytes file;
    file.U16(0);
    file.U16(1);  // icon
    file.U16(1);
    file.U8(32);
    file.U8(32);
    file.U8(16);
    file.U8(0);
    file.U16(1);  // planes
    file.U16(4);  // bits per pixel
    file.U32(std::uint32_t(dib.data.size()));
    file.U32(6 + 16);
    Save(path, file.data + dib.data);
}

}  // namespace art
