// Reading dialog templates of both layouts: the plain one (host/kernel/dlgtemplate.h) and the
// extended one, which starts with version 1 and the signature 0xFFFF and carries help ids, a
// 32-bit id per item and the font's weight, italic flag and character set.

#include "host/user/DialogTemplates.h"

#include "host/base/codepage.h"
#include "host/kernel/TemplateReader.h"

namespace {

bool ParseEx(const BYTE* data, size_t size, DialogTemplate& out, std::string* reason)
{
    out = DialogTemplate();
    CTemplateReader reader(data, size);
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
        reader.AlignTo4();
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
