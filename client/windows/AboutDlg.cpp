/*
 * Shows the about box as a themed picture with the program's version painted into it. OnInitDialog
 * prepares the background image, places the two buttons, makes the fonts, reads the version and
 * then draws it. The version comes from the executable's own version resource, and a failed lookup
 * falls back to zeroed version data. OnCommand ends the dialog with IDOK or IDCANCEL.
 */
#include "client/windows/AboutDlg.h"

#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "host/kernel/module.h"
#include "host/kernel/version.h"
#include "platform/log/LogFile.h"

#include <cstring>
#include <memory>

namespace {

constexpr char kBackground[] = "About.bmp";
constexpr int kCorner = 20;
// The right edge, 295, is where the OK button starts, so a long version line ends in an ellipsis
// before reaching it.
constexpr RECT kVersionRect{106, 68, 295, 84};

HFONT MakeFont(int weight)
{
    return CreateFont(12, 0, 0, 0, weight, FALSE, FALSE, FALSE, 134, 0, 0, 0, 0, "宋体");
}

} // namespace

CString FormatAboutVersion(const void* fixed, UINT length)
{
    // Zeroed first, so missing or short data gives "0.0 Beta:1 Build:0".
    VS_FIXEDFILEINFO info{};
    if (fixed != nullptr && length >= sizeof(VS_FIXEDFILEINFO))
        std::memcpy(&info, fixed, sizeof(info));
    const int a = int((info.dwFileVersionMS >> 16) & 0xFF);
    const int b = int(info.dwFileVersionMS & 0xFF);
    const int c = int((info.dwFileVersionLS >> 16) & 0xFF);
    const int d = int(info.dwFileVersionLS & 0xFF);
    CString text;
    text.Format("渚岚麻将 %d.%d Beta:%d Build:%d", a, b, c + 1, d);
    return text;
}

CString ProgramAboutVersion()
{
    char path[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, path, sizeof(path)) == 0)
        return FormatAboutVersion(nullptr, 0);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return FormatAboutVersion(nullptr, 0);
    std::unique_ptr<BYTE[]> block(new BYTE[size]);
    // VerQueryValueA points value into block, so block must live until the text is formatted.
    void* value = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path, handle, size, block.get()) || !VerQueryValueA(block.get(), "\\", &value, &length))
        return FormatAboutVersion(nullptr, 0);
    return FormatAboutVersion(value, length);
}

CAboutDlg::CAboutDlg(CWnd* parent) : CThemedDialog(IDD, parent) {}

CAboutDlg::~CAboutDlg()
{
    if (m_hFont)
        DeleteObject(m_hFont);
    if (m_hBoldFont)
        DeleteObject(m_hBoldFont);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp(kBackground) : nullptr;
    if (!PrepareImage(background, kCorner)) {
        EndDialog(-1);
        return FALSE;
    }
    PlaceButton(m_buttons[0], kOkId, theme->Bmp("AboutBtn0.bmp"), 295, 73);
    PlaceButton(m_buttons[1], kCloseId, theme->Bmp("AboutBtn1.bmp"), 353, 6);
    m_hFont = MakeFont(FW_NORMAL);
    m_hBoldFont = MakeFont(FW_BOLD);
    m_strVersion = ProgramAboutVersion();
    // The background goes in before the text, which would otherwise be painted over.
    CopyBackground(background);
    DrawVersion();
    CenterWindow();
    return TRUE;
}

void CAboutDlg::DrawVersion()
{
    HDC image = ImageDc();
    if (image == nullptr)
        return;
    HGDIOBJ old = SelectObject(image, m_hFont);
    SetBkMode(image, TRANSPARENT);
    SetTextColor(image, RGB(255, 255, 255));
    RECT rect = kVersionRect;
    DrawText(image, m_strVersion, -1, &rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // A font still selected into a DC cannot be deleted, and the destructor deletes m_hFont.
    SelectObject(image, old);
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kOkId:
        EndDialog(IDOK);
        return TRUE;
    case kCloseId:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CThemedDialog::OnCommand(wParam, lParam);
    }
}
