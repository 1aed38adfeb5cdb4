/*
 * Runs the installer from startup to exit around one main window. WinMain parses the switches,
 * registers the class, creates the window and pumps messages. WM_CREATE posts the start message,
 * whose handler runs the whole installation and then posts WM_CLOSE, which leads through
 * WM_DESTROY to the end of the loop. The texture, logo and title font are shared by the painting
 * functions and released by FreeWindowResources.
 */
#include "installer/setup/main_window.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "installer/setup/control_classes.h"
#include "installer/setup/installation.h"
#include "installer/setup/resource_ids.h"
#include "installer/setup/setup_state.h"
#include "ui/controls/dialog_texture.h"

namespace {

constexpr DWORD kPlaceableSignature = 0x9AC6CDD7;
constexpr int kPlaceableHeaderSize = 22;
constexpr int kMetafileHeaderSize = 18;
constexpr int kTitleLength = 255;

std::unique_ptr<DIBTex> backgroundTexture;
HMETAFILE logo = 0;
HFONT titleFont = 0;
UINT startMessage = 0;

// Builds the value low byte first, so neither the pointer's alignment nor the machine's byte order
// matters: D7 CD C6 9A reads as 0x9AC6CDD7.
DWORD ReadLong(const std::uint8_t* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
        (static_cast<DWORD>(p[3]) << 24);
}

// Handles are zeroed after deletion, so a second call finds nothing to free.
void FreeWindowResources()
{
    backgroundTexture.reset();
    if (logo)
        DeleteMetaFile(logo);
    logo = 0;
    if (titleFont)
        DeleteObject(titleFont);
    titleFont = 0;
}

void PaintLogo(HDC dc, int w, int h)
{
    if (!logo)
        return;
    const int saved = SaveDC(dc);
    // The fixed mapping modes ignore a viewport extent, so the mode is set first. A twentieth is
    // left free on each side: an 800 by 600 client gives origin 40, 30 and extent 720 by 540.
    SetMapMode(dc, MM_ANISOTROPIC);
    const int mx = w / 20, my = h / 20;
    SetViewportExt(dc, w - 2 * mx, h - 2 * my);
    SetViewportOrg(dc, mx, my);
    PlayMetaFile(dc, logo);
    RestoreDC(dc, saved);
}

void PaintTitle(HDC dc, int w)
{
    // Made at the first paint and then kept, so later size changes do not alter the title's
    // height; a client 1024 wide gives 25 pixels.
    if (!titleFont)
        titleFont = CreateTitleFont(w / 40);
    if (!titleFont)
        return;
    char title[kTitleLength + 1] = {};
    const int length = LoadString(moduleInstance, kStringTitle, title, sizeof title);
    const HGDIOBJ previous = SelectObject(dc, titleFont);
    SetBkMode(dc, TRANSPARENT);
    // The black copy, two pixels further right and down, must be drawn before the white one to end
    // up as its shadow.
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 7, 7, title, length);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, 5, 5, title, length);
    SelectObject(dc, previous);
}

}  // namespace

UINT SetupStartMessage()
{
    if (!startMessage)
        startMessage = RegisterWindowMessage("VNSetup");
    return startMessage;
}

HFONT SetupTitleFont()
{
    return titleFont;
}

HFONT CreateTitleFont(int pixelHeight)
{
    LOGFONT lf {};
    // A negative height asks for the character height, not the cell height with its internal
    // leading.
    lf.lfHeight = static_cast<std::int16_t>(-pixelHeight);
    std::strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirect(&lf);
}

HMETAFILE LoadLogoMetafile(HINSTANCE instance, LPCSTR name)
{
    const HRSRC found = FindResource(instance, name, "METAFILE");
    if (!found)
        return 0;
    const DWORD size = SizeofResource(instance, found);
    const HGLOBAL resource = LoadResource(instance, found);
    const auto* bytes = resource ? static_cast<const std::uint8_t*>(LockResource(resource)) : nullptr;
    HMETAFILE metafile = 0;
    if (bytes && size >= kPlaceableHeaderSize + kMetafileHeaderSize &&
        ReadLong(bytes) == kPlaceableSignature) {
        const std::uint8_t* header = bytes + kPlaceableHeaderSize;
        const DWORD words = ReadLong(header + 6);
        // Doubled in 64 bits: in 32 bits, 0x80000010 words would wrap to 32 bytes and could pass
        // the checks below.
        const std::uint64_t byteCount = static_cast<std::uint64_t>(words) * 2;
        // The subtraction cannot wrap, as size is at least 40 here. A resource of 1022 bytes may
        // claim at most 1000 bytes, which is 500 words.
        if (byteCount >= kMetafileHeaderSize && byteCount <= size - kPlaceableHeaderSize) {
            if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(byteCount))) {
                if (void* target = GlobalLock(block)) {
                    std::memcpy(target, header, static_cast<std::size_t>(byteCount));
                    GlobalUnlock(block);
                    metafile = SetMetaFileBits(block);
                }
                // A successful SetMetaFileBits takes the block over, so it is freed here only when
                // no metafile came of it.
                if (!metafile)
                    GlobalFree(block);
            }
        }
    }
    if (resource) {
        UnlockResource(resource);
        FreeResource(resource);
    }
    return metafile;
}

void PaintSetupBackground(HWND window, HDC dc)
{
    if (IsIconic(window))
        return;
    RECT client;
    GetClientRect(window, &client);
    if (backgroundTexture)
        backgroundTexture->Tile(dc, 0, 0, client, TextureVariant::normal, SRCCOPY);
    PaintLogo(dc, client.right, client.bottom);
    PaintTitle(dc, client.right);
}

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number is known only at run time, so it cannot be a case label in the switch.
    if (message == SetupStartMessage()) {
        RunInstallation(window);
        PostMessage(window, WM_CLOSE, 0, 0);
    } else {
        switch (message) {
        case WM_CREATE:
            SetCursor(LoadCursor(0, IDC_WAIT));
            CreateControlClasses();
            // Posted, not sent, so the installation starts from the message loop, after
            // InitSetupWindow has shown and painted the window.
            PostMessage(window, SetupStartMessage(), 0, 0);
            SetCursor(LoadCursor(0, IDC_ARROW));
            break;
        case WM_DESTROY:
            FreeWindowResources();
            DestroyControlClasses();
            PostQuitMessage(0);
            break;
        // The logo scales with the client area, so all of it is redrawn, not just the newly
        // exposed part.
        case WM_SIZE: InvalidateRect(window, nullptr, FALSE); break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            PaintSetupBackground(window, paint.hdc);
            EndPaint(window, &paint);
            // Painted: the default procedure has nothing left to validate.
            return 0;
        }
        default: break;
        }
    }
    // For the posted WM_CLOSE the default procedure destroys the window, which brings WM_DESTROY.
    return DefWindowProc(window, message, wParam, lParam);
}

BOOL RegisterSetupClass(HINSTANCE instance)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = MAINWNDPROC;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "Setup");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kSetupClassName;
    return RegisterClass(&wc) != 0;
}

BOOL InitSetupWindow(HINSTANCE instance, int showCommand)
{
    moduleInstance = instance;
    backgroundTexture = std::make_unique<DIBTex>(instance, "BlueTex");
    logo = LoadLogoMetafile(instance, "ZeltraLogo");
    const HWND window =
        CreateWindow(kSetupClassName, kSetupWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0,
                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, nullptr);
    if (!window) {
        FreeWindowResources();
        return FALSE;
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return TRUE;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    switches = ParseSwitches(commandLine);
    if (!previousInstance && !RegisterSetupClass(instance))
        return 0;
    if (!InitSetupWindow(instance, showCommand))
        return 0;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // A modeless dialog gets its keyboard handling from IsDialogMessage; a message handled
        // there must not be dispatched again.
        if (installingDialog && IsWindow(installingDialog) && IsDialogMessage(installingDialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
