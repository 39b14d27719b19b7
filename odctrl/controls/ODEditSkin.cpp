// The edit's class-wide skin (section "ODEdit"), its application to one edit, and the look setters
// whose values survive a theme change.

#include "odctrl/controls/ODEdit.h"

#include "host/user/winuser.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"

#include <cstring>

namespace {

constexpr char kSection[] = "ODEdit";

// One set of values serves the whole class. LoadSkin fills it from the theme, and ApplySkin copies
// it into an edit wherever the program has not set a value of its own.
struct EditSkin {
    COLORREF disableText, text, bk, disableBk, selText, selBk, border, caret;
    int borderWidth, usePwdImg, bkMode, caretWidth;
    // Room for one byte and its terminating zero.
    char pwdChar[2];
    char textFont[CODEdit::STRING_SIZE];
    char bkImg[CODEdit::STRING_SIZE];
    char pwdImg[CODEdit::STRING_SIZE];
    char menu[5][CODEdit::STRING_SIZE];
};

// The order must match EditSkin::menu and the indices 0 to 4 that ApplySkin uses; a key moved here
// would put its text on another menu item.
const char* const kMenuKeys[5] = {"MenuCut", "MenuCopy", "MenuPaste", "MenuClear", "MenuSelAll"};

EditSkin StartSkin()
{
    // Zeroing everything first leaves the font and image strings empty and usePwdImg off until a
    // theme names something. The caret's colour and width have no key in LoadSkin, so the values
    // given below are the ones every edit receives unless it sets its own.
    EditSkin s{};
    s.disableText = ::GetSysColor(COLOR_WINDOWTEXT);
    s.text = ::GetSysColor(COLOR_WINDOWTEXT);
    s.bk = ::GetSysColor(COLOR_WINDOW);
    s.disableBk = ::GetSysColor(COLOR_GRAYTEXT);
    s.selText = ::GetSysColor(COLOR_WINDOW);
    s.selBk = ::GetSysColor(COLOR_HIGHLIGHT);
    s.border = ::GetSysColor(COLOR_WINDOWTEXT);
    s.caret = ::GetSysColor(COLOR_WINDOWTEXT);
    s.borderWidth = 1;
    s.caretWidth = 1;
    std::strcpy(s.pwdChar, "*");
    const char* const menu[5] = {"剪切", "复制", "粘贴", "删除", "全选"};
    for (int i = 0; i < 5; ++i)
        std::strcpy(s.menu[i], menu[i]);
    return s;
}

// The values are built at the first call and not at program start, so code that runs during static
// initialisation can use them whatever the order of the source files.
EditSkin& Skin()  // UI thread only
{
    static EditSkin skin = StartSkin();
    return skin;
}

// The initialiser exists for its side effect: it registers LoadSkin as the loader for OD_SKIN_EDIT
// during static initialisation.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_EDIT, &CODEdit::LoadSkin);

// The present content of value is passed along as the default, so the result is collected in a
// separate buffer. size must lie between 1 and STRING_SIZE, because that many bytes are copied out
// of buf, and the last one is forced to zero.
void ReadString(const char* key, char* value, int size)
{
    char buf[CODEdit::STRING_SIZE] = {};
    ODCtrlGetThemeString(kSection, key, value, buf, size);
    std::memcpy(value, buf, size_t(size));
    value[size - 1] = '\0';
}

// A member whose set flag is on was given by the program and outlasts theme changes; the others
// follow the class.
template <typename M, typename T>
void Fill(M& member, const T& classValue)
{
    if (!member.set)
        member.value = classValue;
}

// The members differ in size, so the room is taken from sizeof(member.value); value must therefore
// be a real array, not a pointer.
template <typename S>
void FillString(S& member, const char* classValue)
{
    if (member.set)
        return;
    // A longer class value is cut to the member's room.
    const size_t length = strnlen(classValue, sizeof(member.value) - 1);
    std::memcpy(member.value, classValue, length);
    member.value[length] = '\0';
}

}  // namespace

void CODEdit::LoadSkin()
{
    (void)s_skinJoined;
    // Each entry is read with its current value as the fallback, so a theme is laid over what is
    // already there. ResetClassSkin is the way back to the starting values. No edit changes until
    // its ApplySkin runs.
    EditSkin& s = Skin();
    s.disableText = ODCtrlGetThemeColor(kSection, "DisableTextColor", s.disableText);
    s.text = ODCtrlGetThemeColor(kSection, "TextColor", s.text);
    s.bk = ODCtrlGetThemeColor(kSection, "BkgndColor", s.bk);
    s.disableBk = ODCtrlGetThemeColor(kSection, "DisableBkgndColor", s.disableBk);
    s.selText = ODCtrlGetThemeColor(kSection, "SelTextColor", s.selText);
    s.selBk = ODCtrlGetThemeColor(kSection, "SelBkgndColor", s.selBk);
    s.border = ODCtrlGetThemeColor(kSection, "BorderColor", s.border);
    s.borderWidth = ODCtrlGetThemeInt(kSection, "BorderWidth", s.borderWidth);
    s.usePwdImg = ODCtrlGetThemeInt(kSection, "UsePwdImg", s.usePwdImg);
    s.bkMode = ODCtrlGetThemeInt(kSection, "BkMode", s.bkMode);
    ReadString("PwdChar", s.pwdChar, int(sizeof(s.pwdChar)));
    ReadString("TextFont", s.textFont, int(sizeof(s.textFont)));
    ReadString("BkImg", s.bkImg, int(sizeof(s.bkImg)));
    ReadString("PwdImg", s.pwdImg, int(sizeof(s.pwdImg)));
    for (int i = 0; i < 5; ++i)
        ReadString(kMenuKeys[i], s.menu[i], int(sizeof(s.menu[i])));
}

void CODEdit::ResetClassSkin()
{
    // Edits keep the values they have already copied until ApplySkin is called on them.
    Skin() = StartSkin();
}

// The members are filled first, because the border, margin and image steps below read them. It can
// be run again after each theme change, since values set by the program are passed over.
void CODEdit::ApplySkin()
{
    const EditSkin& s = Skin();
    Fill(m_crDisableText, s.disableText);
    Fill(m_crText, s.text);
    Fill(m_crDisableBk, s.disableBk);
    Fill(m_crBk, s.bk);
    Fill(m_crSelText, s.selText);
    Fill(m_crSelBk, s.selBk);
    Fill(m_crCaret, s.caret);
    Fill(m_crBorder, s.border);
    Fill(m_nCaretWidth, s.caretWidth);
    Fill(m_nUsePwdImg, s.usePwdImg);
    Fill(m_nBkMode, s.bkMode);
    FillString(m_szPwdChar, s.pwdChar);
    FillString(m_szTextFont, s.textFont);
    FillString(m_szBkImg, s.bkImg);
    FillString(m_szPwdImg, s.pwdImg);
    FillString(m_szMenuCut, s.menu[0]);
    FillString(m_szMenuCopy, s.menu[1]);
    FillString(m_szMenuPaste, s.menu[2]);
    FillString(m_szMenuClear, s.menu[3]);
    FillString(m_szMenuSelAll, s.menu[4]);
    // After Fill the member holds the right colour whichever side it came from, so no test of the
    // set flag is needed.
    m_border.SetColor(m_crBorder.value, 0);
    // A width given through SetBorder has already reached the border and the margins, so only a
    // class width is applied here.
    if (!m_nBorderWidth.set) {
        m_nBorderWidth.value = s.borderWidth;
        const int widths[4] = {s.borderWidth, s.borderWidth, s.borderWidth, s.borderWidth};
        m_border.SetBorderWidths(nullptr, widths);
        ResetMargins();
    }
    // The picture is loaded anew because another theme may name another file; it is dropped when
    // the edit is no password field or does not use pictures.
    if (IsPassword() && m_nUsePwdImg.value != 0 && !m_szPwdImg.set)
        LoadPwdImage();
    else if (!IsPassword() || m_nUsePwdImg.value == 0)
        m_imgPwd.Free();
    if (m_nBkMode.value == BK_IMAGE && !m_szBkImg.set)
        LoadBkImage();
    else if (m_nBkMode.value != BK_IMAGE)
        m_imgBk.Free();
    // With the parent showing through, the area behind the edit may look different under the new
    // theme. The text area is converted from the edit's coordinates to the screen's and then to
    // the parent's before the parent is told to redraw it.
    if (m_nBkMode.value == BK_PARENT && HasWindow()) {
        if (CWnd* parent = GetParent()) {
            RECT w = GetTextArea();
            ClientToScreen(&w);
            parent->ScreenToClient(&w);
            parent->InvalidateRect(&w, TRUE);
        }
    }
}

void CODEdit::ResetMargins()
{
    const int w = m_nBorderWidth.value;
    // Half the border plus two pixels: width 1 gives 2, width 3 gives 3, width 4 gives 4, and zero
    // or less gives 2. The width member must be stored before this is called.
    m_nLeftMargin = (w < 1 ? 0 : w / 2) + 2;
    m_nRightMargin = m_nLeftMargin;
}

void CODEdit::LoadPwdImage()
{
    // Freeing first means an empty name leaves no picture instead of the previous one.
    m_imgPwd.Free();
    if (m_szPwdImg.value[0] != '\0')
        ODCtrlLoadThemeImage(m_szPwdImg.value, &m_imgPwd);
}

void CODEdit::LoadBkImage()
{
    m_imgBk.Free();
    if (m_szBkImg.value[0] != '\0')
        ODCtrlLoadThemeImage(m_szBkImg.value, &m_imgBk);
    m_imgBk.SetDrawMode(CODSkinImage::DRAW_TILE);
}

// ---- Look setters ----------------------------------------------------------------------------

void CODEdit::SetFont(const LOGFONT& font, BOOL repaint)
{
    m_font = font;
    // The font now belongs to the program; with the flag on, ApplySkin no longer copies the
    // theme's font name over this member.
    m_szTextFont.set = TRUE;
    if (repaint)
        Repaint();
}

// Looks for a font in steps: the nearest dialog above the edit, then the direct parent or the edit
// itself, and last the system's icon title font. The result goes through SetFont and so counts as
// set by the program.
void CODEdit::FindDialogFont()
{
    HFONT font = nullptr;
    HWND parent = HasWindow() ? ::GetParent(m_hWnd) : nullptr;
    for (HWND up = parent; up != nullptr && font == nullptr; up = ::GetParent(up)) {
        // A longer class name is cut to 15 characters and still cannot equal the six of the dialog
        // class "#32770".
        char cls[16] = {};
        if (::GetClassName(up, cls, int(sizeof(cls))) > 0 && std::strcmp(cls, "#32770") == 0) {
            font = reinterpret_cast<HFONT>(::SendMessage(up, WM_GETFONT, 0, 0));
            break;  // a dialog without a font ends the walk
        }
    }
    // Also reached when a dialog was found but answered without a font.
    if (font == nullptr && HasWindow())
        font = reinterpret_cast<HFONT>(::SendMessage(parent != nullptr ? parent : m_hWnd, WM_GETFONT, 0, 0));
    // Zeroed so that an empty face name afterwards shows that no source delivered a font.
    LOGFONT lf{};
    if (font == nullptr || ::GetObject(font, sizeof(lf), &lf) == 0)
        ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
    if (lf.lfFaceName[0] == '\0')
        return;  // nothing found: the control's own default stays
    SetFont(lf, TRUE);
}

// Either half can be left alone: a colour of -1 keeps the colour and a negative width keeps the
// width. SetBorder(-1, RGB(255, 0, 0)) only recolours, while a width of 0 is a real setting.
void CODEdit::SetBorder(int width, COLORREF color)
{
    if (color != COLORREF(-1)) {
        m_crBorder = {color, TRUE};
        m_border.SetColor(color, 0);
    }
    if (width >= 0) {
        // Stored before ResetMargins, which computes from this member.
        m_nBorderWidth = {width, TRUE};
        ResetMargins();
        const int widths[4] = {width, width, width, width};
        m_border.SetBorderWidths(nullptr, widths);
    }
    Repaint();
}

int CODEdit::SetUsePwdImg(int use)
{
    const int previous = m_nUsePwdImg.value;
    m_nUsePwdImg = {use, TRUE};
    if (use != 0 && !m_szPwdImg.set)
        LoadPwdImage();
    else if (use == 0)
        m_imgPwd.Free();
    if (previous != use)
        Repaint();
    return previous;
}

// Returns the former mode so the caller can restore it. Leaving BK_IMAGE releases the picture, and
// the mode is marked as set, so a later theme cannot change it.
int CODEdit::SetBkMode(int mode)
{
    const int previous = m_nBkMode.value;
    if (mode == BK_IMAGE && !m_szBkImg.set)
        LoadBkImage();
    else if (mode != BK_IMAGE)
        m_imgBk.Free();
    m_nBkMode = {mode, TRUE};
    if (previous != mode)
        Repaint();
    return previous;
}

void CODEdit::SetPwdImageSpec(const char* spec)
{
    // At most STRING_SIZE - 1 bytes are written and the rest of that span is padded with zeros;
    // the array's last byte is not touched and has to be zero already. A null spec acts as an
    // empty one and removes the picture.
    std::strncpy(m_szPwdImg.value, spec != nullptr ? spec : "", STRING_SIZE - 1);
    m_szPwdImg.set = TRUE;
    LoadPwdImage();
    Repaint();
}

void CODEdit::SetBkImageSpec(const char* spec)
{
    std::strncpy(m_szBkImg.value, spec != nullptr ? spec : "", STRING_SIZE - 1);
    // Marked even for an empty spec, so "no picture" is also a choice that the theme does not
    // override.
    m_szBkImg.set = TRUE;
    LoadBkImage();
    Repaint();
}

void CODEdit::SetTextColor(COLORREF color)
{
    m_crText = {color, TRUE};
    Repaint();
}

void CODEdit::SetBkgndColor(COLORREF color)
{
    m_crBk = {color, TRUE};
    Repaint();
}

void CODEdit::CaptureParentBkgnd(CDC* parentDC)
{
    if (!HasWindow() || parentDC == nullptr || GetParent() == nullptr)
        return;
    // The same rectangle is needed twice: area stays in the edit's coordinates, and w becomes its
    // place in the parent, whose top left corner is where the copy starts.
    RECT area = GetTextArea();
    RECT w = area;
    ClientToScreen(&w);
    GetParent()->ScreenToClient(&w);
    const POINT source{w.left, w.top};
    m_parentBkgnd.Capture(parentDC, &area, &source);
}
