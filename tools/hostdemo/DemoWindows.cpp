/*
 * Opens a frame with a custom button and three popups, one shaped, one translucent and one with
 * alpha per pixel, and reacts to input on them. OpenDemoWindows registers a class and procedure
 * for each, creates the windows and shows them once they exist. Clicks in the button travel to the
 * frame as WM_COMMAND, while the popups call SetStatus themselves. SetStatus stores the text in
 * g_status and invalidates the frame through g_frame, and PaintFrame draws it at the next
 * WM_PAINT; DemoStatus hands the same text to callers outside.
 */
#include "tools/hostdemo/DemoWindows.h"

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

constexpr UINT kButtonId = 100;
constexpr int kPictureSize = 120;

std::string g_status = "点一点按钮、窗口，或者打字。";
std::string g_typed;
int g_clicks = 0;
// Lets the popups' procedures reach the frame through SetStatus. It is set as soon as the frame is
// created.
HWND g_frame = nullptr;

void SetStatus(const std::string& text)
{
    g_status = text;
    InvalidateRect(g_frame, nullptr, TRUE);
}

void Text(HDC dc, int x, int y, const std::string& text, COLORREF color)
{
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, x, y, text.c_str(), int(text.size()));
}

// Backspace removes the last character, both bytes of a double-byte one.
void RemoveLastCharacter(std::string& text)
{
    // A trail byte can have the same value as a lead byte, so looking backward from the end cannot
    // tell where a character starts; the text is walked from the front. For one single-byte and
    // one double-byte character, last goes 0, 1 and the erase removes two bytes. A lead byte with
    // nothing after it counts as one.
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.size() ? 2 : 1)
        last = i;
    text.erase(text.empty() ? 0 : last);
}

void PaintFrame(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT band{0, 0, client.right, 6};
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The stock font is only borrowed: the old one is selected back before EndPaint, and the stock
    // object is not deleted.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    Text(dc, 20, 80, "托瓦主机层演示：窗口、绘制、合成与输入", RGB(0, 0, 0));
    Text(dc, 20, 110, g_status, RGB(160, 0, 0));
    Text(dc, 20, 140, "输入：" + g_typed, RGB(0, 0, 128));
    Text(dc, 20, 170, "滚动位置：" + std::to_string(GetScrollPos(hwnd, SB_VERT)), RGB(0, 96, 0));
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

// thumb matters only for the two thumb requests; the others move relative to the current position.
void Scroll(HWND hwnd, UINT request, int thumb)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_VERT, &info);
    int pos = info.nPos;
    switch (request) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= int(info.nPage); break;
    case SB_PAGEDOWN: pos += int(info.nPage); break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = thumb; break;
    // Other requests, such as the end of scrolling, change nothing and need no repaint.
    default: return;
    }
    // The position may go past the ends here because SetScrollPos limits it: a page down from 85
    // asks for 95 and gets 90. PaintFrame reads the position back from the bar, so it shows the
    // limited value.
    SetScrollPos(hwnd, SB_VERT, pos, TRUE);
    // Only the strip around the position line, drawn at y 170, is repainted.
    RECT line{0, 165, 400, 195};
    InvalidateRect(hwnd, &line, TRUE);
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintFrame(hwnd); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kButtonId)
            SetStatus("按钮被按下 " + std::to_string(++g_clicks) + " 次");
        return 0;
    case WM_CHAR:
        // Each WM_CHAR adds one byte, so a double-byte character is complete after two messages.
        // Control characters other than backspace are dropped.
        if (wParam == '\b')
            RemoveLastCharacter(g_typed);
        else if (wParam >= 0x20)
            g_typed += char(BYTE(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // This message arrives only because the frame's class is registered with CS_DBLCLKS.
    case WM_LBUTTONDBLCLK: SetStatus("在框架上双击了"); return 0;
    case WM_VSCROLL: Scroll(hwnd, LOWORD(wParam), SHORT(HIWORD(wParam))); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The button keeps its hover and pressed state in its user data: bit 0 hover, bit 1 pressed.
LONG_PTR ButtonState(HWND hwnd) { return GetWindowLongPtr(hwnd, GWLP_USERDATA); }
void SetButtonState(HWND hwnd, LONG_PTR state)
{
    // Repaints only on a real change; otherwise every mouse move over the button would redraw it.
    if (state != ButtonState(hwnd)) {
        SetWindowLongPtr(hwnd, GWLP_USERDATA, state);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void PaintButton(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    LONG_PTR state = ButtonState(hwnd);
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | ((state & 2) ? DFCS_PUSHED : 0));
    // The hover colour is filled three pixels in, which leaves the frame's edges visible.
    if (state & 1) {
        RECT inner = r;
        InflateRect(&inner, -3, -3);
        FillRect(dc, &inner, GetSysColorBrush(COLOR_INFOBK));
    }
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    // Done after the frame is drawn, so a pressed button moves its text by one pixel and not its
    // edges.
    if (state & 2)
        OffsetRect(&r, 1, 1);
    DrawText(dc, "按我 Press", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintButton(hwnd); return 0;
    case WM_MOUSEMOVE:
        // Tracking ends once WM_MOUSELEAVE has been sent, so it is requested again at each entry.
        // The hover bit still being clear marks the first move after entering.
        if (!(ButtonState(hwnd) & 1)) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
        }
        SetButtonState(hwnd, ButtonState(hwnd) | 1);
        return 0;
    case WM_MOUSELEAVE: SetButtonState(hwnd, ButtonState(hwnd) & ~1); return 0;
    case WM_LBUTTONDOWN:
        // With the capture the button also receives the release when the pointer has left it;
        // without it the pressed bit could stay set.
        SetCapture(hwnd);
        SetButtonState(hwnd, ButtonState(hwnd) | 2);
        return 0;
    case WM_LBUTTONUP: {
        // Read before the bit is cleared below; a release without a press here must not count as a
        // click.
        bool pressed = ButtonState(hwnd) & 2;
        ReleaseCapture();
        SetButtonState(hwnd, ButtonState(hwnd) & ~2);
        RECT r;
        GetClientRect(hwnd, &r);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Releasing outside cancels the click. The coordinates can be negative during capture,
        // which the signed GET_X_LPARAM and GET_Y_LPARAM preserve.
        if (pressed && PtInRect(&r, pt))
            SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    // TRUE ends the handling here; the default would set the class's arrow cursor again.
    case WM_SETCURSOR: SetCursor(LoadCursor(nullptr, IDC_HAND)); return TRUE;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

struct CLine {
    int x;
    int y;
    const char* text;
    COLORREF color;
};

// A popup's painting: one colour and lines of text.
void PaintCard(HWND hwnd, COLORREF fill, std::initializer_list<CLine> lines)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (const CLine& line : lines)
        Text(dc, line.x, line.y, line.text, line.color);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

// The shaped popup: a rounded balloon whose top band drags it.
LRESULT ShapedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static bool warm = true;
    switch (message) {
    case WM_PAINT:
        PaintCard(hwnd, warm ? RGB(255, 200, 80) : RGB(120, 220, 140),
                  {{30, 8, "拖这里移动", RGB(90, 60, 0)}, {30, 50, "形状窗口：点我换色", RGB(0, 0, 0)}});
        return 0;
    case WM_NCHITTEST: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &pt);
        // Calling the top 30 rows a caption makes the default handling drag the window there.
        // Presses in that band become non-client messages, so only the part below changes the
        // colour.
        return pt.y < 30 ? HTCAPTION : HTCLIENT;
    }
    case WM_LBUTTONDOWN:
        warm = !warm;
        InvalidateRect(hwnd, nullptr, TRUE);
        SetStatus("形状窗口被点击");
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT TranslucentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintCard(hwnd, RGB(40, 70, 200), {{14, 14, "半透明窗口：点我变实", RGB(255, 255, 255)}});
        return 0;
    case WM_LBUTTONDOWN: {
        BYTE alpha = 0;
        GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr);
        // Switches between 150 and 255. alpha still holds the old value afterwards, so 255 in the
        // status line below means the window has just become translucent.
        SetLayeredWindowAttributes(hwnd, 0, alpha == 255 ? 150 : 255, LWA_ALPHA);
        SetStatus(alpha == 255 ? "半透明窗口变回半透明" : "半透明窗口变实了");
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// A soft disc with its own alpha, premultiplied, pushed with UpdateLayeredWindow.
void ShowPicture(HWND hwnd, COLORREF color)
{
    BITMAPINFO info{};
    // The negative height gives top-down rows, so pixel (x, y) is at y * kPictureSize + x.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kPictureSize, -kPictureSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto* pixels = static_cast<DWORD*>(bits);
    double centre = kPictureSize / 2.0;
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            // Adding 0.5 measures from the pixel's middle, which keeps the disc symmetric. d is 0
            // at the centre and 1 at the rim.
            double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
            // Alpha falls with the square of the distance: halfway out, 255 * 0.75 gives 191. The
            // corners lie beyond 1 and become fully transparent.
            DWORD a = d >= 1.0 ? 0 : DWORD(255 * (1.0 - d * d));
            // AC_SRC_ALPHA expects colours already multiplied by alpha: a green of 200 at alpha
            // 191 is stored as 149.
            DWORD r = GetRValue(color) * a / 255, g = GetGValue(color) * a / 255, b = GetBValue(color) * a / 255;
            pixels[y * kPictureSize + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SIZE size{kPictureSize, kPictureSize};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The null position leaves the window where it is. The system keeps the picture, so the bitmap
    // can be freed below and PictureProc needs no WM_PAINT case.
    UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

LRESULT PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Must start in step with the colour OpenDemoWindows passes to ShowPicture, or the first click
    // would show no change.
    static bool green = true;
    if (message == WM_LBUTTONDOWN) {
        green = !green;
        ShowPicture(hwnd, green ? RGB(40, 200, 90) : RGB(220, 60, 160));
        SetStatus("逐像素透明的圆被点击（透明处点不到）");
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool Register(const char* name, WNDPROC proc, UINT style, HBRUSH background)
{
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

} // namespace

bool OpenDemoWindows(CDemoWindows* w)
{
    // A class background may be a system colour index plus one in place of a real brush.
    HBRUSH face = reinterpret_cast<HBRUSH>(ULONG_PTR(COLOR_BTNFACE + 1));
    // The three popups get no background brush because their own drawing covers the whole window.
    // A name already registered makes RegisterClass fail, so a second call returns false here.
    if (!Register("DemoFrame", FrameProc, CS_DBLCLKS, face) || !Register("DemoButton", ButtonProc, 0, face) ||
        !Register("DemoShaped", ShapedProc, 0, nullptr) || !Register("DemoTranslucent", TranslucentProc, 0, nullptr) ||
        !Register("DemoPicture", PictureProc, 0, nullptr))
        return false;
    w->frame = CreateWindowEx(0, "DemoFrame", "托瓦主机演示 Host demo", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_CLIPCHILDREN,
                              40, 40, 560, 380, nullptr, nullptr, nullptr, nullptr);
    g_frame = w->frame;
    w->button = CreateWindowEx(0, "DemoButton", "", WS_CHILD | WS_VISIBLE, 20, 20, 140, 36, w->frame,
                               reinterpret_cast<HMENU>(ULONG_PTR(kButtonId)), nullptr, nullptr);
    // Range 0 to 99 with page 10 lets the position go up to 90. The position itself is not in the
    // mask and stays at 0.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    SetScrollInfo(w->frame, SB_VERT, &info, FALSE);
    w->shaped = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "DemoShaped", "", WS_POPUP, 520, 90, 240, 110,
                               w->frame, nullptr, nullptr, nullptr);
    // The region leaves out its right and bottom edge, hence 241 and 91 for a 240 x 90 body. The
    // triangle fills part of the window's remaining 20 rows as the balloon's tail.
    HRGN balloon = CreateRoundRectRgn(0, 0, 241, 91, 40, 40);
    POINT tail[] = {{40, 90}, {80, 90}, {30, 110}};
    HRGN point = CreatePolygonRgn(tail, 3, ALTERNATE);
    CombineRgn(balloon, balloon, point, RGN_OR);
    DeleteObject(point);
    // After this call the system owns balloon, so it is not deleted here, unlike point, which was
    // only combined into it.
    SetWindowRgn(w->shaped, balloon, FALSE);
    w->translucent = CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "DemoTranslucent", "", WS_POPUP, 430, 300,
                                    230, 70, w->frame, nullptr, nullptr, nullptr);
    // A layered window stays invisible until its attributes are set or, as ShowPicture does for
    // the disc, its picture is supplied.
    SetLayeredWindowAttributes(w->translucent, 0, 150, LWA_ALPHA);
    w->picture = CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "DemoPicture", "", WS_POPUP, 300, 330,
                                kPictureSize, kPictureSize, w->frame, nullptr, nullptr, nullptr);
    ShowPicture(w->picture, RGB(40, 200, 90));
    // No top-level window has been shown yet, so a failure leaves nothing on the screen.
    if (!w->frame || !w->button || !w->shaped || !w->translucent || !w->picture)
        return false;
    ShowWindow(w->frame, SW_SHOW);
    // Shows the popups without activating them, so the keyboard stays with the frame.
    for (HWND popup : {w->shaped, w->translucent, w->picture})
        ShowWindow(popup, SW_SHOWNOACTIVATE);
    UpdateWindow(w->frame);
    return true;
}

// The pointer is good only until the next SetStatus call replaces the string.
const char* DemoStatus()
{
    return g_status.c_str();
}
