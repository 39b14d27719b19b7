#include "client/app/TableTheme.h"

#include "client/app/Notices.h"
#include "client/frame/TableBorder.h"
#include "client/theme/Theme.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

namespace {

// Only skins 0-3 exist; anything else in the settings file means the first.
int SkinIndex(int value)
{
    return value >= 0 && value <= 3 ? value : 0;
}

}  // namespace

CTableTheme::CTableTheme(const GameSettings* settings) : m_pSettings(settings) {}

CTableTheme::~CTableTheme() = default;

BOOL CTableTheme::Init(HDC backDC, HBITMAP backBitmap, int width, int height)
{
    if (backDC == nullptr || backBitmap == nullptr || width <= 0 || height <= 0) {
        TheLog().Printf("【CTableTheme::Init】no back buffer (%dx%d)", width, height);
        return FALSE;
    }
    m_pTheme = std::make_unique<CTheme>();
    m_pTheme->SetHost(this);
    if (!m_pTheme->Init(backBitmap, width, height)) {
        TheLog().Printf("【CTableTheme::Init】the theme \"%s\" did not load", m_pTheme->m_szThemeName);
        m_pTheme.reset();
        return FALSE;
    }
    DrawTableBorder(*m_pTheme, backDC, width, height);
    return TRUE;
}

void CTableTheme::ReleaseResources()
{
    m_pTheme.reset();
}

int CTableTheme::GetSkinBack() const
{
    return m_pSettings ? SkinIndex(m_pSettings->SkinBack) : 0;
}

int CTableTheme::GetSkinTile() const
{
    return m_pSettings ? SkinIndex(m_pSettings->SkinTile) : 0;
}

void CTableTheme::ReportMissingImage(const char* text)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_pending.emplace_back(text ? text : "");
    }
    PostToWindow();
}

void CTableTheme::SetNotifyWindow(HWND window)
{
    m_hNotify = window;
    if (window != nullptr)
        PostToWindow();
}

void CTableTheme::PostToWindow()
{
    // Before the frame exists the notices wait; the frame asks for them once it is created.
    HWND window = m_hNotify;
    if (window != nullptr)
        ::PostMessage(window, WM_THEME_IMAGE_MISSING, 0, 0);
}

int CTableTheme::ShowPendingReports()
{
    std::vector<std::string> texts;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        texts.swap(m_pending);
    }
    for (const std::string& text : texts)
        ShowMessage(text.c_str(), 0);
    return int(texts.size());
}
