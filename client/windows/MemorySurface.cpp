/*
 * Builds, resizes and frees the memory DC and bitmap a window paints into. Make starts from
 * nothing, Free undoes it, and Fit hands an existing DC to FitBackBuffer, which swaps only the
 * bitmap. The bitmap the DC came with is kept so that it can be put back at the end.
 */
#include "client/windows/MemorySurface.h"

#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

bool CMemorySurface::Make(int width, int height, const char* who)
{
    Free();
    HDC screen = ::GetDC(nullptr);
    m_hDC = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would be monochrome too.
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
    // GDI does not delete a bitmap that a DC still has selected, so the first one goes back in
    // before the deletes.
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

bool CMemorySurface::Fit(int width, int height, const char* who)
{
    if (m_hDC == nullptr)
        return Make(width, height, who);
    return FitBackBuffer(m_hDC, &m_hBitmap, &m_hOldBitmap, width, height, who);
}

bool FitBackBuffer(HDC dc, HBITMAP* bitmap, HGDIOBJ* old, int width, int height, const char* who)
{
    if (dc == nullptr)
        return false;
    BITMAP now{};
    if (*bitmap != nullptr && GetObject(*bitmap, sizeof(now), &now) > 0 && now.bmWidth == width &&
        now.bmHeight == height)
        return true;
    HDC screen = ::GetDC(nullptr);
    HBITMAP made = CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    if (made == nullptr) {
        if (who != nullptr)
            TheLog().Printf("【%s】CreateCompatibleBitmap(%d,%d) Error!", who, width, height);
        return false;
    }
    // Selecting the new bitmap releases the old one for deletion.
    HGDIOBJ previous = SelectObject(dc, made);
    if (*bitmap != nullptr)
        DeleteObject(*bitmap);
    else
        *old = previous;
    *bitmap = made;
    return true;
}
