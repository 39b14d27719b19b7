#include "client/windows/MemorySurface.h"

#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

bool CMemorySurface::Make(int width, int height, const char* who)
{
    Free();
    HDC screen = ::GetDC(nullptr);
    m_hDC = CreateCompatibleDC(screen);
    m_hBitmap = m_hDC ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (m_hBitmap == nullptr) {
        if (who != nullptr)
            TheLog().Printf("【%s】CreateCompatibleBitmap(%d,%d) Error!", who, width, height);
        Free();
        return false;
    }
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    return true;
}

void CMemorySurface::Free()
{
    if (m_hDC && m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    if (m_hDC)
        DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
}
