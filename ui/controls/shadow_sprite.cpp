/*
 * Draws a key-coloured picture and its offset shadow with raster operations on a one-bit mask.
 * Load splits the resource into a picture whose key pixels are black and a mask of its shape, and
 * Draw uses both to cut silhouettes and fill them. Move wraps Draw in an off-screen composition
 * and keeps the background under the picture in saveUnder, with its place in lastX and lastY; Hide
 * gives that background back. Load has to come first, as the sizes in bitmapInfo steer the rest.
 */
#include "ui/controls/shadow_sprite.h"

#include "ui/controls/gdi_holders.h"

#include <algorithm>
#include <cstdlib>

ShadowSprite::~ShadowSprite()
{
    for (HBITMAP* bitmap : {&image, &mask, &saveUnder})
        if (*bitmap)
            DeleteObject(*bitmap);
}

BOOL ShadowSprite::Load(HINSTANCE instance, LPCSTR name, COLORREF key, int offset, BitmapLoader loader)
{
    // A reload starts from nothing: the old save-under belongs to the former picture's size and
    // place.
    for (HBITMAP* bitmap : {&image, &mask, &saveUnder}) {
        if (*bitmap)
            DeleteObject(*bitmap);
        *bitmap = 0;
    }
    // Zeroed first, so a picture that fails to load has size 0 by 0 and Draw skips it.
    bitmapInfo = BITMAP {};
    image = loader ? loader(instance, name) : LoadBitmap(instance, name);
    if (image)
        GetObject(image, sizeof bitmapInfo, &bitmapInfo);
    shadowOffset = static_cast<std::int16_t>(offset);
    lastX = lastY = 0;
    const int w = bitmapInfo.bmWidth, h = bitmapInfo.bmHeight;
    if (!image || w <= 0 || h <= 0)
        return TRUE;

    HDC screen = GetDC(0);
    {
        // The inner scope ends both memory DCs before the screen DC is released.
        MemoryDC a(screen), b(screen);
        if (a && b) {
            Selection imageSel(a, image);
            mask = CreateCompatibleBitmap(b, w, h);  // a fresh memory DC holds a monochrome bitmap
            if (mask) {
                Selection maskSel(b, mask);
                // In a copy from colour to monochrome, GDI sets a bit to 1 where the source equals
                // the source DC's background colour.
                COLORREF oldBk = SetBkColor(a, key);
                BitBlt(b, 0, 0, w, h, a, 0, 0, SRCCOPY);  // key colour -> 1, all else -> 0
                // Going back from monochrome to colour, 1 takes the background colour and 0 the
                // text colour. White for 0 leaves the visible pixels unchanged under the AND.
                SetBkColor(a, RGB(0, 0, 0));
                COLORREF oldText = SetTextColor(a, RGB(255, 255, 255));
                BitBlt(a, 0, 0, w, h, b, 0, 0, SRCAND);  // mask 1 -> black: the key pixels go black
                SetTextColor(a, oldText);
                SetBkColor(a, oldBk);
            }
        }
    }
    if (screen)
        ReleaseDC(0, screen);
    return TRUE;
}

BOOL ShadowSprite::SetTexture(TextureGetter getter, HWND owner, POINT offset)
{
    // Keeps the getter, not a texture, so DrawShadowTexture asks for the current one each time.
    textureGetter = getter;
    textureOwner = owner;
    textureOffset = offset;
    return getter != nullptr;
}

// Paints the dark texture into the black silhouette at (x + s, y + s). A texture that draws
// nothing (empty) leaves the silhouette black rather than white.
void ShadowSprite::DrawShadowTexture(HDC dc, HDC maskDc, int x, int y, int s)
{
    DIBTex* texture = textureGetter ? textureGetter(textureOwner) : nullptr;
    if (!texture)
        return;
    const int w = bitmapInfo.bmWidth, h = bitmapInfo.bmHeight;
    HDC screen = GetDC(0);
    OwnedObject patch(screen ? CreateCompatibleBitmap(screen, w, h) : 0);
    if (screen)
        ReleaseDC(0, screen);
    if (!patch)
        return;
    // The scope takes the patch out of n before it is selected into maskDc below, because a bitmap
    // can be selected into only one DC at a time.
    bool drawn = false;
    {
        MemoryDC n(maskDc);
        if (!n)
            return;
        Selection patchSel(n, patch);
        BitBlt(n, 0, 0, w, h, maskDc, 0, 0, NOTSRCCOPY);  // white inside the shape, black outside
        // The patch's origin on the grid: where the shadow lies in the control's client area.
        const int gridX = textureOffset.x + surfaceOrigin.x + x + s;
        // Adding surfaceOrigin undoes the shift Move applies, so the pattern stays aligned with
        // the dialog. A picture at 6 with s = 2 and one at 0 with s = 8 both give textureOffset +
        // 8.
        const int gridY = textureOffset.y + surfaceOrigin.y + y + s;
        drawn = texture->Tile(n, gridX, gridY,
                              RECT {0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)},
                              TextureVariant::dark, SRCAND) != 0;
    }
    if (!drawn)
        return;
    // The patch is black outside the shape, so ORing it changes only the silhouette that Draw has
    // already blackened. The mask must be back in maskDc on return, since Draw uses it once more.
    Selection patchSel(maskDc, patch);
    BitBlt(dc, x + s, y + s, w, h, maskDc, 0, 0, SRCPAINT);
}

BOOL ShadowSprite::Draw(HDC dc, int x, int y, int s)
{
    const int w = bitmapInfo.bmWidth, h = bitmapInfo.bmHeight;
    if (!image || !mask || w <= 0 || h <= 0)
        return TRUE;
    MemoryDC m(dc);
    if (!m)
        return TRUE;
    {
        Selection maskSel(m, mask);
        // Mask bits of 0 arrive as black and clear the target; bits of 1 arrive as white and leave
        // it alone.
        BitBlt(dc, x + s, y + s, w, h, m, 0, 0, SRCAND);  // the shadow's silhouette in black
        // The shadow is finished before the picture's silhouette is cut, so the picture covers it
        // where they overlap.
        DrawShadowTexture(dc, m, x, y, s);
        BitBlt(dc, x, y, w, h, m, 0, 0, SRCAND);  // the picture's silhouette in black
    }
    Selection imageSel(m, image);
    BitBlt(dc, x, y, w, h, m, 0, 0, SRCPAINT);
    return TRUE;
}

BOOL ShadowSprite::Move(HDC dc, int x, int y, int s)
{
    const int w = bitmapInfo.bmWidth, h = bitmapInfo.bmHeight;
    MemoryDC c(dc);
    if (!c)
        return FALSE;
    // The block covers picture and shadow as long as s is not above shadowOffset. From lastX = 0
    // to x = 6 with w = 40 and shadowOffset = 8 it runs from 0 to 54.
    int left = x, top = y, width = w + shadowOffset, height = h + shadowOffset;
    if (saveUnder) {
        left = std::min<int>(lastX, x);
        top = std::min<int>(lastY, y);
        width = std::abs(lastX - x) + w + shadowOffset;
        height = std::abs(lastY - y) + h + shadowOffset;
    }
    if (width <= 0 || height <= 0)
        return TRUE;
    Selection imageSel(c, image);  // so that the composition takes the picture's format
    OwnedObject composition(CreateCompatibleBitmap(c, width, height));
    if (!composition)
        return TRUE;
    // Selecting the composition also takes the picture out of c, leaving it free for Draw to
    // select into its own DC.
    Selection compositionSel(c, composition);
    BitBlt(c, 0, 0, width, height, dc, left, top, SRCCOPY);
    {
        MemoryDC d(dc);
        if (!d)
            return FALSE;
        if (saveUnder) {
            Selection saved(d, saveUnder);
            // Must come before the new background is saved; otherwise, where the two places
            // overlap, the old picture would be saved as background.
            BitBlt(c, lastX - left, lastY - top, w, h, d, 0, 0, SRCCOPY);  // the old place, restored
        } else {
            saveUnder = CreateCompatibleBitmap(c, w, h);
        }
        if (saveUnder) {
            Selection saved(d, saveUnder);
            BitBlt(d, 0, 0, w, h, c, x - left, y - top, SRCCOPY);
        }
        lastX = static_cast<std::int16_t>(x);
        lastY = static_cast<std::int16_t>(y);
    }
    // Tells DrawShadowTexture where the composition lies; reset afterwards so that a direct Draw
    // counts from the control's own origin.
    surfaceOrigin = POINT {left, top};
    Draw(c, x - left, y - top, s);
    surfaceOrigin = POINT {0, 0};
    BitBlt(dc, left, top, width, height, c, 0, 0, SRCCOPY);
    return TRUE;
}

BOOL ShadowSprite::Hide(HDC dc, BOOL restore)
{
    if (restore && saveUnder && dc) {
        MemoryDC m(dc);
        if (m) {
            Selection saved(m, saveUnder);
            BitBlt(dc, lastX, lastY, bitmapInfo.bmWidth, bitmapInfo.bmHeight, m, 0, 0, SRCCOPY);
        }
    }
    // With the save-under gone, the next Move starts afresh and restores no old place.
    if (saveUnder)
        DeleteObject(saveUnder);
    saveUnder = 0;
    return TRUE;
}
