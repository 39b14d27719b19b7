// The skinned message box: skin values, button sets by type, layout and the countdown.

#include "odctrl/dialogs/ODMsgDlg.h"

#include "host/afx/DataExchange.h"
#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/afx/WinApp.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODTheme.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kSection[] = "ODMsgDlg";
constexpr char kNoTemplate[] = "对话框资源错误";

// Class-wide skin values, UI thread only.
struct MsgSkin {
    // In the order of the ID_ enum. The dialog id of 0 means that no template is requested until a
    // theme supplies one.
    int ids[CODMsgDlg::ID_COUNT] = {0, 0, 0, 1, 2, 6, 7};
    char specs[CODMsgDlg::SPEC_COUNT][128] = {};
};

MsgSkin g_skin;

// Index for index with the ID_ enum; a key moved here would load into the wrong id.
const char* const kIdKeys[CODMsgDlg::ID_COUNT] = {"ImageID", "TextID", "DialogID", "Btn1ID",
                                                  "Btn2ID",  "Btn3ID", "Btn4ID"};
// The first four follow the ICON_ values, the other six the caption lists from LIST_FIRST on. The
// lists are not in the order of the MB_ type values, which is why each button set names its own.
const char* const kSpecKeys[CODMsgDlg::SPEC_COUNT] = {
    "MB_ICONWARNING",      "MB_ICONINFORMATION", "MB_ICONQUESTION", "MB_ICONSTOP", "MB_ABORTRETRYIGNORE",
    "MB_OKCANCEL",         "MB_RETRYCANCEL",     "MB_YESNO",        "MB_YESNOCANCEL", "MB_OK"};

// Registers the loader during static initialisation, so no other code has to call it by name.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_MSGDLG, &CODMsgDlg::LoadSkin);

// Captions and results share an index; entries from count on are unused.
struct ButtonSet {
    int count;
    const char* captions[3];
    int results[3];
    int list;  // index of the caption list in the specs
};

// By the low four type bits; anything above 5 counts as MB_OK.
const ButtonSet kSets[6] = {
    {1, {"确定", nullptr, nullptr}, {1, 0, 0}, CODMsgDlg::LIST_FIRST + 5},
    {2, {"确定", "取消", nullptr}, {1, 2, 0}, CODMsgDlg::LIST_FIRST + 1},
    {3, {"放弃", "重试", "忽略"}, {3, 4, 5}, CODMsgDlg::LIST_FIRST + 0},
    {3, {"是", "否", "取消"}, {6, 7, 2}, CODMsgDlg::LIST_FIRST + 4},
    {2, {"是", "否", nullptr}, {6, 7, 0}, CODMsgDlg::LIST_FIRST + 3},
    {2, {"重试", "取消", nullptr}, {4, 2, 0}, CODMsgDlg::LIST_FIRST + 2},
};

std::string Trim(const std::string& text)
{
    // For " OK " the first kept character is 1 and the last 2, so two characters are copied. Text
    // of blanks only gives an empty string.
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CODMsgDlg, CODDialog)

BEGIN_MESSAGE_MAP(CODMsgDlg, CODDialog)
ON_WM_TIMER()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CODMsgDlg::CODMsgDlg(const char* text, const char* caption, UINT type, int timeoutSeconds, BOOL move, CWnd* parent)
{
    (void)s_skinJoined;
    // Each box works on its own copy of the skin values, so loading or resetting the class skin
    // does not alter one that is already built.
    std::memcpy(m_ids, g_skin.ids, sizeof(m_ids));
    std::memcpy(m_specs, g_skin.specs, sizeof(m_specs));
    m_strText = text != nullptr ? text : "";
    m_strCaption = caption != nullptr ? caption : "";
    m_nType = type;
    m_nTimeout = timeoutSeconds;
    m_pParentWnd = parent;
    m_bMove = move;
    // Needs the type and the copied specs, so it comes after both.
    SetBuiltInButtons();
    if (m_ids[ID_DIALOG] <= 0)
        return;
    // The template block belongs to this object until the destructor frees it. If there is none,
    // the pointer stays null and DoModal refuses to open.
    m_pTemplate = TheODTheme().GetDialogTemplate(m_ids[ID_DIALOG], &m_nTemplateSize);
    if (m_pTemplate != nullptr)
        InitModalIndirect(m_pTemplate, m_nTemplateSize, parent);
}

CODMsgDlg::~CODMsgDlg()
{
    std::free(m_pTemplate);
}

void CODMsgDlg::SetBuiltInButtons()
{
    // MB_YESNOCANCEL | MB_ICONQUESTION is 0x23; the low four bits give 3, the set with three
    // buttons.
    const UINT kind = m_nType & 0x0F;
    const ButtonSet& set = kSets[kind <= 5 ? kind : 0];
    m_nButtons = set.count;
    for (int i = 0; i < set.count; ++i) {
        m_captions[i] = set.captions[i];
        m_results[i] = set.results[i];
    }
    // Comes last, as a theme's list overrides the captions and the count just set. The results
    // stay, so a list has to name its buttons in the set's order.
    TakeCaptionList(m_specs[set.list]);
}

void CODMsgDlg::TakeCaptionList(const char* list)
{
    // An empty spec keeps the built-in captions.
    if (list == nullptr || list[0] == 0)
        return;
    // A list of more than four captions uses the first four: there are four buttons.
    const std::string all = list;
    int count = 0;
    size_t start = 0;
    while (count < 4) {
        // "Yes, No" finds the comma at 3 and takes "Yes", then starts at 4 and takes "No" after
        // trimming. An empty piece between commas or after the last one still counts as a button
        // with no text.
        const size_t comma = all.find(',', start);
        m_captions[count++] = Trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    m_nButtons = count;
}

int CODMsgDlg::Run(const char* text, const char* caption, UINT type, int timeoutSeconds, BOOL move, CWnd* parent)
{
    CODMsgDlg dialog(text, caption, type, timeoutSeconds, move, parent);
    // Blocks until the box closes; the dialog lives on the stack, so its template goes with it.
    return int(dialog.DoModal());
}

void CODMsgDlg::LoadSkin()
{
    for (int i = 0; i < ID_COUNT; ++i)
        g_skin.ids[i] = ODCtrlGetThemeInt(kSection, kIdKeys[i], g_skin.ids[i]);
    for (int i = 0; i < SPEC_COUNT; ++i) {
        // The current spec is passed in as the default, so the result goes to a separate buffer
        // first. Its size must equal that of a spec, because the whole buffer is copied back.
        char buffer[128];
        ODCtrlGetThemeString(kSection, kSpecKeys[i], g_skin.specs[i], buffer, sizeof(buffer));
        std::memcpy(g_skin.specs[i], buffer, sizeof(buffer));
    }
}

void CODMsgDlg::ResetClassSkin()
{
    g_skin = MsgSkin();
}

INT_PTR CODMsgDlg::DoModal()
{
    // Without a template the skinned window cannot be made: the failure is logged, a plain system
    // box reports it, and the caller gets -1, the same value as for a time-out.
    if (m_pTemplate == nullptr) {
        TheLog().Printf("【CODMsgDlg::DoModal】no dialog template %d in the theme", m_ids[ID_DIALOG]);
        ::MessageBox(m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr, kNoTemplate, "", MB_OK);
        return -1;
    }
    return CODDialog::DoModal();
}

std::string CODMsgDlg::SetButtonText(int index, const char* text)
{
    if (index < 0 || index >= 4)
        return "";
    // Before the window exists only the stored caption changes, and OnInitDialog writes it to the
    // button. Null clears the text, and the number of shown buttons is unaffected.
    std::string old = m_captions[index];
    m_captions[index] = text != nullptr ? text : "";
    if (m_buttons[index].GetSafeHwnd() != nullptr)
        m_buttons[index].SetWindowText(m_captions[index].c_str());
    return old;
}

std::string CODMsgDlg::GetButtonText(int index) const
{
    return index >= 0 && index < 4 ? m_captions[index] : "";
}

int CODMsgDlg::GetButtonResult(int index) const
{
    return index >= 0 && index < 4 ? m_results[index] : 0;
}

UINT CODMsgDlg::GetButtonId(int index) const
{
    // The control id comes from the skin and is not the result: OnCommand matches this id, then
    // ends the dialog with the entry of m_results.
    return index >= 0 && index < 4 ? UINT(m_ids[ID_BUTTON1 + index]) : 0;
}

void CODMsgDlg::DoDataExchange(CDataExchange* pDX)
{
    CODDialog::DoDataExchange(pDX);
    // Data exchange can run more than once, so a control already attached is skipped. One absent
    // from the template stays unattached, which is why the rest of the class tests GetSafeHwnd
    // before each use.
    if (m_icon.GetSafeHwnd() == nullptr && GetDlgItem(m_ids[ID_IMAGE]) != nullptr)
        DDX_Control(pDX, m_ids[ID_IMAGE], m_icon);
    if (m_text.GetSafeHwnd() == nullptr && GetDlgItem(m_ids[ID_TEXT]) != nullptr)
        DDX_Control(pDX, m_ids[ID_TEXT], m_text);
    for (int i = 0; i < 4; ++i)
        if (m_buttons[i].GetSafeHwnd() == nullptr && GetDlgItem(m_ids[ID_BUTTON1 + i]) != nullptr)
            DDX_Control(pDX, m_ids[ID_BUTTON1 + i], m_buttons[i]);
}

BOOL CODMsgDlg::OnInitDialog()
{
    // Comes first, because everything below works on controls attached through DoDataExchange.
    CODDialog::OnInitDialog();
    // The buttons start a group of their own: the arrows go round them, never onto the labels
    // before them that a template groups them with.
    if (m_buttons[0].GetSafeHwnd() != nullptr)
        m_buttons[0].ModifyStyle(0, WS_GROUP);
    for (int i = 0; i < 4; ++i) {
        if (m_buttons[i].GetSafeHwnd() == nullptr)
            continue;
        // Template buttons beyond the count are hidden and also disabled, so the keyboard cannot
        // reach them.
        const bool shown = i < m_nButtons;
        m_buttons[i].SetWindowText(shown ? m_captions[i].c_str() : "");
        m_buttons[i].ShowWindow(shown ? SW_SHOW : SW_HIDE);
        m_buttons[i].EnableWindow(shown);
    }
    // Bits 4 to 7 choose the icon. Any value other than 0x40, 0x20 or 0x10 shows the warning icon,
    // including a type with no icon bits.
    const UINT icon = m_nType & 0xF0;
    const int spec = icon == 0x40 ? ICON_INFORMATION : icon == 0x20 ? ICON_QUESTION : icon == 0x10 ? ICON_STOP
                                                                                                 : ICON_WARNING;
    if (m_icon.GetSafeHwnd() != nullptr)
        m_icon.SetImageSpec(m_specs[spec]);
    if (m_text.GetSafeHwnd() != nullptr)
        m_text.Text().SetMarkup(m_strText.c_str());
    if ((m_nType & MB_SETFOREGROUND) != 0)
        SetForegroundWindow();
    // Must precede the title below, which is built from this caption.
    if (m_strCaption.empty() && AfxGetAppName() != nullptr)
        m_strCaption = AfxGetAppName();
    if (m_nTimeout >= 1) {
        // The title is set before LayOut, whose width allows for the caption's minimum width.
        ShowCountdown();
        SetTimer(TIMER_COUNTDOWN, 1000, nullptr);
    } else {
        SetWindowText(m_strCaption.c_str());
    }
    LayOut();
    if (m_icon.GetSafeHwnd() != nullptr) {
        m_icon.Image().SetFrameDelay(300);
        m_icon.Image().StartAnimation();
    }
    if (m_bMove && m_text.GetSafeHwnd() != nullptr)
        m_text.Text().Run(TRUE);
    // Centred only after LayOut, because SetClientSize keeps the position and changes the size.
    CenterWindow(AfxGetMainWnd());
    // 0x300 contains the bits of both 0x200 and 0x100, so the largest value is tested first. An
    // index past the shown buttons leaves default button and focus alone.
    const int focus = (m_nType & 0x300) == 0x300 ? 3 : (m_nType & 0x200) ? 2 : (m_nType & 0x100) ? 1 : 0;
    if (focus < m_nButtons && m_buttons[focus].GetSafeHwnd() != nullptr) {
        SetDefID(GetButtonId(focus));
        ::SetFocus(m_buttons[focus].GetSafeHwnd());
    }
    return FALSE;  // the focus was placed on the default button
}

// Places icon and text side by side with the button row centred below, all 10 pixels apart. Icon
// 32 by 32, text 200 by 16 and two buttons of 80 by 24 give a client of 262 by 86, unless the
// caption needs more width.
void CODMsgDlg::LayOut()
{
    SIZE icon{0, 0}, text{0, 0};
    if (m_icon.GetSafeHwnd() != nullptr)
        m_icon.MeasureContent(&icon, CODStatic::MEASURE_IMAGE);
    if (m_text.GetSafeHwnd() != nullptr)
        m_text.MeasureContent(&text, CODStatic::MEASURE_TEXT);
    int buttonsWidth = 0, buttonHeight = 0;
    for (int i = 0; i < m_nButtons; ++i) {
        if (m_buttons[i].GetSafeHwnd() == nullptr)
            continue;
        RECT r{};
        m_buttons[i].GetWindowRect(&r);
        // Each button brings a gap of 10; the surplus one is taken off again in rowWidth.
        buttonsWidth += (r.right - r.left) + 10;
        buttonHeight = std::max(buttonHeight, int(r.bottom - r.top));
    }
    const int content = std::max(icon.cy, text.cy);
    // The 30 is three gaps: above the content, between content and buttons, and below the buttons.
    const int height = buttonHeight + content + 30;
    int width = std::max(buttonsWidth, int(icon.cx + text.cx + 20)) + 10;
    {
        CClientDC dc(this);
        width = std::max(width, Caption().GetMinWidth(&dc));
    }
    if (m_icon.GetSafeHwnd() != nullptr)
        m_icon.SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Text lower than the icon is centred on it: with heights 16 and 32 it starts at 10 + 8 = 18.
    // Taller text starts at 10.
    if (m_text.GetSafeHwnd() != nullptr)
        m_text.SetWindowPos(nullptr, 10 + icon.cx + 10, 10 + (icon.cy > text.cy ? (icon.cy - text.cy) / 2 : 0), 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int rowWidth = buttonsWidth > 0 ? buttonsWidth - 10 : 0;
    // Starts at the row's right end and works leftwards. For width 262 and row 170 that is 216, so
    // the buttons start at 136 and 46, with 46 left free on both sides.
    int x = (width + rowWidth) / 2;
    for (int i = m_nButtons - 1; i >= 0; --i) {
        if (m_buttons[i].GetSafeHwnd() == nullptr)
            continue;
        RECT r{};
        m_buttons[i].GetWindowRect(&r);
        x -= r.right - r.left;
        m_buttons[i].SetWindowPos(nullptr, x, 10 + content + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        x -= 10;
    }
    SetClientSize(width, height);
}

void CODMsgDlg::ShowCountdown()
{
    CString title;
    // Five seconds left on "Title" shows as "5 Title". Setting the window text reaches OnSetText
    // in the base class, which redraws the skinned caption.
    title.Format("%d %s", m_nTimeout, m_strCaption.c_str());
    SetWindowText(title);
}

// Escape cancels here, before the dialog keys turn it into a press of the control with id 2:
// a button with an answer of its own (否, 重试), or a hidden one, which drops the key.
BOOL CODMsgDlg::PreTranslateMessage(MSG* msg)
{
    // Only keys meant for this dialog or a window inside it count; others go on to the base class.
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_hWnd != nullptr &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        OnCancel();
        return TRUE;
    }
    return CODDialog::PreTranslateMessage(msg);
}

BOOL CODMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // IDCANCEL from no button (a program's command) cancels, whatever button has id 2.
    const bool fromButton = lParam != 0 || id != IDCANCEL;
    // Only shown buttons are searched, so the id of a hidden one never yields a result; such a
    // command goes to the base class.
    for (int i = 0; i < m_nButtons && fromButton; ++i) {
        if (m_buttons[i].GetSafeHwnd() != nullptr && id == GetButtonId(i)) {
            EndDialog(m_results[i]);
            return TRUE;
        }
    }
    return CODDialog::OnCommand(wParam, lParam);
}

void CODMsgDlg::OnClose()
{
    OnCancel();  // not through the button that happens to hold id 2
}

void CODMsgDlg::OnCancel()
{
    // Ends directly with IDCANCEL, without looking at the button set.
    EndDialog(IDCANCEL);
}

void CODMsgDlg::OnTimer(UINT_PTR id)
{
    if (id == TIMER_COUNTDOWN) {
        // With a time-out of 3 the first two ticks show 2 and 1, and the third closes the box with
        // -1.
        --m_nTimeout;
        if (m_nTimeout <= 0) {
            KillTimer(TIMER_COUNTDOWN);
            EndDialog(-1);
        } else {
            ShowCountdown();
        }
    }
    // The skin's animation timers share this window, so ids other than the countdown must reach
    // the base class or the images and title stop moving.
    CODDialog::OnTimer(id);
}
