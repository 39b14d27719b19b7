#pragma once
// The DCs of a window as framework objects: CClientDC (GetDC), CWindowDC (GetWindowDC) and
// CPaintDC (BeginPaint), each given back when the object goes.

#include "host/gdi/afx/DC.h"
#include "host/user/winuser.h"

class CWnd;

class CClientDC : public CDC {
public:
    // A null window stands for the screen.
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};
