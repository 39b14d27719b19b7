/*
 * Composes the table picture on the render thread. RunRound holds the table lock around the base
 * class's round, the background, scene and sprite overrides paint their layers, and Flip lays the
 * overlay on before the buffers change. The border needs a theme; the rest of the background and
 * the scene need an owner with a game. SetText and ClearText reach the painting through a
 * mutex-guarded buffer and an atomic flag, then post the background layer as dirty. The owner and
 * theme pointers have no such guard, so set them before StartRendering.
 */
#include "client/frame/TableCanvas.h"

#include "client/frame/TableBorder.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "host/base/CString.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/gdiplus/gdiplus.h"
#include "platform/log/LogFile.h"
#include "uikit/skin/SkinButton.h"

#include <cstdlib>
#include <ctime>
#include <exception>

namespace {

// Keep the number of strings equal to kTableTipCount: a missing one would become a null pointer
// that TableTip and GetRandomTip pass on.
const char* const kTips[kTableTipCount] = {
    "小提示：任何事情都要适度，玩澜弈游戏也不例外",
    "小提示：通过截图（Ctel+S）功能可以把经典牌局保存下来和朋友分享。",
    "小提示：您遇到的任何游戏问题都可以通过客服联系我们。",
    "小提示：通过设置可以开启（关闭）动画效果。",
    "小提示：通过设置可以开启（关闭）小提示。",
    "小提示：通过设置可以开启（关闭）语音效果。",
    "小提示：旁观时点击空座位可以直接加入游戏。",
    "小提示：点击问号可以查看简易游戏番种。",
    "小提示：游戏内设梅兰竹菊四套界面。",
    "小提示：通过换肤可以更换自己喜欢的界面。",
    "小提示：点击无人座位，可以直接换座位。",
    "小提示：在不关闭客户端的情况下也可以直接在大厅内换座位。",
    "小提示：在游戏发牌前，可以自由切换旁观或者参与游戏。",
    "小提示：会员有在客户端内直接踢人的特权。",
    "小提示：把鼠标放到用户名上会有旁观、踢人按钮。",
    "小提示：Ctsl+W可以查看历史得分。",
    "小提示：选择每局历史得分可以查看该局牌型。",
    "小提示：主动托管比超时托管更智能。",
    "小提示：主动托管可以和牌，超时托管不能和牌。",
    "小提示：点击右键可以取消吃、碰、杠、和。",
    "小提示：庄家第一个听牌赢三位闲家一番。",
    "小提示：闲家第一个听牌赢庄家一番。",
    "小提示：跟庄庄家要被罚一番。",
    "小提示：连续跟庄庄家被罚的游戏豆番倍。",
    "小提示：游戏中不能吃牌。",
    "小提示：在风摸房间不相同的三张风牌可以组成一摸牌。",
    "小提示：在风摸房间中发白可以组成一摸牌。",
    "小提示：在风摸房间风（将）摸附加一番。",
    "小提示：一杠七，二杠八，三杠还原，四杠荒庄。",
    "小提示：荒庄不荒杠。",
};

// The status line's box at the top of the table.
const RECT kStatusRect{113, 0, 613, 24};
constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);
constexpr UINT kReadyRulesText = 13140;
constexpr UINT kReadyFlag8Set = 13141;
constexpr UINT kReadyFlag4Clear = 13142;
constexpr UINT kReadyOther = 13143;
constexpr UINT kReadyRule3Text = 13103;

std::string Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return std::string(LPCSTR(text));
}

// The arguments go through printf-style formatting, so the placeholders in the resource string
// must match them in number and type.
template <typename... Args> std::string LoadedFormat(UINT id, Args... args)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, args...);
    return std::string(LPCSTR(text));
}

}  // namespace

const char* TableTip(int index)
{
    return index >= 0 && index < kTableTipCount ? kTips[index] : "";
}

void GetRandomTip(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    std::srand(unsigned(std::time(nullptr)));
    // The copy is capped at kTableTipSize even when the caller's buffer is larger: a size of 256
    // still yields at most 70 bytes.
    CopyWholeCharacters(buffer, size < kTableTipSize ? size : kTableTipSize, kTips[std::rand() % kTableTipCount]);
}

// On false the caller's colour is left untouched, which DrawStatusLine relies on to keep the last
// valid one.
bool StatusColourFor(int skinBack, COLORREF* colour)
{
    static const COLORREF colours[3] = {0xCB9ACD, 0xEFB877, 0x75C2A7};
    if (skinBack < 0 || skinBack > 2)
        return false;
    *colour = colours[skinBack];
    return true;
}

// The two flag tests run opposite ways: bit 8 set picks the special text of line two, while bit 4
// clear picks that of line four. Flags 0x110 give kReadyFlag8Set and kReadyOther; flags 0 give
// kReadyOther and kReadyFlag4Clear.
void ReadyInfoLines(const TableReadyInfo& info, std::string lines[4])
{
    lines[0] = LoadedFormat(kReadyRulesText, info.nRule1, info.nRule2);
    lines[1] = Loaded(info.dwFlags & (1u << 8) ? kReadyFlag8Set : kReadyOther);
    lines[2] = LoadedFormat(kReadyRule3Text, info.nRule3);
    lines[3] = Loaded(info.dwFlags & (1u << 4) ? kReadyOther : kReadyFlag4Clear);
}

CTableCanvas::CTableCanvas() = default;

CTableCanvas::~CTableCanvas()
{
    // A virtual call in a destructor stops at this class, so this override runs and frees the font
    // while the members still exist.
    Exit();
}

BOOL CTableCanvas::StartRendering(int interval)
{
    if (GetWindow() == nullptr) {
        TheLog().Printf("【CTableCanvas::StartRendering】the canvas was not created");
        return FALSE;
    }
    Start(&m_sprites, interval);
    return IsRunning();
}

// The font goes after the base's Exit because the render thread makes and selects it. Clearing the
// handle lets Exit run again from the destructor without a second delete.
void CTableCanvas::Exit()
{
    CAnimGdiCanvas::Exit();
    if (m_hTipFont != nullptr) {
        DeleteObject(m_hTipFont);
        m_hTipFont = nullptr;
    }
}

BOOL CTableCanvas::RunRound()
{
    TheTableLock().Lock();
    const BOOL painted = CAnimGdiCanvas::RunRound();
    TheTableLock().Unlock();
    return painted;
}

void CTableCanvas::GetDirtyRect(RECT* out)
{
    *out = RECT{0, 0, GetViewWidth(FALSE), GetViewHeight(FALSE)};
}

void CTableCanvas::Flip()
{
    // Read once into a local: SetOverlay may swap the atomic between the test and the blit.
    HBITMAP overlay = m_hOverlay;
    if (!m_bNoOverlay && overlay != nullptr) {
        BITMAP info{};
        // The bitmap's own size is used; a handle GetObject cannot describe is skipped and the
        // frame is shown without overlay.
        if (GetObject(overlay, sizeof(info), &info) != 0)
            BlitTransparent(GetBufferDC(GetBackIndex()), 0, 0, info.bmWidth, info.bmHeight, overlay, 0, 0, kMagenta);
    }
    CAnimGdiCanvas::Flip();
    if (m_pOwner != nullptr)
        m_pOwner->RefreshAvatarsLater();
}

void CTableCanvas::DrawBackground(HDC dc, const RECT&, DWORD)
{
    if (m_pTheme != nullptr) {
        DrawTableBorder(*m_pTheme, dc, m_pTheme->m_nWidth, m_pTheme->m_nHeight);
        // Drawn after the border, whose strips and corners reach the table's outer pixels.
        DrawFrameEdge(dc, m_pTheme->m_nWidth, m_pTheme->m_nHeight,
                      FrameEdgeColour(m_pOwner ? m_pOwner->SkinBack() : 0));
    }
    if (m_pOwner == nullptr || !m_pOwner->HasGame())
        return;
    m_pOwner->PaintGameBackground(dc);
    // Without this the text drawn below would fill its background with the DC's background colour.
    SetBkMode(dc, TRANSPARENT);
    TableReadyInfo ready;
    if (m_pTheme != nullptr && m_pOwner->GetReadyInfo(&ready))
        DrawReadyInfo(dc, ready);
    DrawStatusLine(dc);
    if (m_bShowText)
        DrawTipText(dc);
}

// Needs a theme, which DrawBackground checks before calling.
void CTableCanvas::DrawReadyInfo(HDC dc, const TableReadyInfo& info)
{
    if (Gdiplus::Bitmap* panel = m_pTheme->Png("minihelp.png")) {
        Gdiplus::Graphics graphics(dc);
        graphics.DrawImage(panel, int(m_pTheme->m_rcMiniHelp.left), int(m_pTheme->m_rcMiniHelp.top),
                           int(panel->GetWidth()), int(panel->GetHeight()));
    }
    HGDIOBJ oldFont = m_pTheme->m_hFontBold ? SelectObject(dc, m_pTheme->m_hFontBold) : nullptr;
    SetTextColor(dc, RGB(0, 0, 0));
    std::string lines[4];
    ReadyInfoLines(info, lines);
    const POINT at = m_pTheme->m_ptMiniHelpText;
    // With the anchor at y 100 the lines start at y 90, 112, 134 and 156.
    for (int i = 0; i < 4; ++i)
        TextOut(dc, at.x, at.y + i * kReadyLineHeight - kReadyLineLift, lines[i].c_str(), int(lines[i].size()));
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

void CTableCanvas::DrawScene(HDC dc, const RECT&, DWORD)
{
    if (m_pOwner == nullptr || !m_pOwner->HasGame())
        return;
    // Whatever is thrown ends here, so it cannot unwind through RunRound past its Unlock call.
    try {
        m_pOwner->PaintScene(dc);
    } catch (const std::exception& e) {
        TheLog().Printf("【CTableCanvas::DrawScene】the scene was not drawn: %s", e.what());
    } catch (...) {
        TheLog().Printf("【CTableCanvas::DrawScene】the scene was not drawn: an unknown exception");
    }
}

void CTableCanvas::DrawSprite(HDC dc, const RECT&, AnimSprite* sprite)
{
    if (sprite != nullptr && sprite->pSink != nullptr)
        sprite->pSink->OnAnimDraw(dc, sprite);
}

void CTableCanvas::DrawStatusLine(HDC dc)
{
    // The result is ignored on purpose: for a skin outside 0-2 the member keeps the colour of the
    // frame before.
    StatusColourFor(m_pOwner->SkinBack(), &m_statusColour);
    HGDIOBJ oldFont = m_pTheme && m_pTheme->m_hFont ? SelectObject(dc, m_pTheme->m_hFont) : nullptr;
    SetTextColor(dc, m_statusColour);
    const std::string line = m_pOwner->StatusLine();
    RECT box = kStatusRect;
    DrawText(dc, line.c_str(), -1, &box, DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

HFONT CTableCanvas::TipFont()
{
    if (m_hTipFont == nullptr)
        m_hTipFont = CreateFont(23, 0, 0, 0, 600, FALSE, FALSE, FALSE, 0, 0, 0, 0, FF_SWISS, "微软雅黑");
    return m_hTipFont;
}

void CTableCanvas::DrawTipText(HDC dc)
{
    // A private copy, so the text lock is not held while drawing.
    const std::string text = ShownText();
    if (text.empty() || m_pTheme == nullptr)
        return;
    const POINT at = m_pTheme->m_ptMiniHelpText;
    // The tip font is selected before measuring because the box height depends on its tmHeight.
    HGDIOBJ oldFont = SelectObject(dc, TipFont());
    TEXTMETRIC metric{};
    GetTextMetrics(dc, &metric);
    // An anchor at (400, 200) and a text height of 23 give a box from x 100 to 700 and y 300 to
    // 423.
    RECT box{at.x - 300, at.y + 100, at.x + 300, at.y + metric.tmHeight + 200};
    SetTextColor(dc, RGB(255, 255, 255));
    DrawText(dc, text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    SelectObject(dc, oldFont);
}

void CTableCanvas::SetText(const char* text)
{
    {
        std::lock_guard<std::mutex> hold(m_textLock);
        CopyWholeCharacters(m_szText, int(sizeof(m_szText)), text ? text : "");
    }
    // Set after the text is stored, so a render thread that sees the flag finds the new text. A
    // null text is stored as empty and draws nothing.
    m_bShowText = 1;
    PostDirty(ANIM_LAYER_BACKGROUND);
}

void CTableCanvas::ClearText()
{
    // The stored text stays in the buffer; the flag alone hides it.
    m_bShowText = 0;
    PostDirty(ANIM_LAYER_BACKGROUND);
}

std::string CTableCanvas::ShownText() const
{
    if (!m_bShowText)
        return {};
    std::lock_guard<std::mutex> hold(m_textLock);
    // The returned string is built while the lock is still held. The 'X' case picks a tip on every
    // call, so the tip can change whenever the background is repainted in a later second.
    if (m_szText[0] != 'X')
        return m_szText;
    char tip[kTableTipSize];
    GetRandomTip(tip, int(sizeof(tip)));
    return tip;
}
