#pragma once
// Writes dialog templates in the binary layouts the resource compiler produces, for tests.

#include "host/base/windef.h"

#include <string>
#include <vector>

class CTemplateBuilder {
public:
    // extended: the layout with version 1 and signature 0xFFFF.
    CTemplateBuilder(DWORD style, short x, short y, short cx, short cy, const std::string& caption,
                     bool extended = false, WORD pointSize = 9, const std::string& face = "Test")
        : m_extended(extended)
    {
        if (extended) {
            U16(1);
            U16(0xFFFF);
            U32(0);  // help id
            U32(0);  // extended style
            U32(style);
        } else {
            U32(style);
            U32(0);
        }
        m_countAt = m_bytes.size();
        U16(0);
        U16(WORD(x));
        U16(WORD(y));
        U16(WORD(cx));
        U16(WORD(cy));
        U16(0);  // menu
        U16(0);  // class
        Text(caption);
        if (style & 0x40) {  // DS_SETFONT
            U16(pointSize);
            if (extended) {
                U16(400);
                m_bytes.push_back(0);
                m_bytes.push_back(1);
            }
            Text(face);
        }
    }

    // classOrdinal: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x84 scroll bar, 0x85 combo box.
    CTemplateBuilder& Item(WORD classOrdinal, const std::string& title, WORD id, DWORD style, short x, short y,
                           short cx, short cy)
    {
        Head(id, style, x, y, cx, cy);
        U16(0xFFFF);
        U16(classOrdinal);
        return Tail(title);
    }

    // A control of a window class known by name (a registered class of the program).
    CTemplateBuilder& Item(const std::string& className, const std::string& title, WORD id, DWORD style, short x,
                           short y, short cx, short cy)
    {
        Head(id, style, x, y, cx, cy);
        Text(className);
        return Tail(title);
    }

    std::vector<BYTE> Bytes() const { return m_bytes; }

private:
    void Head(WORD id, DWORD style, short x, short y, short cx, short cy)
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        if (m_extended) {
            U32(0);
            U32(0);
            U32(style);
        } else {
            U32(style);
            U32(0);
        }
        U16(WORD(x));
        U16(WORD(y));
        U16(WORD(cx));
        U16(WORD(cy));
        if (m_extended)
            U32(id);
        else
            U16(id);
    }
    CTemplateBuilder& Tail(const std::string& title)
    {
        Text(title);
        U16(0);
        ++m_count;
        m_bytes[m_countAt] = BYTE(m_count);
        m_bytes[m_countAt + 1] = BYTE(m_count >> 8);
        return *this;
    }
    void U16(WORD v)
    {
        m_bytes.push_back(BYTE(v));
        m_bytes.push_back(BYTE(v >> 8));
    }
    void U32(DWORD v)
    {
        U16(WORD(v));
        U16(WORD(v >> 16));
    }
    // ASCII text only, as UTF-16.
    void Text(const std::string& text)
    {
        for (char ch : text)
            U16(WORD(BYTE(ch)));
        U16(0);
    }

    std::vector<BYTE> m_bytes;
    size_t m_countAt = 0;
    WORD m_count = 0;
    bool m_extended;
};
