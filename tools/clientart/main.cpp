// clientart: draws the client's start-up pictures and writes them as PNG files.
//
//   clientart FOLDER
//
// loading.png, loading-skin.png and loading-table.png (250 x 90: a panel with its text and the
// track the running marker follows) and marker.png (4 x 5), which the resource module carries
// as PNG resources 144, 147, 148 and 145; tips0.bmp .. tips9.bmp, the ten pieces of the tips
// window's frame (corners and caption with magenta outside the rounded corners), bitmaps 29664-29673;
// combo0.bmp .. combo2.bmp, the options dialog's drop buttons (ComboArt.h).

#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/gdi/text.h"
#include "tools/clientart/ArtBitmap.h"
#include "tools/clientart/ComboArt.h"
#include "tools/ToolUsage.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kWidth = 250;
constexpr int kHeight = 90;

bool DrawLoading(const std::string& path, const char* text)
{
    HDC dc = nullptr;
    HBITMAP bitmap = NewArtBitmap(kWidth, kHeight, &dc);
    FillArt(dc, RECT{0, 0, kWidth, kHeight}, RGB(200, 170, 90));
    // Filling again two pixels further in leaves the first colour as a two-pixel frame.
    FillArt(dc, RECT{2, 2, kWidth - 2, kHeight - 2}, RGB(18, 96, 54));
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(250, 230, 160));
    RECT area{0, 14, kWidth, 40};
    DrawText(dc, "渚岚麻将", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font must leave the DC before it is deleted, because GDI does not delete an object
    // properly while it is selected.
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
    FillArt(dc, RECT{9, 75, 243, 82}, RGB(8, 50, 28));
    // The result is kept rather than returned at once, so the DC and the bitmap are freed after a
    // failed save too.
    bool saved = GdiSaveBitmapPng(bitmap, path.c_str()) != FALSE;
    DeleteDC(dc);
    DeleteObject(bitmap);
    return saved;
}

bool DrawMarker(const std::string& path)
{
    HDC dc = nullptr;
    HBITMAP bitmap = NewArtBitmap(4, 5, &dc);
    FillArt(dc, RECT{0, 0, 4, 5}, RGB(250, 210, 90));
    bool saved = GdiSaveBitmapPng(bitmap, path.c_str()) != FALSE;
    DeleteDC(dc);
    DeleteObject(bitmap);
    return saved;
}

constexpr COLORREF kTipsKey = RGB(255, 0, 255);
constexpr COLORREF kTipsBorder = RGB(40, 92, 150);
constexpr int kTipsCaption = 28;
constexpr int kTipsCorner = 16;
constexpr int kTipsEdge = 4;

// The caption band: a blue gradient, darker toward the bottom, with the border's top line.
COLORREF CaptionColour(int y)
{
    // The caption has 28 rows, so y ends at 27 and gives RGB(69, 106, 166); no channel leaves its
    // range.
    return RGB(96 - y, 160 - y * 2, 220 - y * 2);
}

// A caption corner: the gradient inside a quarter circle of the corner's width, magenta outside.
void DrawCaptionCorner(HDC dc, bool right)
{
    for (int y = 0; y < kTipsCaption; ++y) {
        for (int x = 0; x < kTipsCorner; ++x) {
            // dx and dy are distances from the circle's centre, which lies at (15, 15) in the left
            // corner and (0, 15) in the right one. Both grow toward the outer top corner.
            const int dx = right ? x : kTipsCorner - 1 - x;
            const int dy = kTipsCorner - 1 - y;
            // In the left piece (4, 4) gives 11 * 11 + 11 * 11 = 242, more than 225, so it is
            // outside. (5, 5) gives 200, which is inside but over 196, so it becomes rim.
            const bool outside = y < kTipsCorner && dx > 0 && dy > 0 && dx * dx + dy * dy > (kTipsCorner - 1) * (kTipsCorner - 1);
            // Below the rounded part dy is negative and its square grows again, so the circle test
            // stops at row 15; from there down only the outermost column is rim.
            const bool rim = !outside && (y == 0 || (right ? x == kTipsCorner - 1 : x == 0) ||
                                          (y < kTipsCorner && dx * dx + dy * dy > (kTipsCorner - 2) * (kTipsCorner - 2)));
            SetPixel(dc, x, y, outside ? kTipsKey : (rim ? kTipsBorder : CaptionColour(y)));
        }
    }
}

bool DrawTipsPiece(const std::string& folder, int piece)
{
    // The piece number indexes this table, selects the drawing in the switch and ends up in the
    // file name, so the three must keep the same order.
    static const SIZE sizes[10] = {{kTipsCorner, kTipsCaption}, {4, kTipsCaption}, {kTipsCorner, kTipsCaption},
                                   {kTipsEdge, 4},              {kTipsEdge, 4},    {kTipsEdge, kTipsEdge},
                                   {4, kTipsEdge},              {kTipsEdge, kTipsEdge}, {8, 8},
                                   {18 * 4, 16}};
    const SIZE size = sizes[piece];
    HDC dc = nullptr;
    HBITMAP bitmap = NewArtBitmap(size.cx, size.cy, &dc);
    switch (piece) {
    case 0:
    case 2:
        DrawCaptionCorner(dc, piece == 2);
        break;
    case 1:
        for (int y = 0; y < kTipsCaption; ++y)
            FillArt(dc, RECT{0, y, size.cx, y + 1}, y == 0 ? kTipsBorder : CaptionColour(y));
        break;
    case 8:
        FillArt(dc, RECT{0, 0, size.cx, size.cy}, RGB(250, 250, 246));
        break;
    case 9:
        // Four 18 x 16 cells side by side, each a 16 x 14 face with a one-pixel margin in a
        // caption colour. Only the face colour differs between them.
        for (int frame = 0; frame < 4; ++frame) {
            const COLORREF faces[4] = {RGB(70, 130, 200), RGB(220, 80, 60), RGB(170, 40, 30), RGB(150, 150, 150)};
            const int left = frame * 18;
            FillArt(dc, RECT{left, 0, left + 18, 16}, CaptionColour(8));
            FillArt(dc, RECT{left + 1, 1, left + 17, 15}, faces[frame]);
            // Draws a white cross with strokes two pixels wide: one runs from x 5 and 6 at y 4 to
            // x 12 and 13 at y 11, the other is its mirror image.
            for (int i = 0; i < 8; ++i) {
                SetPixel(dc, left + 5 + i, 4 + i, RGB(255, 255, 255));
                SetPixel(dc, left + 6 + i, 4 + i, RGB(255, 255, 255));
                SetPixel(dc, left + 12 - i, 4 + i, RGB(255, 255, 255));
                SetPixel(dc, left + 13 - i, 4 + i, RGB(255, 255, 255));
            }
        }
        break;
    // Pieces 3 to 7 are plain blocks of the border colour and differ only in size.
    default:
        FillArt(dc, RECT{0, 0, size.cx, size.cy}, kTipsBorder);
        break;
    }
    const bool saved = SaveArtBmp(bitmap, size.cx, size.cy, folder + "/tips" + std::to_string(piece) + ".bmp");
    DeleteDC(dc);
    DeleteObject(bitmap);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: clientart FOLDER";
    // The check returns -1 when the run may go on. Zero also ends the program, because that is the
    // result after the help text.
    if (const int code = CheckToolCommandLine(argc, argv, "clientart", usage, {}); code >= 0)
        return code;
    // Exactly one argument is accepted. An unknown option was already refused above, so it cannot
    // become the folder's name.
    if (argc != 2) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    // The && chain stops at the first picture that fails, and ok then keeps the later steps from
    // running.
    bool ok = DrawLoading(folder + "/loading.png", "正在进入牌桌，请稍候…") &&
              DrawLoading(folder + "/loading-skin.png", "正在更换皮肤，请稍候…") &&
              DrawLoading(folder + "/loading-table.png", "正在布置牌桌，请稍候…") && DrawMarker(folder + "/marker.png");
    for (int piece = 0; ok && piece < 10; ++piece)
        ok = DrawTipsPiece(folder, piece);
    ok = ok && DrawComboButtons(folder);
    if (!ok) {
        std::fprintf(stderr, "clientart: the pictures could not be written to %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
