/*
 * Shows a notice or question on a themed picture and carries out what its OK stands for.
 * CNoticeDialogRunner passes the content in before DoModal; OnInitDialog then prepares and
 * measures the text, makes the image and buttons, and draws everything once into the image.
 * Drawing also records the lines and the link's place, which the mouse handlers use afterwards.
 * OnCommand leads to RunOk, where ClassifyNoticeOk picks the action and INoticeHost performs it.
 */
#include "client/windows/NoticeDlg.h"

#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ControlMaps.h"
#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/cursor.h"
#include "host/user/messages.h"
#include "host/user/rect.h"
#include "platform/log/LogFile.h"
#include "platform/settings/OpenPage.h"
#include "uikit/skin/SkinMsgBox.h"

#include <cstring>

namespace {

constexpr COLORREF kKeyColour = RGB(255, 0, 255);
constexpr int kCorner = 20;
constexpr int kEdgeMargin = 10;
constexpr int kIconGap = 6;

CString Numbered(const char* format, int n)
{
    CString name;
    name.Format(format, n);
    return name;
}

// COLORREF keeps red in the low byte: 0x29B3F8 is red F8, green B3, blue 29, an orange, and
// 0xF8CF29 is red 29, green CF, blue F8, a light blue.
COLORREF LinkColour(int skinBack)
{
    return skinBack == 0 ? 0x29B3F8 : 0xF8CF29;
}

HFONT MakeNoticeFont(int height, int weight)
{
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 134, 3, 2, 1, 2, "宋体");
}

} // namespace

// All three words have to match: (64, 0, 1) asks for automatic play, (64, 0, 2) and (100, 100,
// 100) quit, while (64, 5, 1) just closes.
NoticeOkAction ClassifyNoticeOk(int style, int extra, int flag)
{
    if (style == 64 && extra == 0 && flag == 1)
        return NoticeOkAction::AutoPlay;
    if ((style == 64 && extra == 0 && flag == 2) || (style == 100 && extra == 100 && flag == 100))
        return NoticeOkAction::Quit;
    return NoticeOkAction::Close;
}

FramePtr BuildAutoPlayRequest(DWORD ownStatus, LPCSTR ownName)
{
    FramePtr frame = AllocFrame(kAutoPlayRequestId, kAutoPlayRequestLength);
    if (!frame)
        return frame;
    // The request asks for the opposite of the present state: status 0x20 sends 0, status 0 sends
    // 1.
    const DWORD on = (ownStatus & 0x20) == 0 ? 1 : 0;
    std::memcpy(frame->Body(), &on, 4);
    // The zeroed buffer gives the unused bytes a defined value. lstrcpyn keeps at most 19 bytes
    // and ends them with a null; with the 4 bytes before it the name fills the 24-byte body.
    char name[20] = {};
    lstrcpyn(name, ownName, int(sizeof(name)));
    std::memcpy(frame->Body() + 4, name, sizeof(name));
    return frame;
}

BEGIN_MESSAGE_MAP(CNoticeDlg, CThemedDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNoticeDlg::CNoticeDlg(CWnd* parent) : CThemedDialog(IDD, parent) {}

CNoticeDlg::~CNoticeDlg()
{
    for (HFONT* font : {&m_fontText, &m_fontSmall, &m_fontLarge}) {
        if (*font)
            DeleteObject(*font);
        *font = nullptr;
    }
}

// Has to run before DoModal, since OnInitDialog builds the whole dialog from these values.
void CNoticeDlg::SetContent(LPCSTR text, int kind, int style, int extra, int flag)
{
    m_strText = text ? text : "";
    // Four backgrounds exist; any other kind is shown as a plain notice.
    m_nKind = kind >= 0 && kind <= 3 ? kind : 0;
    m_nStyle = style;
    m_nExtra = extra;
    m_nFlag = flag;
}

// Each step needs the ones before it: measuring needs the font and the final text, and drawing
// needs the image and m_bMultiLine. When MakeImage fails, DoModal returns -1; going on is not
// possible, because MakeButtons and DrawImage use the theme without a null check.
BOOL CNoticeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    MakeFonts();
    PrepareText();
    MeasureText();
    if (!MakeImage()) {
        EndDialog(-1);
        return FALSE;
    }
    MakeButtons();
    DrawImage();
    CenterWindow(CWnd::GetDesktopWindow());
    return TRUE;
}

void CNoticeDlg::MakeFonts()
{
    m_fontSmall = MakeNoticeFont(12, 400);
    m_fontLarge = MakeNoticeFont(14, 450);
    LOGFONT lf{};
    // The text font is a second font with the small one's description, not a shared handle, so the
    // destructor can delete all three. If it stays null, the DC's own font is used.
    if (m_fontSmall && GetObject(m_fontSmall, sizeof(lf), &lf) > 0)
        m_fontText = CreateFontIndirect(&lf);
}

void CNoticeDlg::PrepareText()
{
    m_pages = CurrentNoticeLinkPages();
    m_strText = CollapseBlankLines(m_strText);
    // The link phrases are looked for before RewriteNoticeLinks replaces them, and the length is
    // taken before that too. It counts bytes, not characters: 150 is still short, 151 is long.
    m_bHasLink = NoticeHasLink(m_strText, m_pages) ? TRUE : FALSE;
    m_bLongText = m_strText.size() > kLongText ? TRUE : FALSE;
    m_rcText = m_nKind == 1 ? RECT{0, 0, 260, 60} : RECT{0, 0, 236, 60};
    // A starting place for the link; DrawText replaces it when a wrapped line begins with a web
    // address.
    if (m_bHasLink || m_bLongText)
        m_rcLink = {76, 88, 325, 100};
    if (m_bHasLink)
        m_strText = RewriteNoticeLinks(m_strText, m_pages);
}

int CNoticeDlg::MeasureWidth(HDC dc, const std::string& text) const
{
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

void CNoticeDlg::MeasureText()
{
    // The dialog's image does not exist yet, so the text is measured on the screen DC.
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = m_fontText ? SelectObject(screen, m_fontText) : nullptr;
    const int boxWidth = m_rcText.right - m_rcText.left;
    const int bytes = NoticeLineBytes(boxWidth, MeasureWidth(screen, "a"));
    const auto lines = WrapNoticeText(m_strText, boxWidth, bytes,
                                      [&](const std::string& piece) { return MeasureWidth(screen, piece); });
    SIZE extent{};
    GetTextExtentPoint32(screen, "a", 1, &extent);
    if (old)
        SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // Without lines the size stays zero and m_bMultiLine FALSE.
    if (lines.empty())
        return;
    const int count = int(lines.size());
    m_bMultiLine = count != 1 ? TRUE : FALSE;
    m_szText = {boxWidth, extent.cy * count + m_nLineSpacing * (count - 1)};
    m_rcTextBlock = {0, 0, m_szText.cx, m_szText.cy};
}

BOOL CNoticeDlg::MakeImage()
{
    CTheme* theme = Theme();
    HBITMAP back = theme ? theme->Bmp(std::string(Numbered("MessageDlg%d.bmp", m_nKind))) : nullptr;
    BITMAP info{};
    if (back == nullptr || GetObject(back, sizeof(info), &info) <= 0) {
        TheLog().Printf("【CNoticeDlg::MakeImage】the background of kind %d is missing", m_nKind);
        return FALSE;
    }
    return PrepareImage(back, kCorner);
}

// The image number picks the strip's file and is separate from the command id: the OK button uses
// strip 0, 2 or 3 depending on the notice.
void CNoticeDlg::MakeButtons()
{
    CTheme* theme = Theme();
    struct Place {
        UINT id;
        int image;
        int x, y;
    };
    std::vector<Place> places;
    if (m_nKind == 1)
        places = {{kOkId, 0, 68, 106}, {kCancelId, 1, 239, 106}};
    else if (ClassifyNoticeOk(m_nStyle, m_nExtra, m_nFlag) == NoticeOkAction::AutoPlay)
        places = {{kOkId, 3, 113, 107}};
    else
        places = {{kOkId, 2, 125, 105}};
    // Only buttons whose strip is found are counted, so m_buttons is filled without gaps. No
    // layout has more than two places, which the array of three can hold.
    m_nButtons = 0;
    for (const Place& place : places) {
        HBITMAP strip = theme->Bmp(std::string(Numbered("MessageBtn%d.bmp", place.image)));
        BITMAP info{};
        if (strip != nullptr && GetObject(strip, sizeof(info), &info) > 0)
            PlaceButton(m_buttons[m_nButtons++], place.id, strip, place.x, place.y);
    }
}

void CNoticeDlg::DrawImage()
{
    CTheme* theme = Theme();
    HBITMAP back = theme->Bmp(std::string(Numbered("MessageDlg%d.bmp", m_nKind)));
    {
        CThemeScratchGuard scratch;
        theme->Blit(ImageDc(), 0, 0, m_nWidth, m_nHeight, back, 0, 0, SRCCOPY);
        const char* icon = nullptr;
        POINT at{};
        // Kind 1 has its own icon whatever the style; other kinds get one only for style 0x40 with
        // extra 0 or 5.
        if (m_nKind == 1) {
            icon = "normaltip.bmp";
            at = {19, 40};
        } else if (m_nStyle == 0x40 && (m_nExtra == 0 || m_nExtra == 5)) {
            icon = "ExitTrusttip.bmp";
            at = {12, 38};
        }
        // Set before DrawText runs, which keeps the text clear of this edge.
        m_nIconRight = 0;
        if (icon) {
            HBITMAP picture = theme->Bmp(icon);
            m_nIconRight = at.x + theme->Images().Width(icon);
            theme->DrawTransparent(ImageDc(), at.x, at.y, theme->Images().Width(icon), theme->Images().Height(icon),
                                   picture, 0, 0, kKeyColour);
        }
    }
    DrawText(ImageDc());
}

void CNoticeDlg::DrawText(HDC dc)
{
    // Plain long text starts at 78 + 116 = 194, long text with a link at 58. On a picture 360 wide
    // the 236-pixel box would end at 430, past the limit of 350, so the next step moves it left to
    // 114.
    int left = m_nKind == 1 ? 94 : 78;
    if (m_bLongText)
        left += m_nKind == 1 ? 100 : (m_bHasLink ? -20 : 116);
    int width = m_rcText.right - m_rcText.left;
    // The offset table can push a long text past the picture's edge; it is brought back inside.
    if (left + width > m_nWidth - kEdgeMargin)
        left = std::max(kEdgeMargin, m_nWidth - kEdgeMargin - width);
    // Never under the icon: a wider icon than the offsets allow for pushes the text right.
    if (m_nIconRight > 0 && left < m_nIconRight + kIconGap) {
        // An icon ending at 72 leaves text at 78 alone; one ending at 82 moves it to 88. The width
        // then shrinks so that the right margin still holds, down to zero at worst.
        left = m_nIconRight + kIconGap;
        width = std::min(width, std::max(0, m_nWidth - kEdgeMargin - left));
    }
    m_rcArea = {left, 46, left + width, 46 + (m_rcText.bottom - m_rcText.top)};
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = m_fontText ? SelectObject(dc, m_fontText) : nullptr;
    const int skin = CurrentSkinBack();
    const COLORREF textColour = DialogTextColour(skin, RGB(0, 0, 0));
    // Reset together, since m_nLinkLine is an index into m_drawnLines.
    m_drawnLines.clear();
    m_nLinkLine = -1;
    // A single line goes through the system's DrawText, where DT_NOPREFIX keeps an ampersand as a
    // character instead of an underline.
    if (!m_bMultiLine) {
        SetTextColor(dc, StartsWithWebAddress(m_strText) ? LinkColour(skin) : textColour);
        RECT area = m_rcArea;
        ::DrawText(dc, m_strText.c_str(), int(m_strText.size()), &area, DT_WORDBREAK | DT_NOPREFIX);
        m_drawnLines.push_back(m_strText);
    } else {
        // Wrapped again rather than reusing MeasureText's result, because the icon may have
        // narrowed the width.
        const int bytes = NoticeLineBytes(width, MeasureWidth(dc, "a"));
        const auto lines = WrapNoticeText(m_strText, width, bytes,
                                          [&](const std::string& piece) { return MeasureWidth(dc, piece); });
        SIZE extent{};
        GetTextExtentPoint32(dc, "a", 1, &extent);
        int top = m_rcArea.top;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines[i];
            const bool more = i + 1 < lines.size();
            const bool nextFits = top + 2 * extent.cy + m_nLineSpacing <= m_rcArea.bottom;
            if (more && !nextFits)
                line = EllipsizeNoticeLine(line, width,
                                           [&](const std::string& piece) { return MeasureWidth(dc, piece); });
            const bool link = StartsWithWebAddress(line);
            SetTextColor(dc, link ? LinkColour(skin) : textColour);
            TextOut(dc, m_rcArea.left, top, line.c_str(), int(line.size()));
            if (link) {
                m_rcLink = {m_rcArea.left, top, m_rcArea.right, top + 12};
                // Taken before the push, so the size is the index this line is about to get.
                m_nLinkLine = int(m_drawnLines.size());
            }
            m_drawnLines.push_back(line);
            if (more && !nextFits)
                break;
            top += extent.cy + m_nLineSpacing;
        }
    }
    if (oldFont)
        SelectObject(dc, oldFont);
}

void CNoticeDlg::OnMouseMove(UINT, CPoint point)
{
    if (::PtInRect(&m_rcLink, point))
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
}

// WM_SETCURSOR comes ahead of each mouse move. TRUE stops the default handling from putting the
// arrow back over the link.
BOOL CNoticeDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (hitTest == HTCLIENT && ::PtInRect(&m_rcLink, point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

void CNoticeDlg::OnLButtonDown(UINT flags, CPoint point)
{
    CThemedDialog::OnLButtonDown(flags, point);
    if (!m_bHasLink || !::PtInRect(&m_rcLink, point))
        return;
    // The address on the link line when the text shows one, else the membership page.
    std::string page = m_pages.member;
    // Text drawn as a single line leaves m_nLinkLine at -1, so a click there opens the membership
    // page.
    if (m_nLinkLine >= 0 && size_t(m_nLinkLine) < m_drawnLines.size()) {
        const std::string& line = m_drawnLines[size_t(m_nLinkLine)];
        // Leading blanks are dropped so that the string begins with the address itself.
        page = line.substr(line.find_first_not_of(' '));
    }
    // The address comes with the server's text: only a web page is opened (never a file, a share
    // or another program's scheme).
    if (!OpenPageURL(page.c_str()))
        TheLog().Printf("【CNoticeDlg::OnLButtonDown】the page was not opened: %s", page.c_str());
}

// Unlike the information dialogs, the notice leaves its buttons' colours to the dialog.
HBRUSH CNoticeDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_STATIC)
        return TransparentText(dc);
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CNoticeDlg::RunOk()
{
    // GetNoticeHost stands in a host that does nothing when none is registered, so the pointer
    // needs no check.
    INoticeHost* host = GetNoticeHost();
    switch (ClassifyNoticeOk(m_nStyle, m_nExtra, m_nFlag)) {
    case NoticeOkAction::AutoPlay: {
        host->MarkNoticeShown();
        host->FlashMainWindow();
        DWORD status = 0;
        CString name;
        // Without an own player there is no status or name to send. The break still leads to
        // EndDialog, so the notice closes with IDOK as it does for the other actions.
        if (!host->GetOwnPlayer(&status, &name)) {
            TheLog().Printf("【CNoticeDlg::RunOk】no own player: the automatic-play request is not sent");
            break;
        }
        FramePtr request = BuildAutoPlayRequest(status, name);
        if (request)
            host->SendRequest(*request);
        break;
    }
    case NoticeOkAction::Quit:
        host->QuitGame();
        break;
    case NoticeOkAction::Close:
        break;
    }
    EndDialog(IDOK);
}

BOOL CNoticeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The theme's buttons send their own ids; IDOK and IDCANCEL are what the dialog manager sends
    // for Enter and Escape. Cancelling runs no action, even on a notice that has only an OK
    // button.
    switch (LOWORD(wParam)) {
    case kOkId:
    case IDOK:
        RunOk();
        return TRUE;
    case kCancelId:
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// Returns IDOK or IDCANCEL from the themed dialog, or -1 when its background is missing.
int CNoticeDialogRunner::Run(CWnd* parent, LPCSTR text, int kind, UINT style, int extra, BOOL flag)
{
    if (TableWindowTheme() == nullptr) {
        // Before the theme is loaded the toolkit's skinned box stands in.
        UINT type = kind == 1 ? (MB_OKCANCEL | MB_ICONQUESTION) : (MB_OK | MB_ICONINFORMATION);
        // Style, extra and flag are not passed on, so OK in this box runs none of the notice's
        // actions.
        CSkinMsgBox box(text, type, 0);
        return int(box.DoModal());
    }
    CNoticeDlg dialog(parent);
    dialog.SetContent(text, kind, int(style), extra, int(flag));
    return int(dialog.DoModal());
}
