/*
 * Turns the mouse and key messages of a list box into a drag. WindowProc starts it, follows it and
 * picks the way it ends, while the virtual handlers decide and react. The whole state is
 * m_nDragIndex: -1 when idle, otherwise the row that was pressed. Both endings go through EndDrag,
 * which clears that state before calling a handler.
 */
#include "host/afx/DragListBox.h"

#include "host/kernel/resource.h"

IMPLEMENT_DYNAMIC(CDragListBox, CListBox)

CDragListBox::CDragListBox() = default;

CDragListBox::~CDragListBox()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CDragListBox::BeginDrag(CPoint pt)
{
    (void)pt;
    return TRUE;
}

void CDragListBox::CancelDrag(CPoint pt)
{
    (void)pt;
}

UINT CDragListBox::Dragging(CPoint pt)
{
    return ItemFromPt(pt) >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CDragListBox::Dropped(int srcIndex, CPoint pt)
{
    (void)srcIndex, (void)pt;
}

int CDragListBox::ItemFromPt(CPoint pt) const
{
    POINT client = pt;
    ::ScreenToClient(m_hWnd, &client);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    // Asking the list box alone could name the nearest row for a point beyond its edge, so the
    // client area is tested first.
    if (!::PtInRect(&rc, client))
        return -1;
    BOOL outside = FALSE;
    const UINT item = ItemFromPoint(CPoint(client.x, client.y), outside);
    return outside ? -1 : int(item);
}

void CDragListBox::EndDrag(BOOL drop, CPoint pt)
{
    // The index is saved and cleared before the release because ReleaseCapture sends
    // WM_CAPTURECHANGED at once; with the index still set, that case would cancel a drag that is
    // being dropped.
    const int index = m_nDragIndex;
    m_nDragIndex = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (drop)
        Dropped(index, pt);
    else
        CancelDrag(pt);
}

LRESULT CDragListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign: with the mouse held, a point left of the box arrives as 0xFFFB and
    // must become -5, not 65531.
    CPoint screen(short(LOWORD(lParam)), short(HIWORD(lParam)));
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The list box handles the press first, so the selection is up to date when BeginDrag is
        // asked.
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        ClientToScreen(&screen);
        const int item = ItemFromPt(screen);
        if (item >= 0 && BeginDrag(screen)) {
            m_nDragIndex = item;
            SetCapture();
        }
        return r;
    }
    case WM_MOUSEMOVE:
        if (m_nDragIndex < 0)
            break;
        ClientToScreen(&screen);
        {
            const UINT cursor = Dragging(screen);
            ::SetCursor(::LoadCursor(nullptr, cursor == DL_STOPCURSOR ? IDC_NO : IDC_SIZEALL));
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_nDragIndex < 0)
            break;
        ClientToScreen(&screen);
        EndDrag(TRUE, screen);
        return 0;
    case WM_KEYDOWN:
        if (m_nDragIndex >= 0 && wParam == VK_ESCAPE) {
            POINT at{};
            ::GetCursorPos(&at);
            EndDrag(FALSE, CPoint(at.x, at.y));
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture; the box taking it itself is no loss.
        if (m_nDragIndex >= 0 && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            POINT at{};
            ::GetCursorPos(&at);
            EndDrag(FALSE, CPoint(at.x, at.y));
        }
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
