// The wait dialog: skin values, creation from the theme's template, layout, progress and cancel.

#include "odctrl/dialogs/ODWaitDlg.h"

#include "host/afx/DataExchange.h"
#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODTheme.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Shows a reusable wait window with a picture, text, progress bar and cancel button, each of which
// may be absent from the template. Create builds it from the theme's template and binds the
// controls, then Show stores the texts, measures and places the controls, starts the timer and
// makes it visible. Each timer tick moves the bar; the button's command sets m_bCancelled, posts
// WM_OD_WAITCANCEL and hides the window, which stays ready for the next Show. A control without a
// window is skipped throughout, so code here tests its handle first.
constexpr char kSection[] = "ODWaitDlg";
constexpr char kNoTemplate[] = "对话框资源错误";

// Class-wide skin values, UI thread only.
struct WaitSkin {
    // The last entry, read under "BtnID", starts at 2, which is IDCANCEL, the command a dialog
    // sends for Escape.
    int ids[CODWaitDlg::ID_COUNT] = {0, 0, 0, 0, 2};
    char image[128] = {};
    int mode = 0;
};

WaitSkin g_skin;

// Entry i names the skin key for ids[i], so the order here must follow the ID_ constants.
const char* const kIdKeys[CODWaitDlg::ID_COUNT] = {"ImageID", "TextID", "ProgressID", "DialogID", "BtnID"};

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_WAITDLG, &CODWaitDlg::LoadSkin);

SIZE WindowSize(CWnd& wnd)
{
    // A control that was never bound measures 0 by 0, so LayOut can ask for sizes without testing
    // first.
    RECT r{};
    if (wnd.GetSafeHwnd() != nullptr)
        wnd.GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

IMPLEMENT_DYNAMIC(CODWaitDlg, CODDialog)

BEGIN_MESSAGE_MAP(CODWaitDlg, CODDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CODWaitDlg::CODWaitDlg() : m_nMode(g_skin.mode), m_strButton("取消")
{
    (void)s_skinJoined;
    std::memcpy(m_ids, g_skin.ids, sizeof(m_ids));
    std::memcpy(m_szImage, g_skin.image, sizeof(m_szImage));
}

CODWaitDlg::~CODWaitDlg()
{
    // The window is destroyed while the control members still exist; they are destroyed only after
    // this body.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CODWaitDlg::LoadSkin()
{
    for (int i = 0; i < ID_COUNT; ++i)
        g_skin.ids[i] = ODCtrlGetThemeInt(kSection, kIdKeys[i], g_skin.ids[i]);
    char buffer[128];
    ODCtrlGetThemeString(kSection, "Image", g_skin.image, buffer, sizeof(buffer));
    std::memcpy(g_skin.image, buffer, sizeof(buffer));
    g_skin.mode = ODCtrlGetThemeInt(kSection, "Mode", g_skin.mode);
}

void CODWaitDlg::ResetClassSkin()
{
    g_skin = WaitSkin();
}

BOOL CODWaitDlg::Create(CWnd* parent, BOOL withCaption, const char* buttonCaption)
{
    // Stored before the window is made, because OnInitDialog runs inside CreateIndirect and reads
    // the caption flag and button text.
    m_bWithCaption = withCaption;
    m_pParent = parent;
    if (buttonCaption != nullptr)
        m_strButton = buttonCaption;
    DWORD size = 0;
    // A dialog number of 0 means that the skin names no template, and it ends in the same message
    // as one the theme cannot find.
    void* bytes = m_ids[ID_DIALOG] != 0 ? TheODTheme().GetDialogTemplate(m_ids[ID_DIALOG], &size) : nullptr;
    if (bytes == nullptr) {
        TheLog().Printf("【CODWaitDlg::Create】no dialog template %d in the theme", m_ids[ID_DIALOG]);
        ::MessageBox(parent != nullptr ? parent->GetSafeHwnd() : nullptr, kNoTemplate, "", MB_OK);
        return FALSE;
    }
    const BOOL made = CreateIndirect(bytes, size, parent);
    // The template belongs to this method and is needed only during creation, so it is freed
    // whether or not the dialog was made.
    std::free(bytes);
    return made;
}

void CODWaitDlg::DoDataExchange(CDataExchange* pDX)
{
    CODDialog::DoDataExchange(pDX);
    struct Bind {
        int id;
        CWnd* control;
    };
    const Bind binds[] = {{m_ids[ID_IMAGE], &m_image},
                          {m_ids[ID_TEXT], &m_text},
                          {m_ids[ID_PROGRESS], &m_progress},
                          {m_ids[ID_BUTTON], &m_button}};
    for (const Bind& bind : binds)
        if (bind.control->GetSafeHwnd() == nullptr && bind.id != 0 && GetDlgItem(bind.id) != nullptr)
            DDX_Control(pDX, bind.id, *bind.control);
}

BOOL CODWaitDlg::OnInitDialog()
{
    if (m_bWithCaption)
        ModifyStyle(0, WS_CAPTION);
    else
        ModifyStyle(WS_CAPTION, WS_BORDER);
    // The base class runs the data exchange that binds the controls, so nothing above this line
    // may use them and everything below can.
    CODDialog::OnInitDialog();
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.SetWindowText(m_strButton.c_str());
    LoadImage();
    if (m_progress.GetSafeHwnd() != nullptr) {
        m_progress.SetRange32(0, 100);
        m_progress.SetPos(0);
        m_progress.SetCaption("Waiting...");
        m_progress.ModifyPrgStyle(0, 0x300);
        // Mode 1 counts down, so its step is negative; the other modes begin by counting up.
        m_progress.SetStep(m_nMode == 1 ? -1 : 1);
    }
    return TRUE;
}

void CODWaitDlg::LoadImage()
{
    // ApplySkin may call this before the image control is bound; OnInitDialog calls it again once
    // it is.
    if (m_image.GetSafeHwnd() == nullptr)
        return;
    m_image.Image().StopAnimation(TRUE);
    // This also marks the picture as the label's own value, so the label's ApplySkin does not swap
    // in the image from its own skin section.
    m_image.SetImageSpec(m_szImage);
    m_image.Image().SetFrameDelay(300);
    m_image.Image().StartAnimation();
}

void CODWaitDlg::ApplySkin()
{
    CODDialog::ApplySkin();
    for (int i = 0; i < ID_COUNT; ++i)
        if (!m_idSet[i])
            m_ids[i] = g_skin.ids[i];
    if (!m_bImageSet)
        std::memcpy(m_szImage, g_skin.image, sizeof(m_szImage));
    if (!m_bModeSet)
        m_nMode = g_skin.mode;
    LoadImage();
}

// The bar keeps its position and only its direction changes. A mode other than 0 or 1 starts
// upwards and is turned round at the ends by OnTimer.
int CODWaitDlg::SetMode(int mode)
{
    const int old = m_nMode;
    m_nMode = mode;
    m_bModeSet = TRUE;
    if (old != mode && m_progress.GetSafeHwnd() != nullptr) {
        m_progress.SetStep(mode == 1 ? -1 : 1);
        m_progress.Invalidate(FALSE);
    }
    return old;
}

void CODWaitDlg::Show(const char* text, const char* buttonCaption, UINT periodMs, const char* title)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // A null text, button caption or title keeps the one from the last call. An empty button
    // caption is different: it hides the button.
    if (text != nullptr)
        m_strText = text;
    if (buttonCaption != nullptr)
        m_strButton = buttonCaption;
    if (title != nullptr)
        m_strTitle = title;
    m_nPeriod = periodMs;
    m_bCancelled = FALSE;
    // LayOut reads the text, button caption and period, so it follows their assignment; centring
    // comes later because it needs the final size.
    LayOut();
    SetWindowText(m_strTitle.c_str());
    if (m_image.GetSafeHwnd() != nullptr) {
        m_image.Image().SetFrameDelay(300);
        m_image.Image().StartAnimation();
    }
    // The old timer is removed first, so a period of 0 really leaves none running; LayOut hides
    // the bar in that case.
    KillTimer(TIMER_PROGRESS);
    if (m_nPeriod != 0)
        SetTimer(TIMER_PROGRESS, m_nPeriod, nullptr);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    ShowWindow(SW_SHOW);
    UpdateWindow();
    // IsWindowVisible also looks at the parents, so this test can succeed only after the dialog
    // itself is shown.
    if (m_button.GetSafeHwnd() != nullptr && m_button.IsWindowVisible())
        m_button.SetFocus();
}

// Example: picture 32 by 32, text 100 by 16, bar 150 by 12, button 75 by 23. The content is max(32
// + 10 + 100, 75, 150) = 150, so the width is 170 unless the caption needs more. The text sits at
// y = 10 + (32 - 16) / 2 = 18. The bar goes to y = 52, the button to x = 47 and y = 74, and the
// final height is 107.
void CODWaitDlg::LayOut()
{
    SIZE image{0, 0}, text{0, 0};
    if (m_image.GetSafeHwnd() != nullptr) {
        // The image label shows the wait picture alone: a caption from the template would be
        // drawn over it.
        m_image.SetWindowText("");
        // Measuring also resizes the label, which is why the later calls only move picture and
        // text.
        m_image.MeasureContent(&image, CODStatic::MEASURE_IMAGE);
    }
    if (m_text.GetSafeHwnd() != nullptr) {
        m_text.Text().SetMarkup(m_strText.c_str());
        m_text.MeasureContent(&text, CODStatic::MEASURE_TEXT);
    }
    const bool hasButton = m_button.GetSafeHwnd() != nullptr && !m_strButton.empty();
    const bool hasProgress = m_progress.GetSafeHwnd() != nullptr && m_nPeriod != 0;
    const SIZE button = WindowSize(m_button);
    const SIZE progress = WindowSize(m_progress);
    int content = image.cx + 10 + text.cx;
    if (hasButton)
        content = std::max(content, int(button.cx));
    if (hasProgress)
        content = std::max(content, int(progress.cx));
    int width = content + 20;
    {
        CClientDC dc(this);
        width = std::max(width, Caption().GetMinWidth(&dc));
    }
    const int tallest = std::max(image.cy, text.cy);
    // From here on, height is also the top of the next control. The bar and button add to it only
    // when shown, so a hidden one leaves no gap.
    int height = 10 + tallest + 10;
    if (m_image.GetSafeHwnd() != nullptr)
        m_image.SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_text.GetSafeHwnd() != nullptr)
        m_text.SetWindowPos(nullptr, 10 + image.cx + 10, 10 + (image.cy > text.cy ? (image.cy - text.cy) / 2 : 0), 0,
                            0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_progress.GetSafeHwnd() != nullptr) {
        if (hasProgress) {
            m_progress.SetWindowPos(nullptr, 10, height, width - 20, progress.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            height += progress.cy + 10;
        }
        m_progress.ShowWindow(hasProgress ? SW_SHOW : SW_HIDE);
    }
    if (m_button.GetSafeHwnd() != nullptr) {
        if (hasButton) {
            m_button.SetWindowText(m_strButton.c_str());
            m_button.SetWindowPos(nullptr, (width - button.cx) / 2, height, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            height += button.cy + 10;
        }
        m_button.ShowWindow(hasButton ? SW_SHOW : SW_HIDE);
    }
    SetClientSize(width, height);
}

void CODWaitDlg::Hide()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // The window is hidden, not destroyed, and the timer stops so that the bar does not run on
    // unseen.
    ShowWindow(SW_HIDE);
    KillTimer(TIMER_PROGRESS);
}

BOOL CODWaitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != UINT(m_ids[ID_BUTTON]) || m_button.GetSafeHwnd() == nullptr)
        return CODDialog::OnCommand(wParam, lParam);
    // A dialog shown without its button offers no cancel: Escape or Enter, which the dialog
    // turns into the button's command, does nothing then. The button's own style tells, as the
    // dialog may not be visible itself.
    if ((m_button.GetStyle() & WS_VISIBLE) == 0)
        return TRUE;
    m_bCancelled = TRUE;
    // The notify window is preferred while it still exists, then the parent. The message is
    // posted, so its handler runs after this one has returned.
    HWND target = ::IsWindow(m_hNotify) ? m_hNotify : (m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr);
    if (target != nullptr)
        ::PostMessage(target, WM_OD_WAITCANCEL, 0, 0);
    Hide();
    return TRUE;
}

void CODWaitDlg::OnTimer(UINT_PTR id)
{
    if (id == TIMER_PROGRESS && m_progress.GetSafeHwnd() != nullptr) {
        int low = 0, high = 0;
        m_progress.GetRange(low, high);
        const int pos = m_progress.GetPos();
        // The ends are checked before the step. In mode 0 a bar at 100 jumps to 0 and steps to 1;
        // in mode 1 a bar at 0 jumps to 100 and steps to 99. In other modes a bar at 100 turns
        // round and goes to 99, then runs down to 0 and turns again.
        if (m_nMode == 0 && pos >= high)
            m_progress.SetPos(low);
        else if (m_nMode == 1 && pos <= low)
            m_progress.SetPos(high);
        else if (m_nMode != 0 && m_nMode != 1 && pos >= high)
            m_progress.SetStep(-1);
        else if (m_nMode != 0 && m_nMode != 1 && pos <= low)
            m_progress.SetStep(1);
        m_progress.StepIt();
    }
    CODDialog::OnTimer(id);
}
