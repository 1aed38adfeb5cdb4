/*
 * Decodes an 8-bit bitmap resource into three device bitmaps of different brightness and paints
 * them as a repeating grid. The constructor checks the resource's sizes first, then renders the
 * same rows through three colour tables, so that Tile only has to copy. A window property passes
 * the texture's address around without owning the texture: whoever publishes one must keep it
 * alive until the property is replaced or removed. GetTextureOffset supplies the offsets that Tile
 * expects.
 */
#include "ui/controls/dialog_texture.h"

#include "ui/controls/gdi_holders.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr int kColourCount = 256;
constexpr std::size_t kColourTableSize = kColourCount * 4;

std::uint32_t Read32(const BYTE* p)
{
    // Copying the bytes avoids a misaligned read, whatever address p has.
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t Read16(const BYTE* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The parts of a texture resource once its header has been checked against its size.
struct TextureBits {
    int width = 0, height = 0;
    const BYTE* header = nullptr;   // BITMAPINFOHEADER
    const BYTE* colours = nullptr;  // 256 entries of blue, green, red, reserved
    const BYTE* rows = nullptr;
};

bool CheckTexture(const BYTE* data, std::size_t size, TextureBits* out)
{
    if (!data || size < kInfoHeaderSize)
        return false;
    const std::uint32_t headerSize = Read32(data);
    const auto width = static_cast<std::int32_t>(Read32(data + 4));
    const auto height = static_cast<std::int32_t>(Read32(data + 8));
    const std::uint16_t planes = Read16(data + 12), bits = Read16(data + 14);
    const std::uint32_t compression = Read32(data + 16), coloursUsed = Read32(data + 32);
    if (headerSize < kInfoHeaderSize || headerSize > size || planes != 1 || bits != 8 ||
        compression != BI_RGB)
        return false;
    // At 8 bits per pixel 0 stands for the full 256 entries, so both accepted values give the same
    // table size.
    if (coloursUsed != 0 && coloursUsed != kColourCount)
        return false;
    // The upper limit lets both sizes fit the 16-bit members of DIBTex. A negative height, which
    // marks a top-down bitmap, is refused as well.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return false;
    // Bitmap rows are padded to a multiple of 4 bytes: width 5 gives (5 + 3) & ~3 = 8, while width
    // 8 stays 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t {3};
    const std::size_t needed = headerSize + kColourTableSize + stride * static_cast<std::size_t>(height);
    if (needed > size)
        return false;
    *out = TextureBits {width, height, data, data + headerSize, data + headerSize + kColourTableSize};
    return true;
}

// A BITMAPINFO with the resource's header and a colour table changed by `channel`.
std::vector<BYTE> VariantInfo(const TextureBits& t, std::uint8_t (*channel)(std::uint8_t))
{
    std::vector<BYTE> info(kInfoHeaderSize + kColourTableSize + 4, 0);
    std::memcpy(info.data(), t.header, kInfoHeaderSize);
    const std::uint32_t size = kInfoHeaderSize, used = kColourCount;
    std::memcpy(info.data(), &size, 4);  // the table follows this header, however long the resource's
    // The resource may hold 0 here; the copy states its 256 entries outright.
    std::memcpy(info.data() + 32, &used, 4);
    BYTE* table = info.data() + kInfoHeaderSize;
    for (int i = 0; i < kColourCount; ++i) {
        // Only blue, green and red pass through channel; the reserved fourth byte is copied as it
        // is.
        for (int c = 0; c < 3; ++c)
            table[i * 4 + c] = channel(t.colours[i * 4 + c]);
        table[i * 4 + 3] = t.colours[i * 4 + 3];
    }
    return info;
}

std::uint8_t Same(std::uint8_t c)
{
    return c;
}
std::uint8_t Bright(std::uint8_t c)
{
    // A channel of 100 becomes 100 + 40 + 50 = 190; from 144 up (144 + 40 + 72 = 256) the result
    // stays at 255.
    return BrightChannel(c);
}
std::uint8_t Dark(std::uint8_t c)
{
    return DarkChannel(c);
}

// Entries 0 to 254 from the normal colours, entry 255 black.
HPALETTE MakePalette(const TextureBits& t)
{
    std::vector<BYTE> block(sizeof(LOGPALETTE) + (kColourCount - 1) * sizeof(PALETTEENTRY), 0);
    auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = kColourCount;
    for (int i = 0; i < kColourCount - 1; ++i) {
        // The colour table stores blue first and the palette entry red first, hence the offsets 2,
        // 1, 0.
        pal->palPalEntry[i].peRed = t.colours[i * 4 + 2];
        pal->palPalEntry[i].peGreen = t.colours[i * 4 + 1];
        pal->palPalEntry[i].peBlue = t.colours[i * 4];
        pal->palPalEntry[i].peFlags = 0;
    }
    pal->palPalEntry[kColourCount - 1] = PALETTEENTRY {0, 0, 0, 0};
    return CreatePalette(pal);
}

// Rounds toward minus infinity, so that a grid offset left of or above the origin still starts
// with the tile that covers the first pixel.
int FloorDiv(int a, int b)
{
    // Division truncates toward zero, so -1 / 32 gives 0 with a remainder and is lowered to -1;
    // -32 / 32 has no remainder and stays -1.
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

DIBTex::DIBTex(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = name ? FindResource(instance, name, RT_BITMAP) : 0;
    HGLOBAL data = found ? LoadResource(instance, found) : 0;
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    TextureBits t;
    if (bytes && CheckTexture(bytes, SizeofResource(instance, found), &t)) {
        width = static_cast<std::int16_t>(t.width);
        height = static_cast<std::int16_t>(t.height);
        // The order must match TextureVariant, because the loop index below becomes the index into
        // bitmaps.
        const std::vector<BYTE> infos[3] = {VariantInfo(t, Dark), VariantInfo(t, Same),
                                            VariantInfo(t, Bright)};
        palette = MakePalette(t);
        HDC screen = GetDC(0);
        {
            // The inner scope deletes the memory DC before the screen DC is released.
            MemoryDC memory(screen);
            if (memory) {
                HPALETTE previous = palette ? SelectPalette(memory, palette, FALSE) : 0;
                if (palette)
                    RealizePalette(memory);
                for (int v = 0; v < 3; ++v) {
                    // Made compatible with the screen, since a new memory DC holds a monochrome
                    // bitmap and would yield monochrome copies. A failure leaves this slot 0, and
                    // Tile draws nothing for that variant.
                    bitmaps[v] = CreateCompatibleBitmap(screen, width, height);
                    if (!bitmaps[v])
                        continue;
                    // Ends with each pass, so the bitmap is out of the DC before the next one is
                    // selected or Tile uses it elsewhere.
                    Selection selected(memory, bitmaps[v]);
                    StretchDIBits(memory, 0, 0, width, height, 0, 0, width, height, t.rows,
                                  reinterpret_cast<const BITMAPINFO*>(infos[v].data()), DIB_RGB_COLORS,
                                  SRCCOPY);
                }
                // The palette must leave the DC here, because the destructor later deletes it and
                // a selected palette cannot be deleted.
                if (previous)
                    SelectPalette(memory, previous, FALSE);
            }
        }
        if (screen)
            ReleaseDC(0, screen);
    }
    if (bytes)
        UnlockResource(data);
    if (data)
        FreeResource(data);
}

DIBTex::~DIBTex()
{
    for (HBITMAP& b : bitmaps)
        if (b)
            DeleteObject(b);
    if (palette)
        DeleteObject(palette);
}

BOOL DIBTex::Tile(HDC dc, int offX, int offY, const RECT& rect, TextureVariant variant, DWORD rop) const
{
    const int v = static_cast<int>(variant);
    if (width <= 0 || height <= 0 || v < 0 || v > 2)
        return FALSE;
    // The first index rounds down and the end index rounds up. With width 64, offX 10 and rect
    // from 0 to 100, i runs from 0 to below FloorDiv(173, 64) = 2, so tiles start at x = -10 and
    // 54 and reach 118.
    const int i0 = FloorDiv(rect.left + offX, width), i1 = FloorDiv(rect.right + offX + width - 1, width);
    const int j0 = FloorDiv(rect.top + offY, height), j1 = FloorDiv(rect.bottom + offY + height - 1, height);
    MemoryDC memory(dc);
    if (!memory || !bitmaps[v])
        return TRUE;
    Selection selected(memory, bitmaps[v]);
    for (int i = i0; i < i1; ++i)
        for (int j = j0; j < j1; ++j)
            BitBlt(dc, i * width - offX, j * height - offY, width, height, memory, 0, 0, rop);
    return TRUE;
}

DIBTex* GetDialogTexture(HWND window)
{
    if (!IsWindow(window))
        return nullptr;
    HGLOBAL block = static_cast<HGLOBAL>(GetProp(window, kTexturePointerProperty));
    if (!block)
        return nullptr;
    void* p = GlobalLock(block);
    if (!p)
        return nullptr;
    DIBTex* texture = nullptr;
    // A block too small to hold a pointer is not read, and the answer stays null.
    if (GlobalSize(block) >= sizeof texture)
        std::memcpy(&texture, p, sizeof texture);
    GlobalUnlock(block);
    return texture;
}

BOOL SetDialogTexture(HWND window, DIBTex* texture)
{
    if (!IsWindow(window))
        return FALSE;
    HGLOBAL old = static_cast<HGLOBAL>(GetProp(window, kTexturePointerProperty));
    auto freeOld = [&] {
        // The trial lock tests that the handle still names a block before it is freed. Only the
        // block goes; the texture it points to is left alone.
        if (old && GlobalLock(old)) {
            GlobalUnlock(old);
            GlobalFree(old);
        }
    };
    if (!texture) {
        RemoveProp(window, kTexturePointerProperty);
        freeOld();
        return TRUE;
    }
    // The block holds the texture's address (a pointer, so it is pointer-sized).
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof texture);
    void* p = block ? GlobalLock(block) : nullptr;
    // Setting a property under an existing name replaces its handle, so after success the window
    // no longer refers to the old block.
    if (!p || !SetProp(window, kTexturePointerProperty, block)) {
        if (p)
            GlobalUnlock(block);
        if (block)
            GlobalFree(block);
        RemoveProp(window, kTexturePointerProperty);
        freeOld();
        return FALSE;
    }
    // Until this copy the published block is zeroed, so a reader would get a null texture and not
    // a stray address.
    std::memcpy(p, &texture, sizeof texture);
    GlobalUnlock(block);
    freeOld();
    return TRUE;
}

void GetTextureOffset(HWND window, POINT* offset)
{
    if (!offset)
        return;
    POINT origin {0, 0};
    ClientToScreen(window, &origin);
    HWND parent = GetParent(window);
    RECT frame {};
    // With the client origin at screen (120, 90) and the parent's window corner at (100, 50), the
    // offset is (20, 40).
    GetWindowRect(parent ? parent : window, &frame);
    offset->x = static_cast<std::int16_t>(origin.x - frame.left);
    offset->y = static_cast<std::int16_t>(origin.y - frame.top);
}
