/*
 * Draws one frame of a horizontal strip of equally wide pictures, leaving out the key colour. Load
 * picks the method: a mask with AND and OR copies, or a transparent copy by the display driver
 * when no mask is named and the screen supports it. Afterwards info.bmWidth is the width of one
 * frame, while image and mask still hold the whole strip. Move composes off screen around Draw and
 * maintains the save-under that Hide restores or drops.
 */
#include "ui/controls/sprite.h"

#include "ui/controls/gdi_holders.h"

#include <algorithm>
#include <cstdlib>

Sprite::~Sprite()
{
    for (HBITMAP* bitmap : {&image, &mask, &saveUnder}) {
        if (*bitmap)
            DeleteObject(*bitmap);
        *bitmap = 0;
    }
}

namespace {
bool ScreenDrawsTransparentCopies()
{
    HDC screen = GetDC(0);
    // Without a screen DC the answer is no, which leads Load to the mask method.
    if (!screen)
        return false;
    bool yes = (GetDeviceCaps(screen, CAPS1) & C1_TRANSPARENT) != 0;
    ReleaseDC(0, screen);
    return yes;
}

// A monochrome mask of the image, 1 where it has the key colour; those image pixels become
// black so that the frame can be ORed over a destination the mask has cleared.
HBITMAP MakeMask(HBITMAP image, const BITMAP& info, COLORREF key)
{
    // Made for the whole strip, so that one source x finds a frame in both bitmaps.
    HBITMAP mask = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
    MemoryDC imageDc(0), maskDc(0);
    if (!mask || !imageDc || !maskDc)
        return mask;
    Selection imageSel(imageDc, image), maskSel(maskDc, mask);
    // Source pixels equal to the background colour become 1 in a monochrome copy, all others 0.
    COLORREF oldBk = SetBkColor(imageDc, key);
    BitBlt(maskDc, 0, 0, info.bmWidth, info.bmHeight, imageDc, 0, 0, SRCCOPY);
    SetBkColor(imageDc, RGB(0, 0, 0));
    COLORREF oldText = SetTextColor(imageDc, RGB(255, 255, 255));
    // Mask 1 (white) becomes the image DC's background (black) and so clears the key pixels.
    BitBlt(imageDc, 0, 0, info.bmWidth, info.bmHeight, maskDc, 0, 0, SRCAND);
    SetTextColor(imageDc, oldText);
    SetBkColor(imageDc, oldBk);
    return mask;
}
}  // namespace

BOOL Sprite::Load(HINSTANCE instance, LPCSTR imageName, LPCSTR maskName, COLORREF key, int frameCount,
                  BitmapLoader loader)
{
    BitmapLoader load = loader ? loader : LoadBitmap;
    // Drops the save-under of an earlier picture; the null DC is not used, since nothing is
    // restored.
    Hide(0, FALSE);
    for (HBITMAP* bitmap : {&image, &mask}) {
        if (*bitmap)
            DeleteObject(*bitmap);
        *bitmap = 0;
    }
    driverTransparent = 0;
    image = load(instance, imageName);
    info = BITMAP {};
    if (image)
        GetObject(image, sizeof info, &info);
    // A named mask is used as loaded: the key is ignored and the picture is not altered, so it
    // must already be black where the mask is 1.
    if (maskName) {
        mask = load(instance, maskName);
    } else if (ScreenDrawsTransparentCopies()) {
        driverTransparent = 1;
        keyColour = key;
    } else {
        driverTransparent = 0;
        if (image)
            mask = MakeMask(image, info, key);
    }
    // Has to follow MakeMask, which needs the full width. A strip of 96 with 4 frames gives 24; a
    // frame count of 0 or below gives 0, and nothing is drawn.
    info.bmWidth = frameCount > 0 ? info.bmWidth / frameCount : 0;
    if (info.bmWidth == 0)
        info.bmHeight = 0;
    saveUnder = 0;
    lastX = 0;
    lastY = 0;
    return TRUE;
}

BOOL Sprite::Draw(HDC dc, int x, int y, int frame)
{
    if (!image || info.bmWidth <= 0)
        return TRUE;
    MemoryDC source(dc);
    if (!source)
        return TRUE;
    // Frames count from 0: frame 2 at width 24 starts at 48.
    const int sx = frame * info.bmWidth, w = info.bmWidth, h = info.bmHeight;
    if (driverTransparent) {
        Selection sel(source, image);
        // In this mode the driver skips source pixels that match the destination's background
        // colour. Mode and colour are put back because the DC belongs to the caller.
        int oldMode = SetBkMode(dc, NEWTRANSPARENT);
        COLORREF oldBk = SetBkColor(dc, keyColour);
        BitBlt(dc, x, y, w, h, source, sx, 0, SRCCOPY);
        SetBkColor(dc, oldBk);
        SetBkMode(dc, oldMode);
        return TRUE;
    }
    if (mask) {
        Selection sel(source, mask);
        // Clears the frame's shape to black and keeps the surroundings, given the DC's default
        // black text and white background.
        BitBlt(dc, x, y, w, h, source, sx, 0, SRCAND);
    }
    Selection sel(source, image);
    // Without a mask the frame is copied as an opaque rectangle.
    BitBlt(dc, x, y, w, h, source, sx, 0, mask ? SRCPAINT : SRCCOPY);
    return TRUE;
}

BOOL Sprite::Move(HDC dc, int x, int y, int frame)
{
    MemoryDC work(dc);
    if (!work)
        return FALSE;
    const int w = info.bmWidth, h = info.bmHeight;
    if (w <= 0 || h <= 0 || !image)
        return TRUE;
    // The block spans the old and new places: from lastX = 10 to x = 14 with w = 24 it starts at
    // 10 and is 28 wide.
    int left = x, top = y, width = w, height = h;
    if (saveUnder) {
        left = std::min<int>(x, lastX);
        top = std::min<int>(y, lastY);
        width = std::abs(lastX - x) + w;
        height = std::abs(lastY - y) + h;
    }
    // The image selected first, so that the work bitmap is made in the image's format.
    Selection imageSel(work, image);
    OwnedObject workBitmap(CreateCompatibleBitmap(work, width, height));
    if (!workBitmap)
        return FALSE;
    Selection workSel(work, workBitmap);
    BitBlt(work, 0, 0, width, height, dc, left, top, SRCCOPY);
    {
        MemoryDC saved(static_cast<HDC>(work));
        if (!saved)
            return FALSE;
        if (saveUnder) {
            Selection s(saved, saveUnder);
            // Restoring first keeps the old frame out of the background saved below when the two
            // places overlap.
            BitBlt(work, lastX - left, lastY - top, w, h, saved, 0, 0, SRCCOPY);
        } else {
            saveUnder = CreateCompatibleBitmap(work, w, h);
            // Gives up before dc has been written to, so the screen stays as it was.
            if (!saveUnder)
                return FALSE;
        }
        Selection s(saved, saveUnder);
        BitBlt(saved, 0, 0, w, h, work, x - left, y - top, SRCCOPY);
        lastX = static_cast<std::int16_t>(x);
        lastY = static_cast<std::int16_t>(y);
    }
    Draw(work, x - left, y - top, frame);
    // The only write to dc, so neither the erased old place nor a half-drawn frame is ever
    // visible.
    BitBlt(dc, left, top, width, height, work, 0, 0, SRCCOPY);
    return TRUE;
}

BOOL Sprite::Hide(HDC dc, BOOL restore)
{
    if (saveUnder) {
        if (restore) {
            MemoryDC saved(dc);
            if (saved) {
                Selection s(saved, saveUnder);
                BitBlt(dc, lastX, lastY, info.bmWidth, info.bmHeight, saved, 0, 0, SRCCOPY);
            }
        }
        // The selection above has ended by now; GDI does not delete a bitmap that is still
        // selected into a DC.
        DeleteObject(saveUnder);
        saveUnder = 0;
    }
    return TRUE;
}
