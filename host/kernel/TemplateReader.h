/*
 * Decodes fields from a byte block through a single advancing position. Reads check their length
 * with Need, and the first one that does not fit sets a lasting failure flag. Callers can
 * therefore read a run of fields and test Failed once afterwards.
 */
#pragma once
// The reader of dialog templates, plain and extended: little-endian fields, names and texts in
// UTF-16, never past the end.

#include "host/base/codepage.h"
#include "host/base/windef.h"
#include "host/kernel/dlgtemplate.h"

#include <string>
#include <vector>

// Reads the template front to back; any read past the end marks it failed and yields zeros.
class CTemplateReader {
public:
    // A null pointer gets size 0, so reads fail instead of touching it.
    CTemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    bool Failed() const { return m_failed; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_at; }

    WORD U16()
    {
        if (!Need(2))
            return 0;
        WORD value = WORD(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    DWORD U32()
    {
        // The low half is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes 78 56 34 12 give 0x12345678.
        DWORD low = U16();
        return low | (DWORD(U16()) << 16);
    }
    SHORT I16() { return SHORT(U16()); }
    BYTE U8()
    {
        if (!Need(1))
            return 0;
        return m_data[m_at++];
    }
    void AlignTo4()
    {
        // Rounds up relative to the start of the data: 18 becomes 20 and 20 stays. Padding that
        // would pass the end counts as a failure.
        size_t aligned = (m_at + 3) & ~size_t(3);
        if (aligned > m_size)
            m_failed = true;
        else
            m_at = aligned;
    }
    std::string Text()
    {
        std::u16string text;
        // A failed U16 returns 0, so a text without a terminator ends the loop too.
        for (WORD ch = U16(); ch != 0 && !m_failed; ch = U16())
            text.push_back(char16_t(ch));
        return Utf16ToMultiByte(CP_GBK, text);
    }
    DialogTemplateName Name()
    {
        DialogTemplateName name;
        // The first word picks the form: 0xFFFF means an ordinal follows, 0 is an empty name, and
        // anything else is already the first character of a text.
        WORD first = U16();
        if (first == 0xFFFF) {
            name.ordinal = U16();
        } else if (first != 0) {
            std::u16string text(1, char16_t(first));
            for (WORD ch = U16(); ch != 0 && !m_failed; ch = U16())
                text.push_back(char16_t(ch));
            name.text = Utf16ToMultiByte(CP_GBK, text);
        }
        return name;
    }
    std::vector<BYTE> Bytes(size_t count)
    {
        if (!Need(count))
            return {};
        std::vector<BYTE> bytes(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return bytes;
    }

private:
    bool Need(size_t count)
    {
        // m_at never exceeds m_size, so the subtraction cannot wrap, whereas m_at + count could.
        if (m_failed || count > m_size - m_at)
            m_failed = true;
        return !m_failed;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_failed = false;
};
