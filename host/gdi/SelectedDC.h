#pragma once
// A memory DC made like another with one object selected into it; the object is put back and
// the DC deleted at the end of the scope.

#include "host/gdi/gdi.h"

class CSelectedDC {
public:
    CSelectedDC(HDC like, HGDIOBJ object) : m_dc(CreateCompatibleDC(like))
    {
        if (m_dc && object)
            m_old = SelectObject(m_dc, object);
    }
    ~CSelectedDC()
    {
        if (m_dc) {
            if (m_old)
                SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    CSelectedDC(const CSelectedDC&) = delete;
    CSelectedDC& operator=(const CSelectedDC&) = delete;

    bool Ok() const { return m_dc && m_old; }
    operator HDC() const { return m_dc; }  // NOLINT: used where a DC is asked

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};
