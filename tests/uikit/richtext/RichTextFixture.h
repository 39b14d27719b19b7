#pragma once
// A renderer drawing on a 32-bit canvas with the fixed test font (single-byte characters 8 px,
// double-byte 16 px, height 16, ascent 13; glyphs are solid blocks from x + 1, rows top + 2 to
// top + 12).

#include "host/gdi/text.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "uikit/richtext/HtmlTextRenderer.h"

#include <gtest/gtest.h>

#include <string>

class RichTextTest : public ::testing::Test {
protected:
    RichTextTest() : m_canvas(400, 300) {}
    void SetUp() override
    {
        GdiUseTestFont(TRUE);
        m_canvas.Fill32(0x00FFFFFF);
    }
    void TearDown() override { GdiUseTestFont(FALSE); }

    SIZE Measure(const std::string& markup, int maxWidth = 0)
    {
        m_renderer.SetMaxWidth(maxWidth);
        SIZE size{-1, -1};
        m_renderer.Measure(m_canvas.dc(), markup.c_str(), &size);
        return size;
    }
    void Draw(int left, int top, int right, int bottom)
    {
        RECT r{left, top, right, bottom};
        m_renderer.Draw(m_canvas.dc(), &r);
    }
    bool Inked(int x, int y) const { return (m_canvas.Px32(x, y) & 0x00FFFFFF) != 0x00FFFFFF; }
    // The rightmost column with ink in rows [top, bottom), or -1.
    int RightmostInk(int top, int bottom) const
    {
        for (int x = m_canvas.width() - 1; x >= 0; --x)
            for (int y = top; y < bottom; ++y)
                if (Inked(x, y))
                    return x;
        return -1;
    }
    int InkCount() const { return m_canvas.width() * m_canvas.height() - m_canvas.Count32(0x00FFFFFF); }

    CCanvas m_canvas;
    CHtmlTextRenderer m_renderer;
};
