#pragma once
// The window-side wrapper of the platform's advert control ("KQAdCtrl.ocx"): creates it by class
// id and shows pages through it. Controls older than "2.2.0.0" cannot take a page by request;
// for them the wrapper shows the page's local ".htm" form itself.
//
// Method 13's page travels as a pointer the control reads while the call runs.

#include "host/afx/Wnd.h"

struct GUID;
struct AdvertPageRecord;

class CKQAdCtrl : public CWnd {
    DECLARE_DYNCREATE(CKQAdCtrl)

public:
    CKQAdCtrl();
    static const GUID& GetClsid();

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;

    // 1 when the control took the page (and showed it, with navigateNow); 0 for an empty page or
    // an old control.
    BOOL ShowPage(LPCSTR page, BOOL navigateNow);
    BOOL IsReady() const { return m_bPageRequested && m_bVersionOk; }
    BOOL IsVersionOk() const { return m_bPageRequested ? m_bVersionOk : TRUE; }

    // Dispatch methods.
    void Invoke1(LPCSTR text, LONG value);
    LONG Invoke2();
    void Invoke3(LONG value);
    LONG Invoke4();
    void Invoke5(LONG value);
    void Invoke6();
    void Invoke7(LONG value);
    LONG Invoke8(LONG value);
    // Shows a page (may be called from a worker thread).
    void Navigate(LONG flags, LPCSTR page, LPCSTR frame, LPCSTR postData, LONG value1, LONG value2);  // 9
    void Invoke10(LONG kind, LPCSTR page, LONG a, LONG b, LONG c);
    void Invoke11(LONG kind, LPCSTR page, LONG a, LONG b, LONG c, LONG d, LONG e, LONG f);
    void Invoke12(LONG kind, LPCSTR page, LONG a, LONG b, LONG c, LONG d, LONG e);
    void Invoke13(LONG a, LONG b, LPCSTR page);
    void AboutBox();

    // Not called by the program: exchanges set-up values with the control; shows a chooser record
    // on this control.
    void InitControl(HWND window, LONG parameter);
    void ShowRecord(const AdvertPageRecord& record);

private:
    void ShowLocalForm(LPCSTR page);

    DWORD m_bVersionOk = 0;
    DWORD m_bPageRequested = 0;
};

// Not called by the program: shows the record on each control whose method 2 answers the
// record's first word.
void ShowRecordOnControls(CKQAdCtrl* const* controls, int count, const AdvertPageRecord& record);
