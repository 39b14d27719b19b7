/*
 * Turns a binary dialog template into a DialogTemplate by reading the header, then the optional
 * font, then the items, in exactly the stored order. Errors are not tested field by field, since
 * the reader remembers a failure.
 */
#include "host/kernel/dlgtemplate.h"
#include "host/kernel/TemplateReader.h"

#include "host/base/codepage.h"

namespace {

DialogItemTemplate ReadItem(CTemplateReader& reader)
{
    DialogItemTemplate item;
    // Items start on a 4-byte boundary, while the names and data before them can end anywhere.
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
    // The size in bytes of the creation data that follows; 0 gives an empty vector.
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
    // The font fields are present just when this style bit is set; reading them otherwise would
    // shift the items.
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
    // The count test leaves one item of slack: 48 bytes left admit a count of 3, and the third
    // read then fails here.
    for (WORD i = 0; i < count && !reader.Failed(); ++i)
        out.items.push_back(ReadItem(reader));
    if (reader.Failed()) {
        if (reason)
            *reason = "dialog template cut short";
        // Drops the items, including a half-read last one; header fields read so far stay in out.
        out.items.clear();
        return false;
    }
    return true;
}
