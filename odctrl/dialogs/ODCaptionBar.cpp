// The dialog caption: skin values, layout, painting, hit test and cut-out region.

#include "odctrl/dialogs/ODCaptionBar.h"

#include "host/gdi/gdi.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODThemeAccessors.h"

#include <cstdlib>
#include <cstring>

namespace {

// Class-wide skin values, UI thread only.
struct CaptionSkin {
    POINT pos[CODCaptionBar::POS_COUNT];
    COLORREF text, start, end;
    int bkMode, align;
    // Slot 0 is the title's moving step and slot 1 + i belongs to image i, the same numbering as
    // in kSpecKeys and m_specs.
    char specs[1 + CODCaptionBar::IMG_COUNT][128];
};

CaptionSkin StartSkin()
{
    // Value initialisation zeroes what is not set below, so captions start with background mode 0
    // and empty image specifications.
    CaptionSkin s{};
    s.pos[CODCaptionBar::POS_ICON] = POINT{14, CODCaptionBar::CENTRE_Y};
    s.pos[CODCaptionBar::POS_MINIMIZE] = POINT{2, CODCaptionBar::CENTRE_Y};
    s.pos[CODCaptionBar::POS_MAXIMIZE] = POINT{2, CODCaptionBar::CENTRE_Y};
    s.pos[CODCaptionBar::POS_CLOSE] = POINT{4, CODCaptionBar::CENTRE_Y};
    s.pos[CODCaptionBar::POS_TEXT] = POINT{6, CODCaptionBar::CENTRE_Y};
    s.text = 0xFFFFFF;
    // COLORREF keeps blue in the high colour byte, so 0xFF0000 is pure blue; equal ends give a
    // flat gradient.
    s.start = s.end = 0xFF0000;
    std::strcpy(s.specs[0], "0.0");
    return s;
}

CaptionSkin g_skin = StartSkin();

// The order must follow the POS_ enum, because LoadSkin pairs key and slot by index. The spelling
// is the lookup key itself, so correcting it here would miss the skin's entry.
const char* const kPosKeys[CODCaptionBar::POS_COUNT] = {"TitleSyeMenuPos", "TitleMinBtnPos", "TitleMaxBtnPos",
                                                        "TitleExitBtnPos", "TitleTextPos"};
// Slot 0 is the moving step, the rest follow the IMG_ enum from IMG_START to IMG_RESTORE; a new
// image needs its key at the matching place.
const char* const kSpecKeys[1 + CODCaptionBar::IMG_COUNT] = {
    "TitleMove",       "TitleStartImg",  "TitleCenterImg",  "TitleEndImg",     "TitleSyeMenuImg",
    "TitleMinBtnImg",  "TitleMaxBtnImg", "TitleExitBtnImg", "TitleZoomBtnImg"};

// Text that does not start with a number gives 0, which ApplyTitleRow takes as a title at rest;
// "1.5" gives 1.5.
float MoveStep(const char* text)
{
    const float step = float(std::atof(text));
    return step != 0.0f ? step : float(std::atoi(text));
}

// Takes over part: it either becomes the result or is merged into it and deleted, so the caller
// must not use or delete it afterwards.
void Unite(HRGN& into, HRGN part)
{
    // An image without a mask region adds nothing and leaves the result as it was.
    if (part == nullptr)
        return;
    // CombineRgn needs an existing destination region, so the first part is adopted as it is.
    if (into == nullptr) {
        into = part;
        return;
    }
    ::CombineRgn(into, into, part, RGN_OR);
    ::DeleteObject(part);
}

}  // namespace

// Copies the class-wide values, so later skin loads reach this caption only through ApplySkin. No
// image is loaded yet; ApplySkin does that.
CODCaptionBar::CODCaptionBar()
{
    std::memcpy(m_pos, g_skin.pos, sizeof(m_pos));
    m_crText = g_skin.text;
    m_crStart = g_skin.start;
    m_crEnd = g_skin.end;
    m_nBkMode = g_skin.bkMode;
    m_nAlign = g_skin.align;
    std::memcpy(m_specs, g_skin.specs, sizeof(m_specs));
    m_gradient.SetColors(m_crStart, m_crEnd);
}

// Changes the class-wide values alone. Captions that already exist take them over in ApplySkin,
// except where an own-value flag is set.
void CODCaptionBar::LoadSkin(const char* section)
{
    CODTextMover::LoadSkin();
    g_skin.text = ODCtrlGetThemeColor(section, "TxtMovNormalColor", g_skin.text);
    g_skin.start = ODCtrlGetThemeColor(section, "TitleStartColor", g_skin.start);
    g_skin.end = ODCtrlGetThemeColor(section, "TitleEndColor", g_skin.end);
    g_skin.bkMode = ODCtrlGetThemeInt(section, "TitleBkMode", g_skin.bkMode);
    g_skin.align = ODCtrlGetThemeInt(section, "TitleAlign", g_skin.align);
    for (int i = 0; i < 1 + IMG_COUNT; ++i) {
        // The slot is an input of the lookup as well as its destination, so the result goes
        // through a local buffer to keep the two from overlapping.
        char buffer[128];
        ODCtrlGetThemeString(section, kSpecKeys[i], g_skin.specs[i], buffer, sizeof(buffer));
        std::memcpy(g_skin.specs[i], buffer, sizeof(buffer));
    }
    for (int i = 0; i < POS_COUNT; ++i)
        ODCtrlGetThemePoint(section, kPosKeys[i], &g_skin.pos[i]);
}

// Existing captions keep their copies until their next ApplySkin.
void CODCaptionBar::ResetClassSkin()
{
    g_skin = StartSkin();
}

// An image marked as the caller's own is left alone; otherwise the old picture is freed before the
// new specification is loaded.
void CODCaptionBar::LoadImageUnlessOwn(const char* spec, BOOL own, CODSkinImage& image)
{
    if (own)
        return;
    image.Free();
    ODCtrlLoadThemeImage(spec, &image);
}

void CODCaptionBar::LoadBackgroundImages()
{
    // The index is shifted by one because slot 0 of the specifications holds the moving step.
    for (int i = IMG_START; i <= IMG_END; ++i)
        LoadImageUnlessOwn(m_specs[1 + i], m_specSet[1 + i], m_images[i]);
    // The ends are drawn at their own width, so the middle has to fill whatever width remains. The
    // mode is set for an own image too.
    m_images[IMG_CENTER].SetDrawMode(CODSkinImage::DRAW_STRETCH);
}

// Works from the class-wide values and not from the section argument, so LoadSkin must have run
// first for a new theme to show. Values with their flag set are skipped; images and title follow
// once all values are settled.
void CODCaptionBar::ApplySkin(const char*)
{
    // The title takes its own skin first, so that the caption's colour, alignment and step applied
    // further down win over it.
    m_title.ApplySkin();
    for (int i = 0; i < POS_COUNT; ++i)
        if (!m_posSet[i])
            m_pos[i] = g_skin.pos[i];
    if (!m_textSet)
        m_crText = g_skin.text;
    if (!m_startSet)
        m_crStart = g_skin.start;
    if (!m_endSet)
        m_crEnd = g_skin.end;
    if (!m_bkModeSet)
        m_nBkMode = g_skin.bkMode;
    if (!m_alignSet)
        m_nAlign = g_skin.align;
    for (int i = 0; i < 1 + IMG_COUNT; ++i)
        if (!m_specSet[i])
            std::memcpy(m_specs[i], g_skin.specs[i], sizeof(m_specs[i]));
    // Mode 1 paints the caption from images; any other mode uses the gradient and gives the three
    // background images up.
    if (m_nBkMode == 1) {
        LoadBackgroundImages();
    } else {
        for (int i = IMG_START; i <= IMG_END; ++i)
            m_images[i].Free();
    }
    // The icon and the buttons are needed in both background modes, so they are loaded outside the
    // mode test.
    for (int i = IMG_ICON; i < IMG_COUNT; ++i)
        LoadImageUnlessOwn(m_specs[1 + i], m_specSet[1 + i], m_images[i]);
    m_title.SetColor(m_crText, CODTextMover::COLOR_NORMAL);
    m_gradient.SetColors(m_crStart, m_crEnd);
    ApplyTitleRow();
}

void CODCaptionBar::SetTitleText(const char* text)
{
    m_title.SetText(text != nullptr ? text : "");
    ApplyTitleRow();
}

// Writes the alignment and moving step into the title's first row and starts or stops the movement
// to match. It has to follow any change of the text, of m_nAlign or of m_specs[0].
void CODCaptionBar::ApplyTitleRow()
{
    // The row calls below address row 0, so a title without rows is given an empty text first.
    if (m_title.GetRowCount() == 0)
        m_title.SetText("");
    ODTextRowInfo row;
    // The row is read, changed in two fields and written back, which keeps its other settings.
    m_title.GetRowInfo(0, row);
    row.align = m_nAlign;
    row.movingPos = MoveStep(m_specs[0]);
    m_title.SetRowInfo(0, row);
    // A step of 0 stops the title and also clears its offsets, so that it does not stay where the
    // movement left it.
    if (row.movingPos == 0.0f) {
        m_title.Run(FALSE);
        m_title.ResetOffsets();
    } else {
        m_title.Run(TRUE);
    }
}

// ---- Layout ----

int CODCaptionBar::ElementY(const RECT& caption, int y, int height) const
{
    // Tested first, since 65535 would otherwise count as a plain distance from the top. In a
    // caption from 0 to 30 an element 20 high lands at 0 + (30 - 20) / 2 = 5.
    if (y == CENTRE_Y)
        return caption.top + (caption.bottom - caption.top - height) / 2;
    // The distance runs from the bottom edge to the element's top, not to its bottom: with a
    // bottom of 30, y = -25 gives 5.
    if (y < 0)
        return caption.bottom + y;
    return caption.top + y;
}

// x is the finished left edge; pos merely selects whose y rule applies. The size is that of one
// frame, not of the whole image strip.
RECT CODCaptionBar::Place(const RECT& caption, int x, int pos, const CODSkinImage& image) const
{
    const SIZE size = image.GetFrameSize();
    const int y = ElementY(caption, m_pos[pos].y, size.cy);
    return RECT{x, y, x + size.cx, y + size.cy};
}

// The restore picture is used only if it has a frame; otherwise a maximised dialog keeps the
// maximise picture and so does not lose its button.
CODSkinImage& CODCaptionBar::MaximizeImage()
{
    return m_bMaximized && m_images[IMG_RESTORE].GetFrameCount() >= 1 ? m_images[IMG_RESTORE] : m_images[IMG_MAXIMIZE];
}

// Shares the restore picture with MaximizeImage, with the same fallback.
CODSkinImage& CODCaptionBar::MinimizeImage()
{
    return m_bMinimized && m_images[IMG_RESTORE].GetFrameCount() >= 1 ? m_images[IMG_RESTORE] : m_images[IMG_MINIMIZE];
}

// Computes the places that Draw and HitTest both use. Buttons are set from the right edge inwards,
// and one that is missing takes no room. With a right edge of 300, buttons 20 wide and the
// starting gaps of 4, 2 and 2, close spans 276 to 296, maximise 254 to 274 and minimise 232 to
// 252.
CODCaptionBar::Layout CODCaptionBar::LayOut(const RECT& caption)
{
    Layout out;
    // The text gap counts from the caption's left edge unless an icon is placed, and then from the
    // icon's right edge: gap 14, icon 16 wide and text gap 6 give 36 instead of 6.
    out.textLeft = caption.left + m_pos[POS_TEXT].x;
    const bool sysMenu = (m_dwStyle & WS_SYSMENU) != 0;
    if (sysMenu && !m_images[IMG_ICON].IsEmpty()) {
        out.icon = Place(caption, caption.left + m_pos[POS_ICON].x, POS_ICON, m_images[IMG_ICON]);
        out.hasIcon = true;
        out.textLeft = out.icon.right + m_pos[POS_TEXT].x;
    }
    int edge = caption.right;
    if (sysMenu && !m_images[IMG_CLOSE].IsEmpty()) {
        const int width = m_images[IMG_CLOSE].GetFrameSize().cx;
        out.close = Place(caption, edge - m_pos[POS_CLOSE].x - width, POS_CLOSE, m_images[IMG_CLOSE]);
        out.hasClose = true;
        // The next button measures its gap from here; without a close button the edge stays at the
        // caption's right side.
        edge = out.close.left;
    }
    CODSkinImage& maximize = MaximizeImage();
    if ((m_dwStyle & WS_MAXIMIZEBOX) != 0 && !maximize.IsEmpty()) {
        out.maximize = Place(caption, edge - m_pos[POS_MAXIMIZE].x - maximize.GetFrameSize().cx, POS_MAXIMIZE, maximize);
        out.hasMaximize = true;
        edge = out.maximize.left;
    }
    CODSkinImage& minimize = MinimizeImage();
    if ((m_dwStyle & WS_MINIMIZEBOX) != 0 && !minimize.IsEmpty()) {
        out.minimize = Place(caption, edge - m_pos[POS_MINIMIZE].x - minimize.GetFrameSize().cx, POS_MINIMIZE, minimize);
        out.hasMinimize = true;
    }
    return out;
}

// The inactive frame replaces the normal one alone, so a hovered button in an inactive dialog
// still shows hover: state 0 becomes 3, state 1 stays 1.
int CODCaptionBar::ButtonFrame(int index) const
{
    const int state = m_states[index];
    return m_bInactive && state == STATE_NORMAL ? STATE_INACTIVE : state;
}

// ---- Painting ----

void CODCaptionBar::DrawBackground(CDC* dc, const RECT& caption)
{
    const int frame = m_bInactive ? 1 : 0;
    // Without a start image the gradient is used even in image mode.
    if (m_nBkMode != 1 || m_images[IMG_START].IsEmpty()) {
        m_gradient.Draw(dc, caption, 0, -1, 0);
        return;
    }
    const SIZE start = m_images[IMG_START].GetFrameSize();
    const SIZE end = m_images[IMG_END].GetFrameSize();
    // The ends keep their image width but take the caption's full height. For a caption from 0 to
    // 300 with ends of 10 and 20, the middle runs from 10 to 280.
    const RECT left{caption.left, caption.top, caption.left + start.cx, caption.bottom};
    const RECT right{caption.right - end.cx, caption.top, caption.right, caption.bottom};
    const RECT middle{left.right, caption.top, right.left, caption.bottom};
    m_images[IMG_CENTER].Draw(dc, &middle, frame);
    m_images[IMG_START].Draw(dc, &left, frame);
    if (!m_images[IMG_END].IsEmpty())
        m_images[IMG_END].Draw(dc, &right, frame);
}

// Paints back to front: background, icon and buttons, then the title. The layout is computed anew
// on each call, so changed styles, positions or images need no extra step.
void CODCaptionBar::Draw(CDC* dc, const RECT* caption)
{
    if (dc == nullptr || caption == nullptr || caption->right <= caption->left || caption->bottom <= caption->top)
        return;
    DrawBackground(dc, *caption);
    const Layout layout = LayOut(*caption);
    if (layout.hasIcon)
        m_images[IMG_ICON].Draw(dc, &layout.icon, m_bInactive ? 1 : 0);
    if (layout.hasClose)
        m_images[IMG_CLOSE].Draw(dc, &layout.close, ButtonFrame(BTN_CLOSE));
    if (layout.hasMaximize)
        MaximizeImage().Draw(dc, &layout.maximize, ButtonFrame(BTN_MAXIMIZE));
    if (layout.hasMinimize)
        MinimizeImage().Draw(dc, &layout.minimize, ButtonFrame(BTN_MINIMIZE));
    const RECT text{layout.textLeft, caption->top, caption->right, caption->bottom};
    // A text start at or past the right edge leaves no room, and drawing ends before the DC state
    // is saved.
    if (text.right <= text.left)
        return;
    // The title clips to its own band so a moving title never runs over the buttons' band edge.
    const int saved = ::SaveDC(dc->GetSafeHdc());
    ::IntersectClipRect(dc->GetSafeHdc(), text.left, text.top, text.right, text.bottom);
    m_title.SetVAlign(1);
    m_title.Draw(dc, &text);
    ::RestoreDC(dc->GetSafeHdc(), saved);
}

// Lays the caption out again, so the caller must pass the rectangle used for Draw and a point in
// the same coordinates. PtInRect leaves out the right and bottom edges. Where elements overlap in
// a narrow caption, the first test that matches wins, starting with the icon.
int CODCaptionBar::HitTest(const RECT* caption, POINT pt)
{
    if (caption == nullptr)
        return HIT_NONE;
    const Layout layout = LayOut(*caption);
    if (layout.hasIcon && ::PtInRect(&layout.icon, pt))
        return HIT_ICON;
    if (layout.hasClose && ::PtInRect(&layout.close, pt))
        return HIT_CLOSE;
    if (layout.hasMaximize && ::PtInRect(&layout.maximize, pt))
        return HIT_MAXIMIZE;
    if (layout.hasMinimize && ::PtInRect(&layout.minimize, pt))
        return HIT_MINIMIZE;
    return HIT_NONE;
}

// Adds up gaps and frame widths by the style bits. With gaps of 6, 14, 4, 2 and 2, an icon of 16
// and three buttons of 20, this is 6 + 30 + 24 + 22 + 22 = 104, plus the title's width when there
// is a DC to measure it with.
int CODCaptionBar::GetMinWidth(CDC* dc)
{
    int width = m_pos[POS_TEXT].x;
    if ((m_dwStyle & WS_SYSMENU) != 0) {
        width += m_pos[POS_ICON].x + m_images[IMG_ICON].GetFrameSize().cx;
        width += m_pos[POS_CLOSE].x + m_images[IMG_CLOSE].GetFrameSize().cx;
    }
    if ((m_dwStyle & WS_MAXIMIZEBOX) != 0)
        width += m_pos[POS_MAXIMIZE].x + MaximizeImage().GetFrameSize().cx;
    if ((m_dwStyle & WS_MINIMIZEBOX) != 0)
        width += m_pos[POS_MINIMIZE].x + MinimizeImage().GetFrameSize().cx;
    if (dc != nullptr)
        width += m_title.GetExtent(dc).cx;
    return width;
}

// Joins the mask regions of the images into one. Unite consumes the parts, so the result is the
// one handle left to delete.
HRGN CODCaptionBar::CreateCutRegion(const RECT* caption)
{
    if (caption == nullptr || m_nBkMode == 0 || m_images[IMG_CENTER].IsEmpty())
        return nullptr;
    // The mask comes from the same frame as the painting, so a change of the inactive flag calls
    // for a new region.
    const int frame = m_bInactive ? 1 : 0;
    const SIZE start = m_images[IMG_START].GetFrameSize();
    const SIZE end = m_images[IMG_END].GetFrameSize();
    const RECT left{caption->left, caption->top, caption->left + start.cx, caption->top + start.cy};
    const RECT right{caption->right - end.cx, caption->top, caption->right, caption->top + end.cy};
    const RECT middle{left.right, caption->top, right.left, caption->bottom};
    HRGN region = nullptr;
    if (!m_images[IMG_START].IsEmpty())
        Unite(region, m_images[IMG_START].CreateMaskRegion(&left, frame));
    Unite(region, m_images[IMG_CENTER].CreateMaskRegion(&middle, frame));
    if (!m_images[IMG_END].IsEmpty())
        Unite(region, m_images[IMG_END].CreateMaskRegion(&right, frame));
    return region;
}

// ---- State ----

int CODCaptionBar::SetButtonState(int index, int state)
{
    // Guards the three-element state array. The state is stored as given and later picks the image
    // frame through ButtonFrame.
    if (index < 0 || index > 2)
        return 0;
    const int old = m_states[index];
    m_states[index] = state;
    return old;
}

int CODCaptionBar::GetButtonState(int index) const
{
    return index >= 0 && index <= 2 ? m_states[index] : 0;
}

// Like the three setters after it, this stores the value and returns the old one without
// repainting; the new look appears with the caller's next Draw.
BOOL CODCaptionBar::SetMaximized(BOOL on)
{
    const BOOL old = m_bMaximized;
    m_bMaximized = on;
    return old;
}

BOOL CODCaptionBar::SetMinimized(BOOL on)
{
    const BOOL old = m_bMinimized;
    m_bMinimized = on;
    return old;
}

BOOL CODCaptionBar::SetInactive(BOOL on)
{
    const BOOL old = m_bInactive;
    m_bInactive = on;
    return old;
}

// The caption keeps its own copy of the style bits, so it can show elements whose bits the window
// itself no longer has.
DWORD CODCaptionBar::SetStyle(DWORD style)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = style;
    return old;
}

void CODCaptionBar::SetTitleColors(COLORREF start, COLORREF end)
{
    if (start != COLORREF(-1)) {
        m_crStart = start;
        m_startSet = TRUE;
    }
    // The end colour becomes the caller's own even when it is derived: (-1, -1) keeps the start
    // and makes the end equal to it. COLORREF(-1) has its high byte set and so is no RGB colour.
    m_crEnd = end != COLORREF(-1) ? end : m_crStart;
    m_endSet = TRUE;
    m_gradient.SetColors(m_crStart, m_crEnd);
}

void CODCaptionBar::GetTitleColors(COLORREF* start, COLORREF* end) const
{
    if (start != nullptr)
        *start = m_crStart;
    if (end != nullptr)
        *end = m_crEnd;
}

// Takes effect at once by loading or freeing the background images, and the flag keeps the mode
// over later ApplySkin calls.
int CODCaptionBar::SetTitleBkMode(int mode)
{
    const int old = m_nBkMode;
    m_nBkMode = mode;
    m_bkModeSet = TRUE;
    if (mode == 1) {
        LoadBackgroundImages();
    } else {
        for (int i = IMG_START; i <= IMG_END; ++i)
            m_images[i].Free();
    }
    return old;
}

void CODCaptionBar::SetPosition(int element, POINT pos)
{
    if (element < 0 || element >= POS_COUNT)
        return;
    m_pos[element] = pos;
    m_posSet[element] = TRUE;
}

// An unknown element gives (0, 0), which cannot be told from a real position of (0, 0).
POINT CODCaptionBar::GetPosition(int element) const
{
    return element >= 0 && element < POS_COUNT ? m_pos[element] : POINT{0, 0};
}
