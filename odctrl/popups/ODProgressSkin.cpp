// The progress bar's class-wide skin (section "ODProgress") and its application to one bar.

#include "odctrl/popups/ODProgressCtrl.h"

#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"

#include <cstring>

namespace {

constexpr char kSection[] = "ODProgress";
// Key i fills colors[i] of the skin, so this order must match the slots that StartSkin seeds.
const char* const kColorKeys[CODProgressCtrl::COLOR_COUNT] = {"BkgndColor", "TextColor", "TextOnBarColor",
                                                              "BarStartColor", "BarEndColor"};
// The seventh slot has no key: only the program fills it.
const char* const kSpecKeys[CODProgressCtrl::SPEC_SPARE] = {"BkImg",  "VertBkImg", "BarImg",
                                                            "VertBarImg", "GrowImg", "VertGrowImg"};

// Class-wide values, UI thread only.
struct ProgressSkin {
    COLORREF colors[CODProgressCtrl::COLOR_COUNT];
    int bkMode, prgMode;
    COLORREF border;
    int borderWidth;
    // Each spec is a fixed 127 characters plus terminator; an empty one means no image, and
    // LoadImages skips it.
    char specs[CODProgressCtrl::SPEC_SPARE][128];
};

ProgressSkin StartSkin()
{
    // The braces zero the modes and specs, so an unthemed bar starts in mode 0 with no images.
    ProgressSkin s{};
    s.colors[0] = ::GetSysColor(COLOR_BTNFACE);
    s.colors[1] = ::GetSysColor(COLOR_BTNTEXT);
    s.colors[2] = ::GetSysColor(COLOR_CAPTIONTEXT);
    // COLORREF keeps blue in the high byte, so this is pure blue; equal start and end colours give
    // a plain bar.
    s.colors[3] = 0x00FF0000;
    s.colors[4] = 0x00FF0000;
    s.border = 0x00FFFFFF;
    s.borderWidth = 1;
    return s;
}

// Built on first use, so it works even when called during static initialisation.
ProgressSkin& Skin()
{
    static ProgressSkin skin = StartSkin();
    return skin;
}

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_PROGRESS, &CODProgressCtrl::LoadSkin);

}  // namespace

void CODProgressCtrl::LoadSkin()
{
    (void)s_skinJoined;
    LoadPainterSkin();
    ProgressSkin& s = Skin();
    // The current value is passed as the default for its key, so the class skin is both input and
    // output here.
    for (int i = 0; i < COLOR_COUNT; ++i)
        s.colors[i] = COLORREF(ODCtrlGetThemeInt(kSection, kColorKeys[i], int(s.colors[i])));
    s.bkMode = ODCtrlGetThemeInt(kSection, "BkMode", s.bkMode);
    s.prgMode = ODCtrlGetThemeInt(kSection, "PrgMode", s.prgMode);
    s.border = COLORREF(ODCtrlGetThemeInt(kSection, "BorderColor", int(s.border)));
    s.borderWidth = ODCtrlGetThemeInt(kSection, "BorderWidth", s.borderWidth);
    for (int i = 0; i < SPEC_SPARE; ++i) {
        char buf[128] = {};
        // The old spec is the default and buf the destination, so the call never reads and writes
        // the same memory.
        ODCtrlGetThemeString(kSection, kSpecKeys[i], s.specs[i], buf, int(sizeof(buf)));
        std::memcpy(s.specs[i], buf, sizeof(buf));
        s.specs[i][127] = '\0';
    }
}

// Bars that already exist keep their copied values until ApplySkin runs on them.
void CODProgressCtrl::ResetClassSkin()
{
    Skin() = StartSkin();
    ResetPainterSkin();
}

// Copies the class skin into this bar, except where a Set flag marks a value the program chose
// itself. The modes, specs and border must be settled before the calls at the end, which read
// them.
void CODProgressCtrl::ApplySkin()
{
    const ProgressSkin& s = Skin();
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (!m_colorSet[i])
            m_colors[i] = s.colors[i];
    if (!m_bBkModeSet)
        m_nBkMode = s.bkMode;
    if (!m_bPrgModeSet)
        m_nPrgMode = s.prgMode;
    if (!m_bBorderColorSet)
        m_crBorder = s.border;
    if (!m_bBorderWidthSet)
        m_nBorderWidth = s.borderWidth;
    for (int i = 0; i < SPEC_SPARE; ++i)
        if (!m_specSet[i])
            std::memcpy(m_specs[i], s.specs[i], sizeof(m_specs[i]));
    CODSkinBorder::SetColor(m_crBorder, 0);
    const int widths[4] = {m_nBorderWidth, m_nBorderWidth, m_nBorderWidth, m_nBorderWidth};
    int previous[4] = {};
    SetBorderWidths(previous, widths);
    ApplyPainterSkin(IsVertical());
    LoadImages();
}

// The images of the modes in force, for the present orientation.
void CODProgressCtrl::LoadImages()
{
    // A vertical spec sits one slot after its horizontal twin, so adding v picks the right one.
    const int v = IsVertical() ? 1 : 0;
    m_imgBk.Free();
    m_imgBar.Free();
    m_imgGrow.Free();
    if (m_nBkMode == BK_IMAGE && m_specs[SPEC_BK + v][0] != '\0')
        ODCtrlLoadThemeImage(m_specs[SPEC_BK + v], &m_imgBk);
    // The sliding bar is drawn over the background image, so bar mode 1 loads both.
    if (m_nPrgMode == BAR_IMAGE) {
        // In image background mode the picture is already loaded, and the IsEmpty test avoids
        // loading it twice.
        if (m_imgBk.IsEmpty() && m_specs[SPEC_BK + v][0] != '\0')
            ODCtrlLoadThemeImage(m_specs[SPEC_BK + v], &m_imgBk);
        if (m_specs[SPEC_BAR + v][0] != '\0')
            ODCtrlLoadThemeImage(m_specs[SPEC_BAR + v], &m_imgBar);
    }
    if (m_nPrgMode == BAR_GROW && m_specs[SPEC_GROW + v][0] != '\0')
        ODCtrlLoadThemeImage(m_specs[SPEC_GROW + v], &m_imgGrow);
    m_imgBk.SetDrawMode(CODSkinImage::DRAW_TILE);
}
