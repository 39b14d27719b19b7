/*
 * Fills a themed options dialog from a GameSettings object and writes the user's choices back to
 * it. OnInitDialog sets up the pictures, brush and pack box, has FillPacks read the ini files,
 * then copies the settings into members that DoDataExchange moves to the controls. OK runs the
 * same path backwards through TakeChoices, while cancel and close end the dialog without touching
 * the settings. A pack is known by its slot number, kept as item data in the box, because its
 * position in the list can differ from that number.
 */
#include "client/windows/VoicePackDlg.h"

#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ControlMaps.h"
#include "host/afx/DataExchange.h"
#include "host/gdi/gdi.h"
#include "host/kernel/profile.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"

#include <cstdio>

namespace {

constexpr int kCorner = 63;
constexpr int kNameChars = 30;
// A COLORREF is laid out as 0x00BBGGRR, so this is red 255, green 216, blue 0.
constexpr COLORREF kItemText = 0x00D8FF;
constexpr COLORREF kComboText = 0x00C0FF;
// The pack box's ground by background skin, the same dark ground as the exchange amount's: the
// amber texts read on it (on the key colour or white they did not), and the selected entry shows
// inverted so that it stands out from the others.
const COLORREF kComboBack[3] = {0x2C0B2B, 0x513828, 0x103018};

// A skin outside 0-2 gets the middle entry, so skin 5 gives 0x513828.
COLORREF ComboBack(int skinBack)
{
    return skinBack >= 0 && skinBack < 3 ? kComboBack[skinBack] : kComboBack[1];
}

// Returns 0 for other skins, which OnInitDialog takes as "no bitmap wanted" and does not log.
UINT ComboBitmapId(int skinBack)
{
    switch (skinBack) {
    case 0: return 154;
    case 1: return 155;
    case 2: return 162;
    default: return 0;
    }
}

} // namespace

// The number stored is the slot, not the position: with only Sound00.ini and Sound05.ini named,
// the result holds numbers 0 and 5 at positions 0 and 1.
std::vector<VoicePack> ListVoicePacks(const std::string& folder)
{
    std::vector<VoicePack> packs;
    for (int n = 0; n < kVoicePackSlots; ++n) {
        char path[512];
        std::snprintf(path, sizeof(path), "%s\\Sound%02d.ini", folder.c_str(), n);
        char name[kNameChars + 1] = {};
        // The size counts the terminator, so a longer name is cut to 30 bytes.
        GetPrivateProfileStringA("config", "name", "", name, sizeof(name), path);
        if (name[0] != '\0')
            packs.push_back(VoicePack{n, name});
    }
    return packs;
}

// Returns a position in packs, not a pack number. For packs numbered 0 and 5, language 5 gives 1
// and language 3 falls back to 0. FillPacks uses the result as a box index, so the box must keep
// the order in which entries were added.
int VoicePackSelection(const std::vector<VoicePack>& packs, int language)
{
    for (size_t i = 0; i < packs.size(); ++i)
        if (packs[i].number == language)
            return int(i);
    return packs.empty() ? -1 : 0;
}

BEGIN_MESSAGE_MAP(CVoicePackDlg, CThemedDialog)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CVoicePackDlg::CVoicePackDlg(GameSettings* settings, CWnd* parent) : CThemedDialog(IDD, parent), m_pSettings(settings)
{
}

// The brush is normally gone by now, since OnDestroy frees and clears it; the bitmap is freed only
// here, so it outlives the window that draws it.
CVoicePackDlg::~CVoicePackDlg()
{
    if (m_brCombo)
        DeleteObject(m_brCombo);
    if (m_bmpCombo)
        DeleteObject(m_bmpCombo);
}

void CVoicePackDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // DDX_Radio works on a whole group: kListenId must be its first button, and the member holds
    // the zero-based index of the chosen one.
    DDX_Radio(pDX, kListenId, m_nListenMode);
    DDX_Check(pDX, kNoSoundId, m_bNoSound);
    DDX_Check(pDX, kNoAnimateId, m_bNoAnimate);
    DDX_Check(pDX, kNoNoteId, m_bNoNote);
}

BOOL CVoicePackDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp("Config.bmp") : nullptr;
    // Without its picture the dialog stays as the template draws it.
    if (background != nullptr && PrepareImage(background, kCorner)) {
        // A non-null background implies a non-null theme, so theme needs no further check here.
        PlaceButton(m_buttons[0], kOkId, theme->Bmp("ConfigBtn0.bmp"), 52, 172);
        PlaceButton(m_buttons[1], kCancelId, theme->Bmp("ConfigBtn1.bmp"), 201, 172);
        PlaceButton(m_buttons[2], kCloseId, theme->Bmp("ExchangeBtn2.bmp"), 303, 6);
        CopyBackground(background);
        CenterWindow();
    }
    // Made once for the dialog's life and freed on destroy, not once per paint.
    const int skin = CurrentSkinBack();
    if (m_brCombo == nullptr)
        m_brCombo = CreateSolidBrush(ComboBack(skin));
    // If the template has no such control, m_comboPack stays without a window, and FillPacks and
    // TakeChoices both test for that.
    if (m_comboPack.SubclassDlgItem(kPackId, this)) {
        const UINT bitmapId = ComboBitmapId(skin);
        m_bmpCombo = bitmapId ? LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId)) : nullptr;
        if (m_bmpCombo)
            m_comboPack.SetBitmap(m_bmpCombo, 20, 0, 20);
        else if (bitmapId != 0)
            TheLog().Printf("【CVoicePackDlg::OnInitDialog】no drop button bitmap %u", bitmapId);
        m_comboPack.SetFaceColors(ComboBack(skin), kComboText);
        // The normal pair swapped: the amber becomes the ground and the dark ground becomes the
        // text.
        m_comboPack.SetSelectedColors(kItemText, ComboBack(skin));
        m_comboPack.SetNormalColors(ComboBack(skin), kItemText);
    }
    FillPacks();
    if (m_pSettings) {
        // Values other than 1 select the first button, so a stored 7 shows as 0 and is saved as 0
        // on OK.
        m_nListenMode = m_pSettings->ListenMode == 1 ? 1 : 0;
        // The settings say what is on and the check boxes what is off, so each switch is inverted
        // here and again in TakeChoices.
        m_bNoSound = !m_pSettings->EnableSound;
        m_bNoAnimate = !m_pSettings->EnableAnimate;
        m_bNoNote = !m_pSettings->ShowNote;
    }
    // Must follow the assignments above, as it copies the members to the controls.
    UpdateData(FALSE);
    return TRUE;
}

void CVoicePackDlg::FillPacks()
{
    if (m_comboPack.GetSafeHwnd() == nullptr)
        return;
    const std::vector<VoicePack> packs = ListVoicePacks(m_strSoundFolder);
    for (const VoicePack& pack : packs) {
        const int index = m_comboPack.AddString(pack.name.c_str());
        // AddString returns a negative code on failure; otherwise the entry carries its slot
        // number for TakeChoices to read back.
        if (index >= 0)
            m_comboPack.SetItemData(index, DWORD_PTR(pack.number));
    }
    const int selection = VoicePackSelection(packs, m_pSettings ? m_pSettings->Language : 0);
    if (selection >= 0)
        m_comboPack.SetCurSel(selection);
}

void CVoicePackDlg::TakeChoices()
{
    // Returning before EndDialog leaves the dialog open and the settings unchanged when the
    // exchange fails.
    if (!UpdateData(TRUE) || m_pSettings == nullptr)
        return;
    const int selection = m_comboPack.GetSafeHwnd() ? m_comboPack.GetCurSel() : CB_ERR;
    // With nothing selected, for example when no packs were found, the old Language is kept.
    if (selection != CB_ERR)
        m_pSettings->Language = int32_t(m_comboPack.GetItemData(selection));
    m_pSettings->ListenMode = m_nListenMode;
    m_pSettings->EnableSound = !m_bNoSound;
    m_pSettings->EnableAnimate = !m_bNoAnimate;
    m_pSettings->ShowNote = !m_bNoNote;
    EndDialog(IDOK);
}

BOOL CVoicePackDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control's id. Returning TRUE marks the command as handled; other ids go
    // on to the base class.
    switch (LOWORD(wParam)) {
    case kOkId:
        TakeChoices();
        return TRUE;
    case kCancelId:
    case kCloseId:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CThemedDialog::OnCommand(wParam, lParam);
    }
}

HBRUSH CVoicePackDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (wnd && wnd->GetDlgCtrlID() == kPackId) {
        // The text's background colour must match the brush, or the letters would stand in boxes
        // of another colour. The dialog keeps ownership of the returned brush.
        dc->SetBkColor(ComboBack(CurrentSkinBack()));
        dc->SetTextColor(kComboText);
        return m_brCombo;
    }
    return CThemedDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CVoicePackDlg::OnDestroy()
{
    if (m_brCombo) {
        DeleteObject(m_brCombo);
        // Cleared so that the destructor does not delete the same brush again.
        m_brCombo = nullptr;
    }
    CThemedDialog::OnDestroy();
}
