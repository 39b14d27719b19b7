// The button's class-wide skin (section "ODButton") and its application by button type.

#include "odctrl/controls/ODButton.h"

#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"

namespace {

constexpr char kSection[] = "ODButton";
// Indexed by the COLOR_ constants, as is the table in StartSkin: a new colour needs its entry at
// the same position in both.
const char* const kColorKeys[CODButton::COLOR_COUNT] = {
    "ColorBkIn",        "ColorFgIn",          "ColorBkOut",     "ColorFgOut",        "ColorBkFocus",
    "ColorFgFocus",     "ColorSolidBorder",   "Color3DTopLeft", "Color3DBottomRight", "ColorCheckFgIn",
    "ColorCheckFgOut",  "ColorCheckFgFocus",  "ColorRadioFgIn", "ColorRadioFgOut",   "ColorRadioFgFocus"};

// The picture ids and keys of the section, in this order.
enum { PIC_CHECKED, PIC_UNCHECKED, PIC_RADIOED, PIC_UNRADIOED, PIC_IN, PIC_OUT, PIC_COUNT };
const char* const kImageKeys[PIC_COUNT] = {"ImageBtnChecked", "ImageBtnUnchecked", "ImageBtnRadioed",
                                           "ImageBtnUnradioed", "ImageBtnIn", "ImageBtnOut"};
const char* const kTransKeys[PIC_COUNT] = {"TransBtnChecked", "TransBtnUnchecked", "TransBtnRadioed",
                                           "TransBtnUnradioed", "TransBtnIn", "TransBtnOut"};

// Class-wide values, UI thread only.
struct ButtonSkin {
    COLORREF colors[CODButton::COLOR_COUNT];
    int images[PIC_COUNT];
    COLORREF keys[PIC_COUNT];
    int sizeToContent;
    int makeIrregular;
    BOOL pushSkin;
};

// The values in force before a theme is read: system colours, no picture ids, and push buttons
// skinned and sized to their picture.
ButtonSkin StartSkin()
{
    ButtonSkin s{};
    const int sys[CODButton::COLOR_COUNT] = {COLOR_BTNFACE, COLOR_BTNTEXT,      COLOR_BTNFACE,      COLOR_BTNTEXT,
                                             COLOR_BTNFACE, COLOR_BTNTEXT,      COLOR_BTNTEXT,      COLOR_BTNHIGHLIGHT,
                                             COLOR_BTNSHADOW, COLOR_BTNTEXT,    COLOR_BTNTEXT,      COLOR_BTNTEXT,
                                             COLOR_BTNTEXT, COLOR_BTNTEXT,      COLOR_BTNTEXT};
    for (int i = 0; i < CODButton::COLOR_COUNT; ++i)
        s.colors[i] = ::GetSysColor(sys[i]);
    for (int i = 0; i < PIC_COUNT; ++i) {
        s.images[i] = 0;
        s.keys[i] = 0;
    }
    s.keys[PIC_CHECKED] = COLORREF(-1);
    s.sizeToContent = 1;
    s.makeIrregular = 0;
    s.pushSkin = TRUE;
    return s;
}

ButtonSkin& Skin()
{
    // Built on first use, so it does not matter which static initialiser or button asks first.
    static ButtonSkin skin = StartSkin();
    return skin;
}

// The bool exists for its initialiser, which registers the loader at program start.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_BUTTON, &CODButton::LoadSkin);

}  // namespace

void CODButton::LoadSkin()
{
    (void)s_skinJoined;
    // Each current value is passed along as the default for its key, so loading builds on what is
    // already there; ResetClassSkin returns to the starting values. Existing buttons pick up the
    // result in ApplySkin.
    ButtonSkin& s = Skin();
    for (int i = 0; i < COLOR_COUNT; ++i)
        s.colors[i] = ODCtrlGetThemeColor(kSection, kColorKeys[i], s.colors[i]);
    for (int i = 0; i < PIC_COUNT; ++i) {
        s.images[i] = ODCtrlGetThemeInt(kSection, kImageKeys[i], s.images[i]);
        s.keys[i] = ODCtrlGetThemeColor(kSection, kTransKeys[i], s.keys[i]);
    }
    s.sizeToContent = ODCtrlGetThemeInt(kSection, "SetSizeToContent", s.sizeToContent);
    s.makeIrregular = ODCtrlGetThemeInt(kSection, "DefaultMakeIrregular", s.makeIrregular);
}

void CODButton::ResetClassSkin()
{
    Skin() = StartSkin();
}

COLORREF CODButton::GetClassColor(int index)
{
    // An index out of range yields COLORREF(-1), the value the painting code treats as no colour.
    return index >= 0 && index < COLOR_COUNT ? Skin().colors[index] : COLORREF(-1);
}

void CODButton::SetPushSkinEnabled(BOOL on)
{
    Skin().pushSkin = on;
}

DWORD CODButton::ResetStateColors(BOOL repaint, BOOL setFlag)
{
    for (int i = 0; i < COLOR_COUNT; ++i) {
        m_colors[i] = Skin().colors[i];
        // A nonzero flag makes these colours the button's own, which ApplySkin then leaves alone;
        // zero lets them follow the next theme.
        m_colorSet[i] = setFlag;
    }
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CODButton::LoadSkinPictures(int idIn, COLORREF keyIn, int idOut, COLORREF keyOut)
{
    HBITMAP in = ODCtrlGetThemeBitmap(idIn, "KQImage");
    HBITMAP out = ODCtrlGetThemeBitmap(idOut, "KQImage");
    // SetPictures deletes both bitmaps it is given, whichever of them the skin names.
    return SetPictures(TRUE, in, keyIn, out, keyOut);
}

// Pictures and settings by type: check box, radio button, or push button while the switch is on.
// The skinned flag stays set: SetPictures clears it, but these pictures come from the theme.
void CODButton::SkinByType()
{
    const ButtonSkin& s = Skin();
    if (m_bCheckBox || m_bRadio) {
        // The checked picture goes into slot 0 and the unchecked one into slot 1, which is how
        // ChoosePicture picks them.
        const int on = m_bCheckBox ? PIC_CHECKED : PIC_RADIOED;
        const int off = m_bCheckBox ? PIC_UNCHECKED : PIC_UNRADIOED;
        LoadSkinPictures(s.images[on], s.keys[on], s.images[off], s.keys[off]);
        SetCaptionCentred(FALSE, FALSE);
        SetCaptionOffset(2, 0);
        SetHoverBorder(FALSE, FALSE);
        SetPressedShift(0, 0);
        SetTransparent(FALSE);
        const int first = m_bCheckBox ? COLOR_CHECK_FG_IN : COLOR_RADIO_FG_IN;
        const int slots[3] = {COLOR_FG_IN, COLOR_FG_OUT, COLOR_FG_FOCUS};
        // Relies on the check and radio colours standing in the order in, out, focus: for a check
        // box, i = 1 copies the ColorCheckFgOut value into COLOR_FG_OUT. Colours flagged as the
        // button's own are skipped.
        for (int i = 0; i < 3; ++i)
            if (!m_colorSet[slots[i]])
                m_colors[slots[i]] = s.colors[first + i];
        m_bSkinned = TRUE;
        return;
    }
    // With the switch off, a push button keeps its pictures, layout and flag as they are.
    if (!s.pushSkin)
        return;
    LoadSkinPictures(s.images[PIC_IN], s.keys[PIC_IN], s.images[PIC_OUT], s.keys[PIC_OUT]);
    SetPictureAlignment(ALIGN_BEHIND, FALSE);
    if (s.sizeToContent > 0)
        FitToPicture(s.makeIrregular);
    SetHoverBorder(FALSE, FALSE);
    m_bSkinned = TRUE;
}

// The general colours must come first: SkinByType then replaces the three text colours of a check
// box or radio button, and the reverse order would undo that. A button without the skinned flag
// takes only the colours.
void CODButton::ApplySkin()
{
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (!m_colorSet[i])
            m_colors[i] = Skin().colors[i];
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
    if (m_bSkinned)
        SkinByType();
}
