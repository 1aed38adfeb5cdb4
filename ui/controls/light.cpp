/*
 * Keeps a light as a direction and an elevation in whole degrees and shows it as a shaded sphere.
 * Create sizes and allocates the picture, RenderSphere fills its pixels from the fields, and Paint
 * only copies them, so a changed field shows after RenderSphere and then Redraw. The mouse
 * handlers turn a point into the two angles by way of TakeLightFrom; the set messages store a
 * field and render when wParam asks for it. The dialog functions at the end reach a picker through
 * messages alone and share one flag that stops them from re-entering themselves.
 */
#include "ui/controls/light.h"

#include "ui/controls/control_mgr.h"
#include "ui/controls/gdi_holders.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

MyLightClass* lightClass = nullptr;

namespace {
constexpr double kPi = 3.1415927;  // slightly above pi: computed directions lean toward 0
constexpr float kHalfTurn = 180.0f;
constexpr int kColours = 256;
// BITMAPINFO itself declares a single colour, so the room for all 256 is counted by hand: 40 + 256
// * 4 = 1064 bytes.
constexpr int kInfoSize = sizeof(BITMAPINFOHEADER) + kColours * sizeof(RGBQUAD);

// The low word read as signed, whatever the high word holds: 0xFFFF is -1, which Turn then makes
// 359.
std::int16_t Arg16(LPARAM lParam)
{
    return static_cast<std::int16_t>(LOWORD(lParam));
}

// Degrees raised by 360 while negative, then taken modulo 360.
int Turn(int degrees)
{
    // The % operator keeps the sign of a negative left side, so the value is raised first: -90
    // becomes 270 rather than staying -90.
    while (degrees < 0)
        degrees += 360;
    return degrees % 360;
}
}  // namespace

BOOL MyLightClass::RegisterWindowClass()
{
    return RegisterControlClass(ResourceCursor("Light"), GetStockObject(LTGRAY_BRUSH),
                                ControlFactoryFor<MyLightCtl>);
}

int MyLightCtl::FontHeight() const
{
    return controlMgr ? controlMgr->fontHeight : MyControlMgr::kPluginFontHeight;
}

BOOL MyLightCtl::Create(HWND window, const CREATESTRUCT* create)
{
    hwnd = window;
    RECT client;
    GetClientRect(hwnd, &client);
    // With a client area of 100 by 120 and a font height of 16, d = min(99 - 5, 119 - 16 - 9) =
    // 94, and the centre is (2 + 47, 22 + 47) = (49, 69). Paint puts the picture at (2, font
    // height + 6), so these offsets and those in Paint must change together.
    const int w = client.right - 1, h = client.bottom - 1;
    const int f = FontHeight();
    const int d = std::min(w - 5, h - f - 9);
    diameter = static_cast<std::int16_t>(std::max(d, 0));
    centreX = static_cast<std::int16_t>(2 + diameter / 2);
    centreY = static_cast<std::int16_t>(f + 6 + diameter / 2);
    // The diameter stays 0 here, which RenderSphere and PointToAngles test before they divide by
    // it.
    if (diameter <= 0)
        return FALSE;
    // The trailing parentheses zero the block, so the header fields not set below are 0; a
    // biClrUsed of 0 means the full 256 colours at 8 bits a pixel.
    info.reset(new (std::nothrow) std::uint8_t[kInfoSize]());
    if (!info)
        return FALSE;
    BITMAPINFOHEADER& header = Info()->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = diameter;
    header.biHeight = diameter;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = 0;
    header.biXPelsPerMeter = header.biYPelsPerMeter = 2835;
    for (int i = 0; i < kColours; ++i)
        Info()->bmiColors[i] = RGBQUAD {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    // DIB rows start on 4-byte boundaries: a diameter of 94 needs 2 bytes more. The outer % 4
    // turns the 4 that a diameter of 96 would give into 0.
    rowPadding = static_cast<std::int16_t>((4 - diameter % 4) % 4);
    // In 32 bits: a large control's rows times its rows need not fit 16.
    const std::size_t size =
        static_cast<std::size_t>(diameter + rowPadding) * static_cast<std::size_t>(diameter);
    bits.reset(new (std::nothrow) std::uint8_t[size]());
    if (!bits)
        return FALSE;
    RenderSphere();
    return TRUE;
}

// Single precision throughout, as the picture has always been shaded; the square root of a
// value rounding has pushed just below zero is taken as that of zero.
void MyLightCtl::RenderSphere()
{
    // OnMessage calls this for a control without a picture too, when a set message asks for a
    // redraw.
    if (!info || !bits || diameter <= 0)
        return;
    // Theta is the angle between the light and the line to the viewer: elevation 90 gives 0 and lz
    // = 1, a light straight on.
    const float theta = static_cast<float>((90 - angle) * kPi / kHalfTurn);
    // The minus sign matches the bottom-up rows. The loop starts at y = 1.1 in the bottom row, so
    // the top of the picture has negative y, and direction 90 must give a negative ly to light it.
    const float phi = static_cast<float>(direction * (-kPi) / kHalfTurn);
    const float lx = std::sin(theta) * std::cos(phi), ly = std::sin(theta) * std::sin(phi),
                lz = std::cos(theta);
    // Integer arithmetic: sharpness 0 gives exponent 1, 10 gives 7 and 100 gives 64, and a higher
    // exponent makes a smaller highlight.
    const int exponent = sharpness * 63 / 100 + 1;
    const float specular = brightness / 100.0f * 0.5f;
    const float ambient = 0.2f;
    // The three weights add up to 1: brightness 60 gives 0.3 specular, 0.5 diffuse and 0.2
    // ambient.
    const float diffuseWeight = (1.0f - ambient) - specular;
    // The square spans -1.1 to 1.1 while the sphere has radius 1, which leaves a margin around it.
    // PointToAngles uses the same 2.2.
    const float step = static_cast<float>(2.2 / diameter);
    std::uint8_t* row = bits.get();
    float y = 1.1f;
    for (int r = 0; r < diameter; ++r, y -= step) {
        float x = -1.1f;
        for (int c = 0; c < diameter; ++c, x += step) {
            float value = 0.4f;
            if (x * x + y * y <= 1.0f) {
                const float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
                const float d = x * lx + y * ly + z * lz;
                const float diffuse = d < 0.0f ? 0.0f : d;
                // The part of the mirrored light that points at the viewer. It must be cut at 0
                // before the power: with the light straight on it is -1 at the rim, and an even
                // exponent would turn that into a full highlight.
                float reflected = 2.0f * d * z - lz;
                if (reflected < 0.0f)
                    reflected = 0.0f;
                value = std::pow(reflected, static_cast<float>(exponent)) * specular +
                    (diffuseWeight * diffuse + ambient);
            }
            const float level = value * 255.0f;
            // The limit comes before the cast because converting a float beyond the range of the
            // byte type is undefined.
            row[c] = level > 255.0f ? 255 : static_cast<std::uint8_t>(level);
        }
        row += diameter + rowPadding;
    }
}

void MyLightCtl::PointToAngles(const POINT* point)
{
    if (diameter <= 0)
        return;
    const int dx = point->x - centreX, dy = point->y - centreY;
    if (dx != 0) {
        // -dy as a floating-point number: level with the centre on the left gives atan2(-0, x) = -pi.
        const double up = -static_cast<double>(dy);
        // The cast cuts toward 0, and the divisor is a little above pi: a point 10 right of and 10
        // above the centre gives 44.9999993, hence 44. With the 360 added to negative results, the
        // direction lies in 0 to 359.
        int degrees = static_cast<int>(std::atan2(up, static_cast<double>(dx)) * kHalfTurn / kPi);
        if (degrees < 0)
            degrees += 360;
        direction = static_cast<std::int16_t>(degrees);
    }
    // The drawing's own scale, so a point on the drawn sphere maps to the same place on the unit
    // sphere.
    const double nx = dx * 2.2 / diameter, ny = dy * 2.2 / diameter;
    if (nx * nx + ny * ny > 1.0)
        angle = 0;
    else
        angle = static_cast<std::int16_t>(
            90 -
            static_cast<int>(std::acos(std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny))) * kHalfTurn / kPi));
    RenderSphere();
}

void MyLightCtl::TakeLightFrom(const POINT* point)
{
    PointToAngles(point);
    Redraw();
    NotifyParent(CN_CHANGE, 1);
}

void MyLightCtl::LButtonDown(WPARAM keys, POINT* point)
{
    if (!enabled || dragging || !HitTest(point))
        return;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    dragging = 1;
    // With the capture, moves keep coming when the pointer leaves the control; such points lie
    // outside the sphere and give elevation 0.
    SetCapture(hwnd);
    TakeLightFrom(point);
}

void MyLightCtl::MouseMove(WPARAM keys, POINT* point)
{
    if (enabled && dragging)
        TakeLightFrom(point);
}

void MyLightCtl::LButtonUp(WPARAM keys, POINT* point)
{
    if (!enabled || !dragging)
        return;
    // The release sends no notification: the light stays as the last press or move left it and
    // reported it.
    ReleaseCapture();
    dragging = 0;
}

BOOL MyLightCtl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case LIGHT_SETDIRECTION: direction = static_cast<std::int16_t>(Turn(Arg16(lParam))); break;
    // Reduced to one turn first and capped second: 365 becomes 5, 120 becomes 90.
    case LIGHT_SETANGLE: angle = static_cast<std::int16_t>(std::min(Turn(Arg16(lParam)), 90)); break;
    case LIGHT_SETSHARPNESS:
        // The range keeps RenderSphere's exponent within 1 to 64.
        sharpness = static_cast<std::int16_t>(std::clamp<int>(Arg16(lParam), 0, 100));
        break;
    case LIGHT_SETBRIGHTNESS:
        brightness = static_cast<std::int16_t>(std::clamp<int>(Arg16(lParam), 0, 100));
        break;
    case LIGHT_GETDIRECTION: *result = direction; return TRUE;
    case LIGHT_GETANGLE: *result = angle; return TRUE;
    default: return FALSE;
    }
    // Without the flag only the field changes and the old picture stays, so a caller can set
    // several values and render once with the last.
    if (wParam) {
        RenderSphere();
        Redraw();
    }
    *result = 1;
    return TRUE;
}

void MyLightCtl::Paint(const PAINTSTRUCT* paint)
{
    HDC dc = paint->hdc;
    const int top = FontHeight() + 4;
    if (info && bits)
        StretchDIBits(dc, 2, top + 2, diameter, diameter, 0, 0, diameter, diameter, bits.get(), Info(),
                      DIB_RGB_COLORS, SRCCOPY);
    RECT frame;
    SetRect(&frame, 0, top, diameter + 3, top + diameter + 3);
    DrawBevel(dc, frame, 0);
    char caption[kCaptionLength + 1] = {};
    GetWindowText(hwnd, caption, sizeof caption);
    Selection font(dc, controlMgr ? controlMgr->GetControlFont() : 0);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, caption, lstrlen(caption));
    SetBkMode(dc, oldMode);
}

namespace {
LRESULT SetAndShow(HWND dialog, int id, UINT set, UINT get, int editOffset, int value, BOOL redraw)
{
    const LRESULT answer = SendDlgItemMessage(dialog, id, set, redraw ? 1 : 0,
                                              static_cast<LPARAM>(static_cast<std::int16_t>(value)));
    // The box gets what the picker stored, not what was passed: a direction of -90 shows as 270.
    if (GetDlgItem(dialog, id + editOffset))
        SetDlgItemInt(dialog, id + editOffset, static_cast<UINT>(SendDlgItemMessage(dialog, id, get, 0, 0)),
                      TRUE);
    return answer;
}

// The number in an edit box sent to the picker with a redraw; a text that is no number changes
// nothing.
void SendTyped(HWND dialog, int editId, int lightId, UINT set)
{
    // The set messages send no notification, so the box keeps the typed text: 400 in the direction
    // box leaves 400 there and 40 in the picker.
    BOOL valid = FALSE;
    const auto typed = static_cast<std::int16_t>(GetDlgItemInt(dialog, editId, &valid, TRUE));
    if (valid)
        SendDlgItemMessage(dialog, lightId, set, 1, static_cast<WORD>(typed));
}

// One flag for all pickers: a command for another picker that arrives during a running one is
// declined too.
bool lightingCommandRunning = false;
}  // namespace

LRESULT MyLightClass::SetLightDirection(HWND dialog, int id, int value, BOOL redraw)
{
    return SetAndShow(dialog, id, LIGHT_SETDIRECTION, LIGHT_GETDIRECTION, kLightDirectionEditOffset, value,
                      redraw);
}

LRESULT MyLightClass::SetLightAngle(HWND dialog, int id, int value, BOOL redraw)
{
    return SetAndShow(dialog, id, LIGHT_SETANGLE, LIGHT_GETANGLE, kLightAngleEditOffset, value, redraw);
}

BOOL MyLightClass::HandleLightingCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int lightId,
                                         int sharpnessEditId, int brightnessEditId)
{
    if (lightingCommandRunning || message != WM_COMMAND || HIWORD(lParam) != CN_CHANGE)
        return FALSE;
    lightingCommandRunning = true;
    const int id = static_cast<int>(wParam);
    BOOL handled = FALSE;
    if (id == lightId) {
        for (auto [offset, get] : {std::pair {kLightDirectionEditOffset, LIGHT_GETDIRECTION},
                                   std::pair {kLightAngleEditOffset, LIGHT_GETANGLE}})
            SetDlgItemInt(dialog, lightId + offset,
                          static_cast<UINT>(SendDlgItemMessage(dialog, lightId, get, 0, 0)), TRUE);
        handled = TRUE;
    }
    const struct {
        int editId;
        UINT set;
    } feeds[] = {{sharpnessEditId, LIGHT_SETSHARPNESS},
                 {brightnessEditId, LIGHT_SETBRIGHTNESS},
                 {lightId + kLightDirectionEditOffset, LIGHT_SETDIRECTION},
                 {lightId + kLightAngleEditOffset, LIGHT_SETANGLE}};
    for (const auto& feed : feeds)
        if (id == feed.editId) {
            SendTyped(dialog, feed.editId, lightId, feed.set);
            handled = TRUE;
        }
    // Each path since the flag was set must come through here; a return in between would make all
    // later calls answer FALSE.
    lightingCommandRunning = false;
    return handled;
}
