// clientart: draws the client's start-up pictures and writes them as PNG files.
//
//   clientart FOLDER
//
// loading.png, loading-skin.png and loading-table.png (250 x 90: a panel with its text and the
// track the running marker follows) and marker.png (4 x 5), which the resource module carries
// as PNG resources 144, 147, 148 and 145.

#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/gdi/text.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 250;
constexpr int kHeight = 90;

HBITMAP NewBitmap(int width, int height, HDC* dc)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *dc = CreateCompatibleDC(nullptr);
    SelectObject(*dc, bitmap);
    return bitmap;
}

void Fill(HDC dc, RECT rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

bool DrawLoading(const std::string& path, const char* text)
{
    HDC dc = nullptr;
    HBITMAP bitmap = NewBitmap(kWidth, kHeight, &dc);
    Fill(dc, RECT{0, 0, kWidth, kHeight}, RGB(200, 170, 90));
    Fill(dc, RECT{2, 2, kWidth - 2, kHeight - 2}, RGB(18, 96, 54));
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(250, 230, 160));
    RECT area{0, 14, kWidth, 40};
    DrawText(dc, "渚岚麻将", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
    font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    old = SelectObject(dc, font);
    SetTextColor(dc, RGB(225, 240, 225));
    area = RECT{0, 44, kWidth, 64};
    DrawText(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
    // The marker's track: x 10 to 242, y 76 to 81.
    Fill(dc, RECT{9, 75, 243, 82}, RGB(8, 50, 28));
    bool saved = GdiSaveBitmapPng(bitmap, path.c_str()) != FALSE;
    DeleteDC(dc);
    DeleteObject(bitmap);
    return saved;
}

bool DrawMarker(const std::string& path)
{
    HDC dc = nullptr;
    HBITMAP bitmap = NewBitmap(4, 5, &dc);
    Fill(dc, RECT{0, 0, 4, 5}, RGB(250, 210, 90));
    bool saved = GdiSaveBitmapPng(bitmap, path.c_str()) != FALSE;
    DeleteDC(dc);
    DeleteObject(bitmap);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: clientart FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    bool ok = DrawLoading(folder + "/loading.png", "正在进入牌桌，请稍候…") &&
              DrawLoading(folder + "/loading-skin.png", "正在更换皮肤，请稍候…") &&
              DrawLoading(folder + "/loading-table.png", "正在布置牌桌，请稍候…") && DrawMarker(folder + "/marker.png");
    if (!ok) {
        std::fprintf(stderr, "clientart: the pictures could not be written to %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
