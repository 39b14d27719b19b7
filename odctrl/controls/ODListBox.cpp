/*
 * Holds the rows of a scrolling list box and the selection, geometry and colours that go with
 * them. Each row is a heap record whose pointer sits in m_items. Inserting, deleting, clearing and
 * sorting must keep the selection count, its lower bound m_nSelLow, the highlighted row, the range
 * anchor and the cached tops in m_tops in step with the row order. Selection changes pass through
 * MarkSelected; positions build on RowTop, whose coordinates count from the top of the content and
 * not of the window. Colours start from one skin shared by the class, and those set with SetColor
 * survive a theme change.
 */
#include "odctrl/controls/ODListBox.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"
#include "uikit/images/MemImageList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kSection[] = "ODListBox";
// The order must match the CLR_ indexes and the list in StartSkin, since LoadSkin pairs key and
// colour by position.
const char* const kColorKeys[CODListBox::CLR_COUNT] = {"ColorNormalBk", "ColorSelBk", "ColorNormalText",
                                                        "ColorSelText", "ColorHotText"};

struct ListSkin {
    COLORREF colors[CODListBox::CLR_COUNT];
};

ListSkin StartSkin()
{
    return ListSkin{{::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_WINDOWTEXT),
                     ::GetSysColor(COLOR_HIGHLIGHTTEXT), 0x00FF0000}};
}

ListSkin& Skin()  // UI thread only
{
    // Built on first use, so a skin loader that runs during static initialisation still finds it
    // ready.
    static ListSkin skin = StartSkin();
    return skin;
}

// Registers the loader while the program's statics are initialised, before a list box needs to
// exist.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_LISTBOX, &CODListBox::LoadSkin);

// A new row's record with its text right behind it, in one block: a pass over the rows (a find
// that opens records, a sort's compares) reads one place in memory a row, not two.
ODLISTITEM* NewRecord(const ODLISTITEM& item)
{
    const char* text = (item.mask & OD_LIF_TEXT) ? item.text : nullptr;
    // The terminator is counted: "abc" adds 4 bytes behind the record, and a row without text adds
    // none.
    const size_t length = text != nullptr ? std::strlen(text) + 1 : 0;
    auto* copy = static_cast<ODLISTITEM*>(std::malloc(sizeof(ODLISTITEM) + length));
    if (copy == nullptr)
        return nullptr;
    *copy = item;
    // The caller's state is dropped: selection is kept in m_items, and GetItem puts the bit back
    // into the copy it hands out.
    copy->state = 0;
    copy->text = text != nullptr ? reinterpret_cast<char*>(copy + 1) : nullptr;
    if (text != nullptr)
        std::memcpy(copy->text, text, length);
    return copy;
}

// The record's text, unless it lies in the record's own block.
void FreeText(ODLISTITEM* item)
{
    // Text made by NewRecord starts right after the record and goes with it; freeing that address
    // by itself would corrupt the heap. Text set later by SetItemText is a block of its own and is
    // freed here.
    if (item->text != reinterpret_cast<char*>(item + 1))
        std::free(item->text);
    item->text = nullptr;
}

void FreeRecord(ODLISTITEM* item)
{
    // The text goes first, because the test in FreeText needs the record's address and its text
    // pointer.
    FreeText(item);
    std::free(item);
}

char* CopyText(LPCTSTR text)
{
    if (text == nullptr)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy != nullptr)
        std::memcpy(copy, text, n);
    return copy;
}

// The arguments point to array slots that hold record pointers, hence the double indirection. A
// compare function passed to SortItems gets the same. Texts compare byte by byte, and a missing
// text counts as empty.
int CompareTexts(const void* a, const void* b)
{
    const ODLISTITEM* x = *static_cast<ODLISTITEM* const*>(a);
    const ODLISTITEM* y = *static_cast<ODLISTITEM* const*>(b);
    if (x == nullptr || y == nullptr)
        return 0;
    return std::strcmp(x->text != nullptr ? x->text : "", y->text != nullptr ? y->text : "");
}

BOOL Overlaps(const RECT& a, const RECT& b)
{
    // Looks at the vertical span alone. Edges that touch do not overlap: a row from 12 to 24 is
    // outside a view starting at 24.
    return a.top < b.bottom && a.bottom > b.top;
}

}  // namespace

// ---- List box ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CODListBox, CODScrollCtrl)

BEGIN_MESSAGE_MAP(CODListBox, CODScrollCtrl)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_KEYDOWN()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CODListBox::CODListBox()
{
    (void)s_skinJoined;
    RegisterClassFor("ODListBox");
    for (int i = 0; i < CLR_COUNT; ++i)
        m_colors[i] = Skin().colors[i];
    // A negative height asks for the character height without internal leading; SetFont takes the
    // absolute value when it derives the row height.
    m_font.lfHeight = -12;
    m_font.lfWeight = FW_NORMAL;
    m_font.lfCharSet = GB2312_CHARSET;
    m_font.lfOutPrecision = 3;
    m_font.lfClipPrecision = 2;
    m_font.lfQuality = 1;
    m_font.lfPitchAndFamily = VARIABLE_PITCH;
    std::strcpy(m_font.lfFaceName, "宋体");
}

CODListBox::~CODListBox()
{
    // The window goes while the rows and images still exist, as its last messages may reach this
    // object. ResetContent then works without a window.
    if (m_hWnd != nullptr)
        DestroyWindow();
    ResetContent();
    delete m_pImageList;
}

void CODListBox::SetImageList(CImageList* list)
{
    // The box keeps a list of its own, and a null argument leaves it empty rather than deleting
    // it.
    if (m_pImageList == nullptr)
        m_pImageList = new CMemImageList();
    else
        m_pImageList->Clear();
    if (list != nullptr && !m_pImageList->CreateFromImageList(list))
        TheLog().Printf("【CODListBox::SetImageList】the images cannot be copied");
    Repaint(TRUE);
}

void CODListBox::SetImageList(const CMemImageList* list)
{
    // The list box's own list (as GetImageList gave it) already holds these images: emptying it
    // to copy it into itself would lose them.
    if (list != nullptr && list == m_pImageList) {
        Repaint(TRUE);
        return;
    }
    if (m_pImageList == nullptr)
        m_pImageList = new CMemImageList();
    else
        m_pImageList->Clear();
    if (list != nullptr && list->GetCount() > 0 &&
        m_pImageList->Create(list->GetItemWidth(), list->GetItemHeight(), list->GetCount(), 10)) {
        for (int i = 0; i < list->GetCount(); ++i) {
            // CreateItemBitmap does not change the list; it only reads its cell.
            HBITMAP cell = const_cast<CMemImageList*>(list)->CreateItemBitmap(i);
            // The cell is deleted here whether or not it was added, so AddBitmap must not be told
            // to take it over.
            const int added = cell != nullptr ? m_pImageList->AddBitmap(cell, FALSE, 0) : -1;
            if (cell != nullptr)
                ::DeleteObject(cell);
            if (added < 0) {
                TheLog().Printf("【CODListBox::SetImageList】image %d cannot be copied", i);
                // One failed cell empties the list: leaving it out would shift the later images to
                // wrong indexes.
                m_pImageList->Clear();
                break;
            }
        }
        // The key goes with the copy: the cells keep their key-coloured pixels.
        COLORREF key = 0;
        const CKQMemBitmap* strip = list->GetStrip();
        if (strip != nullptr && strip->GetKeyMode() == 2)
            m_pImageList->SetTransparentFromCorner();
        else if (strip != nullptr && strip->GetTransparentColor(&key))
            m_pImageList->SetTransparentColor(key);
        m_pImageList->SetHighlightColor(list->GetHighlightColor());
    }
    Repaint(TRUE);
}

const char* CODListBox::GetWndClassName() const
{
    return "ODListBox";
}

void CODListBox::LoadSkin()
{
    ListSkin& s = Skin();
    for (int i = 0; i < CLR_COUNT; ++i)
        s.colors[i] = ODCtrlGetThemeColor(kSection, kColorKeys[i], s.colors[i]);
}

COLORREF CODListBox::GetClassColor(int index)
{
    return index >= 0 && index < CLR_COUNT ? Skin().colors[index] : 0;
}

void CODListBox::ResetClassSkin()
{
    // Changes the shared colours alone; a box takes them over at its next ApplySkin.
    Skin() = StartSkin();
}

void CODListBox::ApplySkin()
{
    for (int i = 0; i < CLR_COUNT; ++i)
        if (!m_keep[i])
            m_colors[i] = Skin().colors[i];
}

LRESULT CODListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The test for 0 keeps WM_NULL from counting as a theme change should the theme message have
    // no number.
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Repaint(TRUE);
    }
    return CODScrollCtrl::DefWindowProc(message, wParam, lParam);
}

int CODListBox::OnCreate(LPCREATESTRUCT cs)
{
    if (CODScrollCtrl::OnCreate(cs) == -1)
        return -1;
    // The class colours may have changed between the constructor and the making of the window, so
    // they are taken again.
    ApplySkin();
    RECT rc{};
    GetClientRect(&rc);
    m_page = SIZE{rc.right, rc.bottom};
    m_line = SIZE{14, 14};
    int height = 0;
    if (GetStyle() & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_LISTBOX;
        MeasureItem(&mis);
        height = int(mis.itemHeight);
    }
    SetScrollSizes(MM_TEXT, SIZE{height, 0}, m_page, m_line);
    m_nItemHeight = 12;
    ODSetWindowProps(m_hWnd, OD_TYPE_LISTBOX);
    return 0;
}

// ---- Items ---------------------------------------------------------------------------------

BOOL CODListBox::IsVariable() const
{
    // The style is read from the window, so before creation a list counts as one with equal rows.
    return m_hWnd != nullptr && (GetStyle() & LBS_OWNERDRAWVARIABLE) != 0;
}

int CODListBox::AddString(LPCTSTR text, DWORD data)
{
    // The const_cast is harmless because InsertItem reads the text through NewRecord, which copies
    // it.
    ODLISTITEM item{0, const_cast<char*>(text), data, 0, OD_LIF_TEXT, -1, 0};
    return InsertItem(GetCount(), &item);
}

int CODListBox::InsertString(int index, LPCTSTR text)
{
    ODLISTITEM item{0, const_cast<char*>(text), 0, 0, OD_LIF_TEXT, -1, 0};
    return InsertItem(index, &item);
}

// Takes a copy of the item and its text, so the caller keeps its own. Returns -1 when the item is
// null or memory runs out.
int CODListBox::InsertItem(int index, const ODLISTITEM* item)
{
    if (item == nullptr)
        return -1;
    ODLISTITEM* copy = NewRecord(*item);
    if (copy == nullptr)
        return -1;
    const int count = GetCount();
    // An index out of range is pulled in: with 5 rows, -3 inserts at 0 and 99 at 5.
    const int at = index <= 0 ? 0 : std::min(index, count);
    if (!m_items.InsertAt(at, copy)) {
        TheLog().Printf("【CODListBox::InsertItem】the item array cannot grow");
        // The array did not take the record, so it still belongs to this method.
        FreeRecord(copy);
        return -1;
    }
    const BOOL variable = IsVariable();
    // Rows of their own heights keep their tops in step; other lists never read them.
    if (variable && at <= m_tops.GetCount())
        m_tops.Insert(at, copy->height);
    else
        ForgetTopsFrom(at);
    if (variable) {
        // The struct starts zeroed, so a MeasureItem that sets nothing, like the base one, gives a
        // row of height 0.
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_LISTBOX;
        mis.itemID = UINT(GetCount() - 1);
        mis.itemData = copy->data;
        MeasureItem(&mis);
        copy->height = int(mis.itemHeight);
        // Set after the measure: a MeasureItem that asks for a row's place finds the new row.
        if (at < m_tops.GetCount())
            m_tops.SetHeight(at, copy->height);
    }
    // The highlighted row and the anchor of a range move down with the rows below the new one.
    if (m_nCurrent >= at)
        ++m_nCurrent;
    if (m_nAnchor >= at)
        ++m_nAnchor;
    // m_nSelLow needs no change: the new row starts unselected and the others can only move down,
    // so no selected row comes to lie above it.
    ResizeCanvas();
    return GetCount() - 1;
}

int CODListBox::DeleteString(int index)
{
    // Read before the removal, after which the index names the next row.
    const bool selected = m_items.IsSelected(index);
    ODLISTITEM* item = m_items.RemoveAt(index);
    if (item == nullptr)
        return LB_ERR;
    if (selected)
        --m_nSelCount;
    // Keeps the bound at or above the first selected row: with rows 3 and 7 selected and a bound
    // of 3, deleting row 1 makes them 2 and 6 and the bound 2.
    if (m_nSelLow > index)
        --m_nSelLow;
    FreeRecord(item);
    m_tops.Remove(index);  // nothing when its top was never asked for
    if (m_nAnchor == index)
        m_nAnchor = -1;
    else if (m_nAnchor > index)
        --m_nAnchor;
    // The highlighted row stays with its row: gone with it, or one up when a row above goes.
    if (m_nCurrent == index)
        m_nCurrent = -1;
    else if (m_nCurrent > index)
        --m_nCurrent;
    ResizeCanvas();
    // Returns the number of rows left, or LB_ERR when there was no such row.
    return GetCount();
}

void CODListBox::ResetContent()
{
    if (GetCount() == 0)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        FreeRecord(m_items.At(i));
    }
    // The records are freed above, while their pointers can still be reached through the array.
    m_items.RemoveAll();
    m_nSelCount = m_nSelLow = 0;
    ForgetTopsFrom(0);
    m_nCurrent = m_nAnchor = -1;
    ResizeCanvas();
}

DWORD CODListBox::GetItemData(int index) const
{
    const ODLISTITEM* item = m_items.At(index);
    // Data equal to DWORD(LB_ERR) looks the same as a missing row, so a caller that stores such
    // values must check the index itself.
    return item != nullptr ? item->data : DWORD(LB_ERR);
}

int CODListBox::SetItemData(int index, DWORD data)
{
    ODLISTITEM* item = m_items.At(index);
    if (item == nullptr)
        return LB_ERR;
    item->data = data;
    return 0;
}

int CODListBox::GetText(int index, CString& text) const
{
    const ODLISTITEM* item = m_items.At(index);
    // The output is set in every case: a missing row also gives an empty string and is told apart
    // by LB_ERR, while a row without text returns 0.
    text = (item != nullptr && item->text != nullptr) ? item->text : "";
    return item != nullptr ? int(text.GetLength()) : LB_ERR;
}

void CODListBox::SetItemText(int index, LPCTSTR text)
{
    ODLISTITEM* item = m_items.At(index);
    if (item == nullptr)
        return;
    FreeText(item);
    item->text = CopyText(text);
    // FindStringExact searches through m_items, which has to hear that the text behind its pointer
    // is another one.
    m_items.TextChanged(index);
    Repaint(TRUE);
}

// The copy is shallow: out->text points to the row's own text. The caller must not free it, nor
// use it after the text is changed or the row deleted.
BOOL CODListBox::GetItem(int index, ODLISTITEM* out) const
{
    const ODLISTITEM* item = m_items.At(index);
    if (item == nullptr || out == nullptr)
        return FALSE;
    *out = *item;
    // The selected bit in the record is not the current one; m_items holds the real state, and the
    // other bits pass through.
    out->state = (item->state & ~OD_LIS_SELECTED) | (m_items.IsSelected(index) ? OD_LIS_SELECTED : 0);
    return TRUE;
}

int CODListBox::GetItemTextWidth(int index)
{
    const ODLISTITEM* item = m_items.At(index);
    if (item == nullptr || item->text == nullptr || item->text[0] == 0)
        return 0;
    // The screen DC serves for measuring, so the width is available before the window exists.
    HDC dc = ::GetDC(nullptr);
    HFONT font = ::CreateFontIndirect(&m_font);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32(dc, item->text, int(std::strlen(item->text)), &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

int CODListBox::FindStringExact(int start, LPCTSTR text) const
{
    // The search begins after start: -1 covers the whole list, and with 5 rows a start of 4 has
    // nothing left to search. An empty list fails here too, as -1 is not below its last index of
    // -1.
    if (text == nullptr || start >= GetCount() - 1)
        return LB_ERR;
    const int row = m_items.FindText(std::max(start, -1), text);
    return row >= 0 ? row : LB_ERR;
}

int CODListBox::SelectString(int start, LPCTSTR text)
{
    const int row = FindStringExact(start, text);
    if (row < 0)
        return LB_ERR;
    // Adds to the selection: other selected rows stay, m_nCurrent does not move and the parent is
    // not notified, unlike in SetCurSel.
    MarkSelected(row, TRUE);
    Repaint(FALSE);
    return row;
}

void CODListBox::SortItems(PFNCOMPARE compare)
{
    // The highlighted row and the anchor of a range go where their rows go.
    const ODLISTITEM* current = m_items.At(m_nCurrent);
    // Remembered by record address, since Sort moves the pointers and not the records.
    const ODLISTITEM* anchor = m_items.At(m_nAnchor);
    if (!m_items.Sort(compare != nullptr ? compare : CompareTexts)) {
        // Found in order already: every row stays where it was, with its top.
        if (m_hWnd != nullptr && IsWindowVisible())
            Repaint(TRUE);
        return;
    }
    // Ends as soon as both records have been found again; a null pointer means there was none to
    // follow.
    for (int i = 0; i < GetCount() && (current != nullptr || anchor != nullptr); ++i) {
        if (m_items.At(i) == current) {
            m_nCurrent = i;
            current = nullptr;
        }
        if (m_items.At(i) == anchor) {
            m_nAnchor = i;
            anchor = nullptr;
        }
    }
    // Selected rows may have landed anywhere, so the bound falls back to 0 and the next GetCurSel
    // raises it again.
    m_nSelLow = 0;
    // The cached tops follow the old order of heights.
    ForgetTopsFrom(0);
    if (m_hWnd != nullptr && IsWindowVisible())
        Repaint(TRUE);
}

// ---- Selection -----------------------------------------------------------------------------

int CODListBox::GetCurSel() const
{
    // With nothing selected the loop starts at its end and looks at no row. Otherwise the row
    // found becomes the new bound: with rows 4 and 9 selected and a bound of 0, the first call
    // scans 0 to 4 and the next starts at 4.
    for (int i = m_nSelCount > 0 ? m_nSelLow : GetCount(); i < GetCount(); ++i)
        if (m_items.IsSelected(i)) {
            m_nSelLow = i;
            return i;
        }
    return LB_ERR;
}

int CODListBox::SetCurSel(int index)
{
    // A box with multiple selection is refused before anything changes; its rows are set with
    // SetSel.
    if (m_hWnd != nullptr && (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
        return LB_ERR;
    // Runs before the index is checked, so a bad index such as -1 serves to clear the selection.
    ClearSelection();
    ODLISTITEM* item = m_items.At(index);
    if (item == nullptr) {
        // No row chosen: none stays highlighted either.
        m_nCurrent = -1;
        Repaint(FALSE);
        return LB_ERR;
    }
    MarkSelected(index, TRUE);
    m_nCurrent = index;
    // The parent is told after the selection and the highlighted row are set, so a handler that
    // calls GetCurSel reads the new row. This happens for calls made by the program too.
    Notify(LBN_SELCHANGE);
    Repaint(FALSE);
    return index;
}

int CODListBox::SetSel(int index, BOOL select)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    MarkSelected(index, select);
    Repaint(FALSE);
    return 0;
}

int CODListBox::GetSel(int index) const
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    return m_items.IsSelected(index) ? 1 : 0;
}

int CODListBox::GetSelCount() const
{
    return m_nSelCount;
}

// Writes selected rows in ascending order, at most max of them, and returns how many were written;
// a null out gives 0.
int CODListBox::GetSelItems(int max, int* out) const
{
    int n = 0;
    for (int i = m_nSelCount > 0 ? m_nSelLow : GetCount(); i < GetCount() && n < max && out != nullptr; ++i)
        if (m_items.IsSelected(i))
            out[n++] = i;
    return n;
}

void CODListBox::ClearSelection()
{
    // Starts at the lower bound and stops once the count reaches 0, so a single selected row in a
    // long list ends the scan early.
    for (int i = m_nSelLow; i < GetCount() && m_nSelCount > 0; ++i)
        MarkSelected(i, FALSE);
    // With nothing selected the bound goes past the last row; MarkSelected pulls it down again
    // with std::min.
    m_nSelLow = GetCount();
}

// Counts real changes alone, so selecting a row twice leaves m_nSelCount right. Code that changed
// the bits in m_items directly would break the count and the bound.
void CODListBox::MarkSelected(int row, BOOL select)
{
    const bool selected = m_items.IsSelected(row);
    if (select && !selected) {
        m_items.SetSelected(row, true);
        ++m_nSelCount;
        m_nSelLow = std::min(m_nSelLow, row);
    } else if (!select && selected) {
        m_items.SetSelected(row, false);
        // The bound stays: it may lie above the first selected row, but not below it.
        --m_nSelCount;
    }
}

// ---- Geometry ------------------------------------------------------------------------------

int CODListBox::RowTop(int index) const
{
    if (!IsVariable())
        return index * m_nItemHeight;
    // Variable rows: the heights of the rows are taken into m_tops as far as asked, and kept there
    // through later changes.
    const int count = GetCount();
    index = std::clamp(index, 0, count);
    // Heights cached past the present row count are dropped before new ones are added.
    const int known = std::min(m_tops.GetCount(), count);
    m_tops.Truncate(known);
    if (known < index) {
        std::vector<int> heights;
        heights.reserve(size_t(index - known));
        // The top of a row needs the heights before it, so row index itself is left out: with 1
        // height known, RowTop(3) adds those of rows 1 and 2.
        for (int k = known; k < index; ++k)
            heights.push_back(m_items.At(k)->height);
        m_tops.Append(heights);
    }
    // Sums are compared in 64 bits and capped, so a very tall list does not turn into a negative
    // position.
    return int(std::min<int64_t>(m_tops.Top(index), INT_MAX));
}

// Gives the first row whose bottom lies below y, or the row count when there is none. With rows of
// height 12, y = 30 gives row 2, whose bottom is 36; y = 24 gives row 2 as well, since a bottom
// equal to y does not count.
int CODListBox::RowEndingBelow(int y) const
{
    if (IsVariable()) {
        RowTop(GetCount());  // every row's height taken in
        return m_tops.RowEndingBelow(y);
    }
    // The rows are in order: a binary search.
    int lo = 0, hi = GetCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (RowTop(mid + 1) > y)
            hi = mid;
        else
            lo = mid + 1;
    }
    // Here lo equals hi: the rows before it end at or above y.
    return lo;
}

void CODListBox::ForgetTopsFrom(int row)
{
    m_tops.Truncate(row);
}

int CODListBox::TotalHeight() const
{
    // The top of the row after the last equals the sum of the heights.
    return RowTop(GetCount());
}

void CODListBox::ResizeCanvas()
{
    // A change in rows or sizes makes the remembered top row stale, with or without a window.
    m_nTopIndex = -1;
    if (m_hWnd == nullptr)
        return;
    RECT rc{};
    GetClientRect(&rc);
    SetScrollSizes(MM_TEXT, SIZE{m_nExtent > 0 ? m_nExtent : 0, TotalHeight()}, m_page, m_line);
    Repaint(TRUE);
}

int CODListBox::SetItemHeight(int index, int height)
{
    // Zero is allowed. Variable rows change one at a time, while in other lists the height goes to
    // the whole list, index is ignored and the scroll line follows.
    if (height < 0)
        return LB_ERR;
    if (IsVariable()) {
        ODLISTITEM* item = m_items.At(index);
        if (item == nullptr)
            return LB_ERR;
        item->height = height;
        m_tops.SetHeight(index, height);  // nothing when its top was never asked for
    } else {
        m_nItemHeight = height;
        m_line.cy = height;
    }
    ResizeCanvas();
    return 0;
}

int CODListBox::GetItemHeight(int index) const
{
    if (!IsVariable())
        return m_nItemHeight;
    const ODLISTITEM* item = m_items.At(index);
    return item != nullptr ? item->height : LB_ERR;
}

void CODListBox::SetTopIndex(int index)
{
    if (m_hWnd == nullptr || index < 0 || index >= GetCount())
        return;
    // A list whose rows all fit has its bar hidden, a limit of 0, and stays at the top; one that
    // scrolls stops where its last page is full.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    // With rows of 12 and a limit of 140, row 5 scrolls to 60, while row 15 asks for 180 and gets
    // 140.
    info.nPos = std::min(RowTop(index), GetScrollLimit(SB_VERT));
    SetScrollInfo(SB_VERT, &info, TRUE);
    m_nTopIndex = -1;
    Repaint(FALSE);
}

// Fills out in content coordinates, not shifted by the scroll position. The result says whether
// the row shows, wholly or, with partial, in part; out is also filled when it is FALSE for a valid
// row.
BOOL CODListBox::GetItemRect(int index, RECT* out, BOOL partial)
{
    if (out == nullptr || index < 0 || index >= GetCount())
        return FALSE;
    RECT client{};
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    const int top = client.top + RowTop(index);
    *out = RECT{client.left, top, m_nExtent > 0 ? client.left + m_nExtent : client.right,
                top + (IsVariable() ? m_items.At(index)->height : m_nItemHeight)};
    if (m_hWnd == nullptr)
        return FALSE;
    const POINT pos = GetDeviceScrollPosition();
    // The view is moved to the content instead of the row to the window. Scrolled by 24 in a
    // window 100 high it spans 24 to 124: a row from 120 to 132 counts with partial and not
    // without.
    const RECT view{client.left, client.top + pos.y, client.right, client.bottom + pos.y};
    return partial ? Overlaps(*out, view) : (out->top >= view.top && out->bottom <= view.bottom);
}

int CODListBox::GetTopIndex()
{
    m_nTopIndex = -1;
    const int count = GetCount();
    if (count == 0 || m_hWnd == nullptr)
        return -1;
    RECT client{};
    GetClientRect(&client);
    const int viewTop = GetDeviceScrollPosition().y;
    // Rows starting at or after this line cannot show, which ends the loop below.
    const int viewBottom = viewTop + int(client.bottom - client.top);
    // The first row whose bottom lies below the view's top, then the first from there that shows
    // at least partly.
    for (int i = RowEndingBelow(viewTop); i < count && RowTop(i) < viewBottom; ++i) {
        RECT r{};
        if (GetItemRect(i, &r, TRUE)) {
            m_nTopIndex = i;
            return i;
        }
    }
    return -1;
}

int CODListBox::ItemFromPoint(int x, int y)
{
    const POINT pos = m_hWnd != nullptr ? GetDeviceScrollPosition() : POINT{0, 0};
    // Client coordinates become content coordinates: scrolled by 24, y = 5 is 29, which lies in
    // row 2 when rows are 12 high.
    const POINT pt{x + pos.x, y + pos.y};
    // The only row whose span can hold the point: the first whose bottom lies below it.
    const int row = RowEndingBelow(pt.y);
    // Below the last row the search gives the row count, which is no row.
    if (row >= GetCount())
        return -1;
    RECT r{};
    GetItemRect(row, &r, TRUE);
    // The rectangle is tested as well because a point can lie beside the row, when a horizontal
    // extent makes it narrower than the window.
    return ::PtInRect(&r, pt) ? row : -1;
}

void CODListBox::SetHorizontalExtent(int cx)
{
    // 0 or less turns the fixed width off, and rows take the client width again.
    m_nExtent = std::max(cx, 0);
    ResizeCanvas();
}

void CODListBox::SetFont(CFont* font, BOOL redraw)
{
    if (font == nullptr || ::GetObject(font->GetSafeHandle(), sizeof(m_font), &m_font) == 0)
        return;
    // The row height follows the font under redraw alone: a font height of -16 gives rows of 16.
    // Without redraw the font is stored and the layout stays.
    if (redraw) {
        m_nItemHeight = std::abs(int(m_font.lfHeight));
        ResizeCanvas();
    }
}

void CODListBox::GetLogFont(LOGFONT* out) const
{
    if (out != nullptr)
        *out = m_font;
}

int CODListBox::SetTextIndent(int indent)
{
    const int old = m_nIndent;
    m_nIndent = indent;
    return old;
}

// index must be a valid CLR_ value, as it goes straight into both arrays.
COLORREF CODListBox::SetColor(int index, COLORREF color, BOOL redraw)
{
    const COLORREF old = m_colors[index];
    m_colors[index] = color;
    // Marks the colour as the box's own even if it equals the old one, so ApplySkin leaves it
    // alone.
    m_keep[index] = TRUE;
    if (redraw && old != color)
        Repaint(TRUE);
    return old;
}

void CODListBox::Notify(UINT code)
{
    if (!m_bNotify || m_hWnd == nullptr)
        return;
    HWND parent = ::GetParent(m_hWnd);
    // SendMessage returns after the parent has handled it, so the handler may change this list
    // before the caller goes on.
    if (parent != nullptr)
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

void CODListBox::Repaint(BOOL erase)
{
    if (m_hWnd != nullptr)
        Invalidate(erase);
}

// Does nothing by itself; a derived class sets itemHeight here for owner-drawn rows. For a new
// variable row InsertItem calls it with the record already in the list.
void CODListBox::MeasureItem(MEASUREITEMSTRUCT* mis)
{
    (void)mis;
}

// Left empty for a derived class that draws its own rows.
void CODListBox::DrawItem(DRAWITEMSTRUCT* dis)
{
    (void)dis;
}
