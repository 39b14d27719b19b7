#include "host/kernel/dlgtemplate.h"

#include "host/base/codepage.h"

namespace {

// Reads the template front to back; any read past the end marks it failed and yields zeros.
class CTemplateReader {
public:
    CTemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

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
        DWORD low = U16();
        return low | (DWORD(U16()) << 16);
    }
    SHORT I16() { return SHORT(U16()); }
    void AlignTo4()
    {
        size_t aligned = (m_at + 3) & ~size_t(3);
        if (aligned > m_size)
            m_failed = true;
        else
            m_at = aligned;
    }
    std::string Text()
    {
        std::u16string text;
        for (WORD ch = U16(); ch != 0 && !m_failed; ch = U16())
            text.push_back(char16_t(ch));
        return Utf16ToMultiByte(CP_GBK, text);
    }
    DialogTemplateName Name()
    {
        DialogTemplateName name;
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
        if (m_failed || count > m_size - m_at)
            m_failed = true;
        return !m_failed;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_failed = false;
};

DialogItemTemplate ReadItem(CTemplateReader& reader)
{
    DialogItemTemplate item;
    reader.AlignTo4();
    item.style = reader.U32();
    item.exStyle = reader.U32();
    item.x = reader.I16();
    item.y = reader.I16();
    item.cx = reader.I16();
    item.cy = reader.I16();
    item.id = reader.U16();
    item.className = reader.Name();
    item.title = reader.Name();
    WORD extra = reader.U16();
    item.creationData = reader.Bytes(extra);
    return item;
}

}  // namespace

bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out, std::string* reason)
{
    out = DialogTemplate();
    if (data == nullptr)
        size = 0;
    CTemplateReader reader(data, size);
    out.style = reader.U32();
    out.exStyle = reader.U32();
    WORD count = reader.U16();
    out.x = reader.I16();
    out.y = reader.I16();
    out.cx = reader.I16();
    out.cy = reader.I16();
    out.menu = reader.Name();
    out.className = reader.Name();
    out.caption = reader.Text();
    if (out.style & DS_SETFONT) {
        out.pointSize = reader.U16();
        out.faceName = reader.Text();
    }
    // Each item takes at least 24 bytes: a count larger than what is left is refused up front.
    if (!reader.Failed() && count > reader.Remaining() / 24 + 1) {
        if (reason)
            *reason = "dialog template states more items than it holds";
        return false;
    }
    for (WORD i = 0; i < count && !reader.Failed(); ++i)
        out.items.push_back(ReadItem(reader));
    if (reader.Failed()) {
        if (reason)
            *reason = "dialog template cut short";
        out.items.clear();
        return false;
    }
    return true;
}
