// Dialog statements of a resource script, written in the standard dialog-template layout.

#include "host/kernel/dlgtemplate.h"
#include "host/kernel/resource.h"
#include "host/kernel/verblock.h"
#include "tools/rc/ResourceCompiler.h"

#include <cstring>

namespace {

// Starting style of each control. A shorthand adds its own bits and the script's to it; a plain
// control statement with a style loses it altogether.
constexpr DWORD kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr DWORD kVisible = 0x10000000;
constexpr DWORD kDisabled = 0x08000000;
constexpr DWORD kTabStop = 0x00010000;
constexpr DWORD kGroup = 0x00020000;
constexpr DWORD kBorder = 0x00800000;

// Grows a byte array of little-endian values. Alignment counts from the array's own start, so a
// block built here stays aligned only when it is placed at a multiple of 4 in the final template.
class CBytes {
public:
    void U16(WORD value)
    {
        m_bytes.push_back(BYTE(value));
        m_bytes.push_back(BYTE(value >> 8));
    }
    void U32(DWORD value)
    {
        U16(WORD(value));
        U16(WORD(value >> 16));
    }
    // Writes the UTF-16 units and a closing zero word: "OK" becomes 4F 00 4B 00 00 00. Empty text
    // is just the zero word.
    void Text(const std::u16string& text)
    {
        for (char16_t ch : text)
            U16(WORD(ch));
        U16(0);
    }
    // The template's "ordinal or name" field. The leading 0xFFFF tells a reader that a number
    // follows instead of text. Ordinal 0 means that none was given, so with empty text a single
    // zero word is written, which stands for no menu, the default class or no title.
    void Name(WORD ordinal, const std::u16string& text)
    {
        if (ordinal != 0) {
            U16(0xFFFF);
            U16(ordinal);
        } else {
            Text(text);
        }
    }
    // Rounds the size up to a multiple of 4 and fills with zeros: 30 bytes become (30 + 3) & ~3 =
    // 32, while 32 stays 32.
    void Align4() { m_bytes.resize((m_bytes.size() + 3) & ~size_t(3), 0); }
    void Append(const std::vector<BYTE>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

struct ControlShorthand {
    const char* word;
    WORD classOrdinal;
    DWORD style;
    bool hasText;
};

// The style holds only what is added to kChildVisible. For edittext, 0x80 | kBorder | kTabStop
// gives 0x50810080 in the template. Radio buttons get neither kGroup nor kTabStop here, so a
// script that wants them on the first button of a group adds them with a style word.
const ControlShorthand kShorthands[] = {
    {"pushbutton", DLG_CLASS_BUTTON, 0x00 | kTabStop, true},
    {"defpushbutton", DLG_CLASS_BUTTON, 0x01 | kTabStop, true},
    {"checkbox", DLG_CLASS_BUTTON, 0x03 | kTabStop, true},
    {"radiobutton", DLG_CLASS_BUTTON, 0x09, true},
    {"groupbox", DLG_CLASS_BUTTON, 0x07, true},
    {"ltext", DLG_CLASS_STATIC, 0x00 | kGroup, true},
    {"ctext", DLG_CLASS_STATIC, 0x01 | kGroup, true},
    {"rtext", DLG_CLASS_STATIC, 0x02 | kGroup, true},
    {"edittext", DLG_CLASS_EDIT, 0x80 | kBorder | kTabStop, false},
    {"listbox", DLG_CLASS_LISTBOX, 0x01 | kBorder | kTabStop, false},
    {"combobox", DLG_CLASS_COMBOBOX, 0x03 | kTabStop, false},
    {"icon", DLG_CLASS_STATIC, 0x03, true},
};

// Returns DLG_CLASS_BUTTON plus the name's position in the list, ignoring case, so "Edit" gives
// DLG_CLASS_BUTTON + 1. The order of the list must therefore follow the class ordinals. 0 means a
// class that is not built in, which the caller stores by name.
WORD ClassOrdinal(const std::string& name)
{
    static const char* const kClasses[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
    for (WORD i = 0; i < 6; ++i) {
        if (strcasecmp(name.c_str(), kClasses[i]) == 0)
            return WORD(DLG_CLASS_BUTTON + i);
    }
    return 0;
}

}  // namespace

// Collects the dialog's own statements, which may stand in any order and between controls, while
// the template needs them ahead of the items.
struct CResourceCompiler::DialogHeader {
    DWORD style = 0x80C80080;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
    DWORD exStyle = 0;
    std::u16string caption, face, className, menuName;
    WORD pointSize = 0, classOrdinal = 0, menuOrdinal = 0;
    bool hasFont = false;
};

bool CResourceCompiler::ParseDialog()
{
    const ScriptToken& idAt = Peek();
    ResKey name;
    SHORT box[4] = {};
    if (!ParseId(name) || !ParseCoordinates(box, 4) || !Expect("{"))
        return false;
    DialogHeader header;
    std::vector<BYTE> items;
    int count = 0;
    while (!TakePunct("}")) {
        bool handled = false;
        if (!ParseDialogStatement(header, handled))
            return false;
        if (!handled && !ParseDialogControl(items, count))
            return false;
    }
    if (count > 0xFFFF)
        return FailAt(idAt, "too many controls");
    // The flag decides whether a reader expects the point size and face after the caption, so it
    // follows the font statement and not the script's style. With a font the default 0x80C80080
    // becomes 0x80C800C0.
    DWORD style = header.hasFont ? header.style | DS_SETFONT : header.style & ~DS_SETFONT;
    CBytes out;
    out.U32(style);
    out.U32(header.exStyle);
    out.U16(WORD(count));
    for (SHORT v : box)
        out.U16(WORD(v));
    out.Name(header.menuOrdinal, header.menuName);
    out.Name(header.classOrdinal, header.className);
    out.Text(header.caption);
    if (header.hasFont) {
        out.U16(header.pointSize);
        out.Text(header.face);
    }
    out.Align4();  // the first item starts on a 4-byte boundary of the template
    out.Append(items);
    return AddResource(idAt, ResKey::Id(RT_ID_DIALOG), name, std::move(out.Bytes()));
}

// One of the dialog's own statements; handled stays false for anything else (a control).
bool CResourceCompiler::ParseDialogStatement(DialogHeader& header, bool& handled)
{
    const ScriptToken& at = Peek();
    long long value = 0;
    std::string utf8;
    handled = true;
    if (TakeWord("style")) {
        if (!ParseExpr(value))
            return false;
        header.style = DWORD(value);
    } else if (TakeWord("exstyle")) {
        if (!ParseExpr(value))
            return false;
        header.exStyle = DWORD(value);
    } else if (TakeWord("caption")) {
        return ParseText(utf8) && ToUtf16(at, utf8, header.caption);
    } else if (TakeWord("font")) {
        // Fetched while the size is still the next token, so that a bad face name is reported at
        // the face and not at the keyword.
        const ScriptToken& faceAt = Peek(1);
        header.hasFont = true;
        return ParseWord16(header.pointSize, "point size") && ParseText(utf8) && ToUtf16(faceAt, utf8, header.face);
    } else if (TakeWord("class")) {
        if (Peek().kind != TokenKind::Text)
            return ParseWord16(header.classOrdinal, "class");
        return ParseText(utf8) && ToUtf16(at, utf8, header.className);
    } else if (TakeWord("menu")) {
        ResKey menu;
        if (!ParseId(menu))
            return false;
        // A key with id 0 is a named menu; its ordinal stays 0, which makes Name() write the text.
        header.menuOrdinal = WORD(menu.id);
        return menu.id != 0 || ToUtf16(at, menu.name, header.menuName);
    } else {
        handled = false;
    }
    return true;
}

bool CResourceCompiler::ParseDialogControl(std::vector<BYTE>& items, int& count)
{
    const ControlShorthand* shorthand = nullptr;
    for (const ControlShorthand& candidate : kShorthands) {
        if (IsWord(candidate.word))
            shorthand = &candidate;
    }
    if (shorthand == nullptr && !IsWord("control"))
        return Fail("expected a dialog statement or a control");
    Take();
    std::u16string title, className;
    WORD titleOrdinal = 0, id = 0, classOrdinal = 0;
    std::string utf8;
    bool hasText = shorthand == nullptr || shorthand->hasText;
    if (hasText) {
        const ScriptToken& titleAt = Peek();
        // A quoted title is stored as text, a number as an ordinal, as an icon control uses for
        // its icon's id.
        if (titleAt.kind == TokenKind::Text) {
            if (!ParseText(utf8) || !ToUtf16(titleAt, utf8, title))
                return false;
        } else if (!ParseWord16(titleOrdinal, "title ordinal")) {
            return false;
        }
    }
    if (!ParseWord16(id, "control id"))
        return false;
    if (shorthand != nullptr) {
        classOrdinal = shorthand->classOrdinal;
    } else {
        const ScriptToken& classAt = Peek();
        if (!ParseText(utf8))
            return false;
        classOrdinal = ClassOrdinal(utf8);
        if (classOrdinal == 0 && !ToUtf16(classAt, utf8, className))
            return false;
    }
    SHORT box[4] = {};
    if (!ParseCoordinates(box, 4))
        return false;
    DWORD style = shorthand ? kChildVisible | shorthand->style : kChildVisible;
    DWORD exStyle = 0;
    // The words apply in the order written, and style and exstyle here belong to the control, so a
    // dialog's own style cannot directly follow one.
    for (;;) {
        long long value = 0;
        if (TakeWord("style")) {
            if (!ParseExpr(value))
                return false;
            style = shorthand ? style | DWORD(value) : DWORD(value);
        } else if (TakeWord("exstyle")) {
            if (!ParseExpr(value))
                return false;
            exStyle = DWORD(value);
        } else if (TakeWord("hidden")) {
            style &= ~kVisible;
        } else if (TakeWord("disabled")) {
            style |= kDisabled;
        } else {
            break;
        }
    }
    CBytes out;
    out.Append(items);
    // Padding goes before each item, not after it, so the last one has none. A pushbutton "OK"
    // takes 18 fixed bytes, 4 for the class, 6 for the title and 2 for the creation data: 30 in
    // all, so the next item starts at 32.
    out.Align4();
    out.U32(style);
    out.U32(exStyle);
    for (SHORT v : box)
        out.U16(WORD(v));
    out.U16(id);
    out.Name(classOrdinal, className);
    out.Name(titleOrdinal, title);
    out.U16(0);  // no creation data
    items = std::move(out.Bytes());
    ++count;
    return true;
}
