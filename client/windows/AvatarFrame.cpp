/*
 * Hosts the avatar control of one seat and has it draw a cropped part of its picture into a given
 * DC. CKQAvatar turns each call into a dispatch call with a fixed id and parameter list.
 * CAvatarFrame::Create builds three nested windows, frame, inner window and control, then hands
 * the control the name and settings. DrawAvatar can be called afterwards with the size of the
 * area, from which ComputeAvatarOffsets derives the crop. The border width is shared by all
 * frames.
 */
#include "client/windows/AvatarFrame.h"

#include "host/base/gbk.h"
#include "host/ole/BuiltinControls.h"
#include "platform/log/LogFile.h"
#include "rules/MahjongPlayer.h"

#include <cstdlib>
#include <cstring>

namespace {

// One value for every avatar frame of the process.
int g_nBorderWidth = 2;

// InvokeHelper reads its variable arguments by these lists, so their count, order and types must
// match the calls below. The DC handle travels in the VTS_DISPATCH slot as a plain pointer,
// followed by eight integers.
const BYTE kDrawParams[] = VTS_DISPATCH VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
const BYTE kNameParams[] = VTS_PI4 VTS_I4;
const BYTE kLongParam[] = VTS_I4;
const BYTE kShortRefParam[] = VTS_PI2;

LPCSTR DefaultClass()
{
    return AfxRegisterWndClass(0);
}

} // namespace

IMPLEMENT_DYNCREATE(CKQAvatar, CWnd)

CKQAvatar::CKQAvatar() = default;

const GUID& CKQAvatar::GetClsid()
{
    return CLSID_BuiltinAvatarControl;
}

// The window class name and context are ignored, as the control is made from its class id.
BOOL CKQAvatar::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void*)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

LONG CKQAvatar::SetOption(short* value)
{
    LONG result = 0;
    InvokeHelper(1, DISPATCH_METHOD, VT_I4, &result, kShortRefParam, value);
    return result;
}

LONG CKQAvatar::SetPlayerName(LONG* buffer, LONG size)
{
    LONG result = 0;
    InvokeHelper(8, DISPATCH_METHOD, VT_I4, &result, kNameParams, buffer, int(size));
    return result;
}

LONG CKQAvatar::SetShowFrame(LONG value)
{
    LONG result = 0;
    InvokeHelper(12, DISPATCH_METHOD, VT_I4, &result, kLongParam, int(value));
    return result;
}

LONG CKQAvatar::SetGameKind(LONG code)
{
    LONG result = 0;
    InvokeHelper(14, DISPATCH_METHOD, VT_I4, &result, kLongParam, int(code));
    return result;
}

LONG CKQAvatar::SetAutoSize(LONG value)
{
    LONG result = 0;
    InvokeHelper(20, DISPATCH_METHOD, VT_I4, &result, kLongParam, int(value));
    return result;
}

LONG CKQAvatar::DrawTo(HDC dc, LONG x, LONG y, LONG pictureX, LONG pictureY, LONG width, LONG height, LONG a, LONG b)
{
    LONG result = 0;
    InvokeHelper(23, DISPATCH_METHOD, VT_I4, &result, kDrawParams, static_cast<void*>(dc), int(x), int(y),
                 int(pictureX), int(pictureY), int(width), int(height), int(a), int(b));
    return result;
}

// Centres the 150 wide picture horizontally and picks the vertical offset by height band; a
// negative offset means the picture starts above or left of the area. The default 71 x 96 gives
// picX (71 - 150) / 2 = -39 and picY -27 - (-90 / 61) = -26.
AvatarOffsets ComputeAvatarOffsets(int width, int height)
{
    AvatarOffsets out{};
    out.viewWidth = width != 0 ? width : 71;
    out.viewHeight = height != 0 ? height : 96;
    const int h = out.viewHeight;
    out.picX = (out.viewWidth - kAvatarPictureWidth) / 2;
    // The bands meet without a jump up to 145: heights 54 and 55 both give -27, and 144 and 145
    // both give -22. Integer division truncates toward zero.
    if (h < 55)
        out.picY = h / 2 - 54;
    else if (h <= 78)
        out.picY = -27;
    else if (h <= 144)
        out.picY = -27 - ((78 - h) * 5) / 61;
    else if (h <= 190)
        out.picY = (h - 144) / 2 - 22;
    else
        out.picY = (h - 190) / 2;
    return out;
}

void FillAvatarName(LPCSTR name, size_t nameBytes, char (&buffer)[kAvatarNameBuffer])
{
    std::memset(buffer, 0, sizeof(buffer));
    if (name == nullptr)
        return;
    // strnlen stops at nameBytes, so a name that fills its field without a zero is not read past
    // its end.
    std::string text(name, strnlen(name, nameBytes));
    // One byte is held back for the zero the memset left. Sixty two-byte characters, 120 bytes,
    // are cut to 57, or 114 bytes, since 115 would split one.
    const size_t fit = GbkFitLength(text.c_str(), kAvatarNameBuffer - 1);
    std::memcpy(buffer, text.data(), fit);
}

CAvatarFrame::CAvatarFrame()
{
    // Constructing any frame puts the shared width back to 2, even after a Create with another
    // value.
    g_nBorderWidth = 2;
}

CAvatarFrame::~CAvatarFrame()
{
    // Taken down from the innermost window outward, each while its parent still exists.
    if (m_avatar.GetSafeHwnd())
        m_avatar.DestroyWindow();
    if (m_inner.GetSafeHwnd())
        m_inner.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

int CAvatarFrame::GetBorderWidth()
{
    return g_nBorderWidth;
}

int CAvatarFrame::Create(const PlayerRecord& player, LONG gameKind, CWnd* parent, int chair, int border)
{
    // Passes the size of the record's name field as the limit.
    return Create(player.name, sizeof(player.name), gameKind, parent, chair, border);
}

int CAvatarFrame::Create(LPCSTR name, size_t nameBytes, LONG gameKind, CWnd* parent, int chair, int border)
{
    if (parent == nullptr || !::IsWindow(parent->GetSafeHwnd()))
        return 0;
    g_nBorderWidth = border;
    const RECT frameRect{0, 0, kFrameSize, kFrameSize};
    const RECT innerRect{border, border, kFrameSize - border, kFrameSize - border};
    // The control fills the inner window exactly: with a border of 2 both are 146 x 146.
    const RECT controlRect{0, 0, (75 - border) * 2, (75 - border) * 2};
    // Clipped by the windows shown over the table, as the table buttons are.
    if (!CreateEx(0, DefaultClass(), "", WS_CHILD | WS_CLIPSIBLINGS, frameRect, parent, kFrameIdBase + UINT(chair)) ||
        !m_inner.CreateEx(0, DefaultClass(), "", WS_CHILD, innerRect, this, kInnerIdBase + UINT(chair)) ||
        !m_avatar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, controlRect, &m_inner, kControlIdBase + UINT(chair))) {
        TheLog().Printf("【CAvatarFrame::Create】the windows of chair %d cannot be made", chair);
        return 0;
    }
    // The control reads the name from a buffer of its own fixed size.
    alignas(LONG) char buffer[kAvatarNameBuffer];
    FillAvatarName(name, nameBytes, buffer);
    m_avatar.SetPlayerName(reinterpret_cast<LONG*>(buffer), kAvatarNameBuffer);
    m_avatar.SetAutoSize(1);
    m_avatar.SetShowFrame(1);
    m_avatar.SetOption(nullptr);
    m_avatar.SetGameKind(gameKind);
    ShowWindow(SW_SHOW);
    m_inner.ShowWindow(SW_SHOW);
    m_avatar.ShowWindow(SW_SHOW);
    return 1;
}

int CAvatarFrame::DrawAvatar(HDC dc, int x, int y, int width, int height)
{
    const AvatarOffsets offsets = ComputeAvatarOffsets(width, height);
    m_nViewWidth = offsets.viewWidth;
    m_nViewHeight = offsets.viewHeight;
    m_nPicX = offsets.picX;
    m_nPicY = offsets.picY;
    // The offsets are stored even without a control window. The control wants the start point
    // inside its picture, so -39 and -26 become (39, 26).
    if (m_avatar.GetSafeHwnd())
        m_avatar.DrawTo(dc, x, y, std::abs(m_nPicX), std::abs(m_nPicY), width, height, 0, 0);
    return 1;
}
