/*
 * Runs an image button drawn with GDI+ from a strip of frames. Init and SetImage only store
 * settings; Load turns them into a bitmap and fixes the button's size. OnMouse chooses the state,
 * FrameToDraw maps it with the enabled and checked flags to a frame, and Draw paints that frame
 * and records its source and target rectangles. HitTest reads those rectangles, so the pointer is
 * judged against the picture last drawn. Linked buttons hold plain pointers to each other, which
 * the destructor removes from both sides.
 */
#include "uikit/skin/GdipImageButton.h"

#include "host/base/codepage.h"
#include "host/kernel/paths.h"
#include "host/kernel/resource.h"
#include "host/user/messages.h"
#include "host/user/rect.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

CGdipImageButton::CGdipImageButton()
{
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok)
        TheLog().Printf("【CGdipImageButton::CGdipImageButton】GDI+ did not start");
}

CGdipImageButton::~CGdipImageButton()
{
    UnlinkAll();
    // The bitmap must be deleted while GDI+ is still running, so this comes before the shutdown.
    DropImage();
    if (m_token)
        Gdiplus::GdiplusShutdown(m_token);
}

void CGdipImageButton::Init(const RECT& rect, UINT command, DWORD value, int layout)
{
    // The command also serves as the second id.
    Init(rect, command, value, layout, command);
}

void CGdipImageButton::Init(const RECT& rect, UINT command, DWORD value, int layout, UINT secondId)
{
    m_rect = rect;
    m_nCommand = command;
    m_nSecondId = secondId;
    m_nValue = value;
    m_nLayout = layout;
}

BOOL CGdipImageButton::SetImage(LPCSTR path, int frames, UINT resourceId)
{
    const size_t length = path ? std::strlen(path) : 0;
    // The length must leave room for the terminator, and at least one frame keeps Load from
    // dividing by zero. A refused call leaves the earlier settings untouched.
    if (length >= sizeof(m_szPath) || frames < 1) {
        TheLog().Printf("【CGdipImageButton::SetImage】refused a path of %zu bytes with %d frames", length, frames);
        return FALSE;
    }
    std::memcpy(m_szPath, path ? path : "", length + 1);
    m_nFrames = frames;
    m_nResourceId = resourceId;
    return TRUE;
}

void CGdipImageButton::DropImage()
{
    delete m_pImage;
    m_pImage = nullptr;
    m_nImageWidth = 0;
    m_nFrameWidth = 0;
}

bool CGdipImageButton::LoadFile()
{
    if (GetFileAttributes(m_szPath) == INVALID_FILE_ATTRIBUTES) {
        TheLog().Printf("【CGdipImageButton::Load】no file %s", m_szPath);
        return false;
    }
    WCHAR wide[kMaxPath];
    if (MultiByteToWideChar(CP_ACP, 0, m_szPath, -1, wide, kMaxPath) == 0) {
        TheLog().Printf("【CGdipImageButton::Load】the path %s has no wide form of under 260 characters", m_szPath);
        return false;
    }
    m_pImage = new Gdiplus::Bitmap(wide);
    return true;
}

bool CGdipImageButton::LoadResource()
{
    // With a resource id set, m_szPath holds the resource type, not a file path.
    LPCSTR name = MAKEINTRESOURCE(m_nResourceId);
    HMODULE module = AfxFindResourceHandle(name, m_szPath);
    HRSRC found = FindResource(module, name, m_szPath);
    const void* data = found ? LockResource(::LoadResource(module, found)) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (!data || size == 0) {
        TheLog().Printf("【CGdipImageButton::Load】no resource %u of type %s", m_nResourceId, m_szPath);
        return false;
    }
    IStream stream(static_cast<const BYTE*>(data), size);
    m_pImage = new Gdiplus::Bitmap(&stream);
    return true;
}

int CGdipImageButton::Load()
{
    DropImage();
    if (!(m_nResourceId == 0 ? LoadFile() : LoadResource()))
        return -1;
    const int width = int(m_pImage->GetWidth());
    // A Bitmap constructor reports failure only through its status. The width test refuses strips
    // with less than one pixel per frame, such as 3 pixels for 4 frames.
    if (m_pImage->GetLastStatus() != Gdiplus::Ok || width / m_nFrames < 1) {
        TheLog().Printf("【CGdipImageButton::Load】%s (resource %u) is not a picture of %d frames", m_szPath,
                        m_nResourceId, m_nFrames);
        DropImage();
        return -1;
    }
    m_nImageWidth = width;
    // The division drops a remainder: 403 pixels in 4 frames give 100 each, and the last 3 are not
    // drawn.
    m_nFrameWidth = width / m_nFrames;
    // Only the left and top given to Init survive; the size comes from the picture.
    m_rect.right = m_rect.left + m_nFrameWidth;
    m_rect.bottom = m_rect.top + int(m_pImage->GetHeight());
    // Until the first drawing the pointer is tested against frame 0.
    m_rcSource = RECT{0, 0, m_nFrameWidth, int(m_pImage->GetHeight())};
    m_rcDest = m_rect;
    return 0;
}

bool CGdipImageButton::IsTransparentAt(int x, int y) const
{
    if (!m_pImage)
        return false;
    Gdiplus::Color colour;
    // Maps the point into the strip: with the target's left at 50 and the source's left at 200, x
    // = 60 reads column 210.
    const int px = x + m_rcSource.left - m_rcDest.left;
    const int py = y + m_rcSource.top - m_rcDest.top;
    // A pixel that cannot be read counts as opaque, so the rectangle alone decides the hit.
    if (m_pImage->GetPixel(px, py, &colour) != Gdiplus::Ok)
        return false;
    return colour.GetA() == 0;
}

BOOL CGdipImageButton::HitTest(POINT point) const
{
    return PtInRect(&m_rect, point) && !IsTransparentAt(point.x, point.y);
}

int CGdipImageButton::OnMouse(UINT keyFlags, int x, int y)
{
    int state = kNormal;
    if (HitTest(POINT{x, y}))
        state = keyFlags == MK_LBUTTON ? kPressed : kHover;
    const bool changed = state != m_nState;
    // The state is kept even while hidden or disabled; the result of 1 reports a change only when
    // it can be seen.
    m_nState = state;
    return changed && m_bVisible && m_bEnabled ? 1 : 0;
}

// The strip frame for the state: a run of the strip (the whole strip, or the checked or the
// unchecked half), then the state's place in the run, falling back when the run is short.
int CGdipImageButton::FrameToDraw() const
{
    int start = 0;
    int run = m_nFrames;
    if (m_nLayout != kLayoutStrip && m_nFrames >= 2) {
        // With 8 frames, checked uses 0 to 3 and unchecked 4 to 7, so an unchecked button under
        // the pointer draws 4 + 1 = 5.
        run = m_nFrames / 2;
        start = m_bChecked ? 0 : run;
    }
    const int state = m_bEnabled ? m_nState : int(kDisabled);
    int frame = 0;
    switch (state) {
    case kHover: frame = run < 2 ? run - 1 : 1; break;
    // Short runs fall back to their last frame for hover and pressed, but to their first for
    // disabled.
    case kPressed: frame = run < 3 ? run - 1 : 2; break;
    case kDisabled: frame = run < 4 ? 0 : 3; break;
    default: frame = 0; break;
    }
    return start + frame;
}

void CGdipImageButton::Draw(Gdiplus::Graphics* graphics)
{
    if (!m_bVisible || !m_pImage || !graphics || m_nFrameWidth < 1)
        return;
    const int frame = FrameToDraw();
    const int height = int(m_pImage->GetHeight());
    m_rcSource = RECT{frame * m_nFrameWidth, 0, (frame + 1) * m_nFrameWidth, height};
    m_rcDest = RECT{m_rect.left, m_rect.top, m_rect.left + m_nFrameWidth, m_rect.top + height};
    m_nDrawnFrame = frame;
    graphics->DrawImage(m_pImage, m_rect.left, m_rect.top, m_rcSource.left, 0, m_nFrameWidth, height,
                        Gdiplus::UnitPixel);
}

// Appending is idempotent and a pass runs only for a new member, so a group settles fully
// connected after at most one pass per pair.
void CGdipImageButton::Link(CGdipImageButton* other)
{
    if (!other || other == this)
        return;
    if (std::find(m_linked.begin(), m_linked.end(), other) != m_linked.end())
        return;
    m_linked.push_back(other);
    // Calls coming back from the members during a pass stop here with the new member added, which
    // ends the recursion.
    if (m_bLinking)
        return;
    m_bLinking = TRUE;
    const std::vector<CGdipImageButton*> members = m_linked;  // the pass may add members
    for (CGdipImageButton* member : members) {
        // If A holds B and gains C, B receives C, and C receives A and B; links to itself or
        // already present are ignored.
        member->Link(this);
        for (CGdipImageButton* peer : members)
            member->Link(peer);
    }
    m_bLinking = FALSE;
}

void CGdipImageButton::Unlink(CGdipImageButton* other)
{
    m_linked.erase(std::remove(m_linked.begin(), m_linked.end(), other), m_linked.end());
}

void CGdipImageButton::UnlinkAll()
{
    // Unlink changes the other button's list, not the one being walked, because Link never lets a
    // button hold itself.
    for (CGdipImageButton* member : m_linked)
        member->Unlink(this);
    m_linked.clear();
}
