/*
 * Shows a picture grid of tile faces and turns a click on it into a tile code for the target item.
 * SetGridSize derives the cell size and two hit areas from the picture's size, and CodeAt and
 * OnPaint work from those values, so ShowAt or SetGridSize must come before a click can give a
 * tile. A left press reports its code and a right press kNoTile; both then hide the window. The
 * installed factory makes a picker for a given item.
 */
#include "client/windows/TilePickerDlg.h"

#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "host/afx/PaintDC.h"
#include "host/gdiplus/gdiplus.h"
#include "host/user/cursor.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

constexpr int kColumns = 9;
constexpr int kRows = 5;
constexpr DWORD kSuitWinds = 3;
constexpr DWORD kSuitDragons = 4;

// Counts the right and bottom edges as inside, unlike PtInRect. The two areas share one pixel row,
// which CodeAt gives to the suits because it tests them first.
bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTilePickerDlg, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CTilePickerDlg::CTilePickerDlg(CActionItem* target, CWnd* parent) : m_pTarget(target), m_pParent(parent) {}

CTilePickerDlg::~CTilePickerDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CTilePickerDlg::CreatePicker()
{
    // No double-click style: every press picks.
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    HWND owner = m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOOLWINDOW, cls, "", WS_POPUP, 0, 0, 1, 1, owner, nullptr)) {
        TheLog().Printf("【CTilePickerDlg::CreatePicker】the window cannot be made");
        return FALSE;
    }
    return TRUE;
}

Gdiplus::Bitmap* CTilePickerDlg::GridImage() const
{
    CTheme* theme = TheTableEnv().theme;
    return theme != nullptr ? theme->Png(kGridImage) : nullptr;
}

void CTilePickerDlg::SetGridSize(int width, int height)
{
    // A 278 x 154 picture gives cells of (278 - 8) / 9 = 30 by (154 - 4) / 5 = 30, suits down to y
    // = 92 and honours to x = 216, y = 122. Too small a picture gives 0, which CodeAt checks
    // before dividing.
    m_cw = std::max(0, (width - (kColumns - 1)) / kColumns);
    m_ch = std::max(0, (height - (kRows - 1)) / kRows);
    m_rcSuits = {0, 0, width, 3 * m_ch + 2};
    m_rcHonours = {0, 3 * m_ch + 2, 7 * m_cw + 6, 4 * m_ch + 2};
}

BOOL CTilePickerDlg::ShowAt(int showCommand, int x, int y)
{
    Gdiplus::Bitmap* image = GridImage();
    if (GetSafeHwnd() == nullptr || image == nullptr) {
        TheLog().Printf("【CTilePickerDlg::ShowAt】no window or no picture");
        return FALSE;
    }
    const int width = int(image->GetWidth());
    const int height = int(image->GetHeight());
    SetGridSize(width, height);
    // The flower row is cut off: it is not offered.
    MoveWindow(x - width / 2, y, width, height - m_ch - 1, TRUE);
    ShowWindow(showCommand);
    return TRUE;
}

DWORD CTilePickerDlg::CodeAt(int x, int y) const
{
    if (m_cw <= 0 || m_ch <= 0)
        return kNoTile;
    if (Inside(m_rcSuits, x, y)) {
        const DWORD row = DWORD(y / (m_ch + 1));
        // A grid image wider than nine cells must not give a rank past the suit's last tile.
        const DWORD column = DWORD(std::min(x / (m_cw + 1), kColumns - 1));
        // With 30-pixel cells, (95, 40) is row 1, column 3: (16 + 3) << 4 = 0x130. The low four
        // bits stay zero, so no code equals kNoTile.
        return (row * 16 + column) << 4;
    }
    if (Inside(m_rcHonours, x, y)) {
        const DWORD column = DWORD(x / (m_cw + 1));
        // Column 4 is the first dragon, rank 0: x = 130 gives 130 / 31 = 4 and the code 0x400.
        const DWORD suit = column >= 4 ? kSuitDragons : kSuitWinds;
        const DWORD rank = column >= 4 ? column - 4 : column;
        return ((suit << 4) + rank) << 4;
    }
    return kNoTile;
}

void CTilePickerDlg::Choose(DWORD code)
{
    // Stored before the target is told, so GetChosenCode is already right while NotifyAndRun runs.
    m_nCode = code;
    if (m_pTarget != nullptr)
        m_pTarget->NotifyAndRun(code);
}

void CTilePickerDlg::Cancel()
{
    Choose(kNoTile);
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void CTilePickerDlg::OnPaint()
{
    // Made before the picture is checked: it validates the window, and without that WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    Gdiplus::Bitmap* image = GridImage();
    if (image == nullptr)
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(image, 0, 0, 0, 0, kColumns * m_cw + 8, 4 * m_ch + 3, Gdiplus::UnitPixel);
}

void CTilePickerDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A press outside both areas reports kNoTile and closes the picker as well.
    Choose(CodeAt(point.x, point.y));
    CWnd::OnLButtonDown(flags, point);
    ShowWindow(SW_HIDE);
}

void CTilePickerDlg::OnRButtonDown(UINT flags, CPoint point)
{
    CWnd::OnRButtonDown(flags, point);
    Cancel();
}

void InstallTilePickerFactory()
{
    SetTilePickerFactory([](CActionItem* owner) -> std::unique_ptr<ITilePicker> {
        auto picker = std::make_unique<CTilePickerDlg>(owner, owner != nullptr ? owner->GetOwner() : nullptr);
        // The caller gets null when the window fails, otherwise sole ownership of the picker.
        if (!picker->CreatePicker())
            return nullptr;
        return picker;
    });
}
