// The list control's numbered properties and the look setters that go with them.
#include "odctrl/controls/ODListCtrl.h"

#include "platform/log/LogFile.h"
#include "uikit/images/MemImageList.h"

namespace {

// Longest text each text property keeps; the indent is repeated per tree level when rows are
// copied, so it stays short.
constexpr int kMaxPropertyText = 255;
constexpr int kMaxIndentText = 32;

// Null gives an empty string, so passing null to a text property clears it; longer text is cut at
// max.
std::string BoundedText(const char* text, int max)
{
    if (text == nullptr)
        return std::string();
    return std::string(text, size_t(ODLCBoundedLength(text, max)));
}

// A byte property (a separator): 1..255; 0 would end the row text it is written into.
bool ByteValue(DWORD_PTR value, char* out)
{
    if (value < 1 || value > 255)
        return false;
    *out = static_cast<char>(value);
    return true;
}

}  // namespace

// The value is a number or, for the text properties, a pointer to a string. Each range is tested
// before anything is stored, so a refused value returns FALSE with the old setting intact.
// Accepted numbers leave the switch by break and share the Refresh at the end.
BOOL CODListCtrl::SetProperty(int id, DWORD_PTR value)
{
    char byte = 0;
    switch (id) {
    case ODLCP_CELLSPACING:
        if (value > 255)
            return FALSE;
        m_nCellSpacing = int(value);
        break;
    case ODLCP_CHECKSIZE:
        // Width in the low word, height in the high one: 0x000F000D is 13 wide and 15 high. A zero
        // side is refused, as is a value that does not fit in 32 bits.
        if (value > 0xFFFFFFFFu || LOWORD(value) == 0 || HIWORD(value) == 0)
            return FALSE;
        m_cxCheck = LOWORD(value);
        m_cyCheck = HIWORD(value);
        break;
    case ODLCP_EMPTYTEXT:
    case ODLCP_SORTTIP:
    case ODLCP_INDENTTEXT:
        return SetTextProperty(id, reinterpret_cast<const char*>(value));
    case ODLCP_GRIDSTYLE: {
        static const int styles[3] = {PS_DOT, PS_DASH, PS_SOLID};
        if (value > 2)
            return FALSE;
        // The value is an index into the table, so the test above also guards the array access: 0
        // is dotted, 1 dashed, 2 solid.
        m_nGridPenStyle = styles[value];
        break;
    }
    case ODLCP_NOTIFYMASK:
        m_dwNotifyMask = DWORD(value);
        break;
    case ODLCP_CACHEROWS:
        m_model.SetCacheRows(value != 0);
        break;
    case ODLCP_SEPARATOR:
        if (!ByteValue(value, &byte))
            return FALSE;
        m_model.SetSeparator(byte);
        break;
    case ODLCP_VARIABLEROWS:
        m_bVariableRowHeight = value != 0;
        break;
    case ODLCP_SCROLLBARS:
        m_bScrollBars = value != 0;
        break;
    case ODLCP_CHECKFRAME: {
        static const UINT frames[3] = {DFCS_FLAT, DFCS_MONO, 0};
        if (value > 2)
            return FALSE;
        m_nCheckFrameState = frames[value];
        break;
    }
    case ODLCP_IMAGEHIGHLIGHT:
        if (value > 3)
            return FALSE;
        m_nImageHighlightMode = UINT(value);
        break;
    case ODLCP_HIGHLIGHTCOLOR:
        // Goes through the setter, which also marks the colour as set and passes it to the image
        // lists.
        SetImageHighlightColor(COLORREF(value));
        break;
    case ODLCP_COPYSEPARATOR:
        if (!ByteValue(value, &byte))
            return FALSE;
        m_model.SetCopySeparator(byte);
        break;
    default:
        TheLog().Printf("【CODListCtrl::SetProperty】unknown property %d", id);
        return FALSE;
    }
    Refresh();
    return TRUE;
}

BOOL CODListCtrl::SetTextProperty(int id, const char* text)
{
    // The indent only goes into copied text, so nothing on screen changes and no Refresh follows.
    if (id == ODLCP_INDENTTEXT) {
        m_model.SetIndentString(BoundedText(text, kMaxIndentText));
        return TRUE;
    }
    std::string bounded = BoundedText(text, kMaxPropertyText);
    // Any id other than the sort tip ends up as the empty text; SetProperty sends only the three
    // text ids here.
    if (id == ODLCP_SORTTIP)
        SetSortTip(bounded.c_str());
    else
        m_strEmptyText = bounded;
    Refresh();
    return TRUE;
}

void CODListCtrl::SetTreeLines(BOOL on)
{
    // Reduced to 0 or 1 first, so that another nonzero value compares equal to a stored TRUE and
    // causes no repaint.
    on = on != FALSE;
    if (on == m_bTreeLines)
        return;
    m_bTreeLines = on;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::SetFocusFrame(COLORREF colour, int penStyle)
{
    m_clrFocusFrame = colour;
    m_nFocusFrameStyle = penStyle;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::SetImageHighlightColor(COLORREF colour)
{
    m_clrImageHighlight = colour;
    // A separate flag is needed because every colour value, black (0) included, is a valid choice
    // and none can mean "not set".
    m_bImageHighlightSet = TRUE;
    ApplyImageHighlight();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::ApplyImageHighlight()
{
    // Until a colour has been chosen, the image lists keep whatever highlight they have.
    if (!m_bImageHighlightSet)
        return;
    if (m_pImageList != nullptr)
        m_pImageList->SetHighlightColor(m_clrImageHighlight);
    if (m_pCheckImageList != nullptr)
        m_pCheckImageList->SetHighlightColor(m_clrImageHighlight);
}
