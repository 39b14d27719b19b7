#pragma once
// A header of three 100-pixel columns across a 400 x 200 popup, an image list of 16-pixel test
// images for it and the helpers the header tests share.

#include "odctrl/controls/ODHeaderCtrl.h"

#include "tests/odctrl/controls/TestImages.h"

#include <gtest/gtest.h>

inline void PumpHeader()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

class HeaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP, RECT{0, 0, 400, 24}, &m_parent,
                                    7));
        for (int i = 0; i < 3; ++i) {
            HDITEMA hd{};
            hd.mask = HDI_WIDTH | HDI_FORMAT;
            hd.cxy = 100;
            ASSERT_EQ(m_header.InsertItem(i, &hd), i);
        }
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    // Gives the header a list of red, blue and yellow images.
    void UseTestImages()
    {
        ASSERT_TRUE(FillTestImages(m_images, 16, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0)}));
        m_header.SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images.GetSafeHandle()));
    }
    // Paints the header now and reads a pixel of its window.
    COLORREF Shown(int x, int y)
    {
        ::RedrawWindow(m_header.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(m_header.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_header.GetSafeHwnd(), dc);
        return c;
    }

    CWnd m_parent;
    CODHeaderCtrl m_header;
    CImageList m_images;
};
