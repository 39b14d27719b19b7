#pragma once
// CVoicePackDlg: the options dialog (template 132, background "Config.bmp"). It lists the voice
// packs found in the sound folder, the listening mode and three switches, works on a copy of the
// game settings and writes the choices into it on OK (195); cancel (196) and close (197) leave
// the copy alone. UI thread only.

#include "client/app/GameSettings.h"
#include "client/windows/ThemedDialog.h"
#include "uikit/skin/SkinComboBox.h"

#include <string>
#include <vector>

// One installed voice pack: "<folder>\Sound%02d.ini", section "config", key "name".
struct VoicePack {
    int number;
    std::string name;
};
constexpr int kVoicePackSlots = 32;
// The packs 0-31 of folder in order; a missing file or an empty name leaves the pack out. Names
// are read up to 30 characters.
std::vector<VoicePack> ListVoicePacks(const std::string& folder);
// The entry a pack list selects for the language setting: the matching one, else the first;
// -1 for an empty list.
int VoicePackSelection(const std::vector<VoicePack>& packs, int language);

class CVoicePackDlg : public CThemedDialog {
public:
    enum { IDD = 132 };
    static constexpr UINT kOkId = 195;
    static constexpr UINT kCancelId = 196;
    static constexpr UINT kCloseId = 197;
    static constexpr int kPackId = 1021;
    static constexpr int kListenId = 1022;
    static constexpr int kNoNoteId = 1026;
    static constexpr int kNoAnimateId = 1027;
    static constexpr int kNoSoundId = 1028;

    CVoicePackDlg(GameSettings* settings, CWnd* parent);
    ~CVoicePackDlg() override;

    // Where the packs are looked for (default ".\Sound").
    void SetSoundFolder(const std::string& folder) { m_strSoundFolder = folder; }
    CSkinComboBox& GetPackBox() { return m_comboPack; }
    // The brush of the pack box: made once when the dialog starts, freed when it is destroyed.
    HBRUSH GetComboBrush() const { return m_brCombo; }
    // The pack box's drop button: resource bitmap 154, 155 or 162 by background skin, or null.
    HBITMAP GetComboBitmap() const { return m_bmpCombo; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void FillPacks();
    void TakeChoices();

    int m_nListenMode = 0;
    int m_bNoSound = 0;
    int m_bNoAnimate = 0;
    int m_bNoNote = 0;
    CSkinComboBox m_comboPack;
    HBITMAP m_bmpCombo = nullptr;
    HBRUSH m_brCombo = nullptr;
    GameSettings* m_pSettings;
    CSkinButton m_buttons[3];
    std::string m_strSoundFolder = ".\\Sound";
};
