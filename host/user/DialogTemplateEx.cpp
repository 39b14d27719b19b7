// Reading dialog templates of both layouts: the plain one (host/kernel/dlgtemplate.h) and the
// extended one, which starts with version 1 and the signature 0xFFFF and carries help ids, a
// 32-bit id per item and the font's weight, italic flag and character set.

#include "host/user/DialogTemplates.h"

#include "host/base/codepage.h"

namespace {

// Reads little-endian fields, never past the end; a short template marks the reader failed.
class CExReader {
public:
    CExReader(const BYTE* data, size_t size) : m_data(data), m_size(data ? size : 0) {}
    bool Failed() const { return m_failed; }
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
    BYTE U8()
    {
        if (!Need(1))
            return 0;
        return m_data[m_at++];
    }
    void Align4()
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

bool ParseEx(const BYTE* data, size_t size, DialogTemplate& out, std::string* reason)
{
    out = DialogTemplate();
    CExReader reader(data, size);
    reader.U16();  // version
    reader.U16();  // signature
    reader.U32();  // help id
    out.exStyle = reader.U32();
    out.style = reader.U32();
    WORD count = reader.U16();
    out.x = SHORT(reader.U16());
    out.y = SHORT(reader.U16());
    out.cx = SHORT(reader.U16());
    out.cy = SHORT(reader.U16());
    out.menu = reader.Name();
    out.className = reader.Name();
    out.caption = reader.Text();
    if (out.style & DS_SETFONT) {
        out.pointSize = reader.U16();
        reader.U16();  // weight
        reader.U8();   // italic
        reader.U8();   // character set
        out.faceName = reader.Text();
    }
    for (WORD i = 0; i < count && !reader.Failed(); ++i) {
        DialogItemTemplate item;
        reader.Align4();
        reader.U32();  // help id
        item.exStyle = reader.U32();
        item.style = reader.U32();
        item.x = SHORT(reader.U16());
        item.y = SHORT(reader.U16());
        item.cx = SHORT(reader.U16());
        item.cy = SHORT(reader.U16());
        DWORD id = reader.U32();
        item.id = WORD(id);
        item.className = reader.Name();
        item.title = reader.Name();
        WORD extra = reader.U16();
        item.creationData = reader.Bytes(extra);
        out.items.push_back(std::move(item));
    }
    if (reader.Failed()) {
        if (reason)
            *reason = "extended template cut short";
        return false;
    }
    return true;
}

} // namespace

bool IsExtendedDialogTemplate(const BYTE* data, size_t size)
{
    return data && size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
}

bool ParseAnyDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out, std::string* reason)
{
    if (IsExtendedDialogTemplate(data, size))
        return ParseEx(data, size, out, reason);
    return ParseDialogTemplate(data, size, out, reason);
}
