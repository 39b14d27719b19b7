// The frame's side of its small dialogs: the option popup over the ready button, the exchange
// panel and the exchange dialog with the server's answer, the game information dialog with the
// answer to its reward, and the about box.

#include "client/app/MahJongApp.h"
#include "client/app/Notices.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/windows/AboutDlg.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/ExchangeDlg.h"
#include "client/windows/GameInfoDlg.h"
#include "client/windows/LoadingWnd.h"
#include "client/windows/OptionCheckDlg.h"
#include "client/windows/SkinStyleWnd.h"
#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"
#include "platform/net/ServerMessage.h"
#include "rules/MahjongPlayer.h"

namespace {

constexpr UINT kAboutCommand = 16;
// The own player's automatic-play bit: on automatic play the popup's second box is forced.
constexpr DWORD kAutoPlayStatus = 0x20;
// A press outside this area below the skin button hides the skin chooser.
constexpr int kSkinAreaWidth = 112;
constexpr int kSkinAreaHeight = 137;

// The answers to the exchange and reward requests: their chat lines and notices.
constexpr UINT kExchangedText = 13162;
constexpr UINT kRewardedText = 13163;
constexpr COLORREF kReplyColour = 0xFF0000;
constexpr int kReplySize = 8;
constexpr int kReplyAnimation = 1;
constexpr int kReplyRepeat = 2;
// Exchange answer: the player's name, then its new score and balance at body words 5 and 6.
constexpr DWORD kExchangeScoreAt = 20;
constexpr DWORD kExchangeBalanceAt = 24;
constexpr DWORD kExchangeBody = 28;
// Reward answer: the player's name, two counts at 28 and 30, the new score at 32, the reward at 40
// and at 42 which of the two counts the line names.
constexpr DWORD kRewardFirstCountAt = 28;
constexpr DWORD kRewardSecondCountAt = 30;
constexpr DWORD kRewardScoreAt = 32;
constexpr DWORD kRewardValueAt = 40;
constexpr DWORD kRewardSelectorAt = 42;
constexpr DWORD kRewardBody = 44;

// The notice of an exchange answer that did not go through (extra words other than 1 and 2).
UINT ExchangeNoticeId(DWORD extra)
{
    switch (extra) {
    case 0: return 13164;
    case 4: return 13165;  // formatted with body word 5
    case 5: return 13166;
    default: return 13167;
    }
}

// The notice of a reward answer that did not go through (extra words other than 0).
UINT RewardNoticeId(DWORD extra)
{
    switch (extra) {
    case 2: return 13170;
    case 3: return 13171;
    case 4: return 13172;
    case 5: return 13175;
    case 11: return 13173;
    default: return 13174;
    }
}

CString LoadedText(UINT id)
{
    CString text;
    if (!text.LoadString(id))
        TheLog().Printf("【CMainFrame::LoadedText】no text %u", id);
    return text;
}

} // namespace

BOOL CMainFrame::CreateDialogPopups()
{
    m_pOptionCheck = new COptionCheckDlg;
    m_pOptionCheck->SetLockQuery([this] {
        const CMahjongPlayer* own = m_pGame ? m_pGame->GetSeatPlayer(theApp.GetOwnChair()) : nullptr;
        return own != nullptr && (own->GetStatus() & kAutoPlayStatus) != 0;
    });
    // The table plays on without the popup: the declaration then carries no ticks.
    if (!m_pOptionCheck->CreatePopup(this)) {
        TheLog().Printf("【CMainFrame::OnCreate】the option popup cannot be made");
        delete m_pOptionCheck;
        m_pOptionCheck = nullptr;
    }
    return TRUE;
}

void CMainFrame::ShowOptionCheck(int show, int option)
{
    if (m_pOptionCheck != nullptr)
        m_pOptionCheck->Show(show, option);
}

void CMainFrame::GetOptionWords(DWORD (&words)[4]) const
{
    words[0] = words[1] = words[2] = words[3] = 0;
    if (m_pOptionCheck != nullptr)
        m_pOptionCheck->GetChecks(words);
}

INT_PTR CMainFrame::RunExchangeDialog(const ServerMessage* request)
{
    CExchangeDlg dialog(this);
    dialog.SetSender([this](const ServerMessage& message) { return SendMsg(&message); });
    dialog.SetBalanceQuery([this](LONGLONG* balance) {
        const CMahjongPlayer* own = m_pGame ? m_pGame->GetSeatPlayer(theApp.GetOwnChair()) : nullptr;
        if (own == nullptr)
            return false;
        *balance = own->GetScore();
        return true;
    });
    return request ? dialog.DoModalWithRequest(request) : dialog.DoModalWithRate(m_nExchangeRate);
}

void CMainFrame::OnExchangeRequest(ServerMessage& message)
{
    RunExchangeDialog(&message);
}

void CMainFrame::OnGameInfoDialog(ServerMessage& message)
{
    CGameInfoDlg dialog(this);
    dialog.SetSender([this](const ServerMessage& reply) { return SendMsg(&reply); });
    dialog.SetGameValue([this] { return int(GameCounter()); });
    dialog.DoModalWithInfo(&message);
}

CMahjongClientPlayer* CMainFrame::SetNamedPlayerWords(const ServerMessage& message, int score, const int* balance,
                                                      LPCSTR handler)
{
    if (RequireGame(message, handler) == nullptr)
        return nullptr;
    const CString name = CBodyReader(&message).Text(0, kPlayerNameSize);
    TheTableLock().Lock();
    CMahjongClientPlayer* player = static_cast<CMahjongClientPlayer*>(m_pGame->FindPlayerByName(name));
    if (player != nullptr) {
        player->SetScoreWord(score);
        if (balance != nullptr)
            player->SetBalanceWord(*balance);
    }
    TheTableLock().Unlock();
    if (player == nullptr)
        TheLog().Printf("【CMainFrame::%s】no player named %s: ignored", handler, LPCSTR(name));
    return player;
}

void CMainFrame::OnExchangeReply(ServerMessage& message)
{
    const CBodyReader body(&message);
    const DWORD extra = message.Extra();
    if (extra != 1 && extra != 2) {
        CString text = LoadedText(ExchangeNoticeId(extra));
        if (extra == 4) {
            DWORD most = 0;
            if (!body.U32(kExchangeScoreAt, &most)) {
                TheLog().Printf("【CMainFrame::OnExchangeReply】answer %u in %u bytes: no amount; dropped", extra,
                                body.Length());
                return;
            }
            text.Format(CString(text), int(most));
        }
        ShowMessage(text, 0);
        return;
    }
    if (body.Length() < kExchangeBody) {
        TheLog().Printf("【CMainFrame::OnExchangeReply】exchange of %u bytes, %u needed; dropped", body.Length(),
                        kExchangeBody);
        return;
    }
    const int score = int(body.U32Or(kExchangeScoreAt));
    const int balance = int(body.U32Or(kExchangeBalanceAt));
    CMahjongClientPlayer* player = SetNamedPlayerWords(message, score, &balance, "OnExchangeReply");
    if (player == nullptr)
        return;
    FillChatUserList();
    SendChatUsers();
    PlaySeatAnimation(player->GetChair(), kReplyAnimation, kReplyRepeat);
    CString line;
    line.Format(LoadedText(kExchangedText), LPCSTR(body.Text(0, kPlayerNameSize)), score, balance);
    AppendChatLine(line, kReplyColour, kReplySize);
}

void CMainFrame::OnRewardReply(ServerMessage& message)
{
    const CBodyReader body(&message);
    const DWORD extra = message.Extra();
    if (extra != 0) {
        ShowMessage(LoadedText(RewardNoticeId(extra)), 0);
        return;
    }
    if (body.Length() < kRewardBody) {
        TheLog().Printf("【CMainFrame::OnRewardReply】reward of %u bytes, %u needed; dropped", body.Length(), kRewardBody);
        return;
    }
    const int score = int(body.U32Or(kRewardScoreAt));
    CMahjongClientPlayer* player = SetNamedPlayerWords(message, score, nullptr, "OnRewardReply");
    if (player == nullptr)
        return;
    FillChatUserList();
    PlaySeatAnimation(player->GetChair(), kReplyAnimation, kReplyRepeat);
    WORD value = 0, selector = 0, count = 0;
    body.U16(kRewardValueAt, &value);
    body.U16(kRewardSelectorAt, &selector);
    body.U16(selector != 0 ? kRewardFirstCountAt : kRewardSecondCountAt, &count);
    CString line;
    line.Format(LoadedText(kRewardedText), player->GetName(), score, int(value), int(count));
    AppendChatLine(line, kReplyColour, kReplySize);
}

void CMainFrame::OnWinFailCommand(UINT command)
{
    switch (command) {
    case CDlgWinFail::kShopId:
        OpenStoredFolder(0);
        break;
    case CDlgWinFail::kShopListId:
        OpenStoredFolder(1);
        break;
    case CDlgWinFail::kExchangeId:
        RunExchangeDialog(nullptr);
        break;
    default:
        break;
    }
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & 0xFFF0) == kAboutCommand) {
        CAboutDlg dialog(this);
        dialog.DoModal();
        return;
    }
    CFrameWnd::OnSysCommand(id, lParam);
}

// ---- The skin chooser ----

class CMainFrame::CSkinStyleHost : public ISkinStyleHost {
public:
    explicit CSkinStyleHost(CMainFrame* frame) : m_pFrame(frame) {}
    ~CSkinStyleHost() override { EndBackChange(); }

    int GetSkinBack() override { return theApp.GetSettings()->SkinBack; }
    int GetSkinTile() override { return theApp.GetSettings()->SkinTile; }
    void SetSkinBack(int skin) override { theApp.GetSettings()->SkinBack = skin; }
    void SetSkinTile(int skin) override { theApp.GetSettings()->SkinTile = skin; }
    void BeginBackChange() override
    {
        m_pFrame->m_nFrameState = kSkinChangeState;
        m_pLoading = new CLoadingWnd(kLoadingKind);
        if (!m_pLoading->Start()) {
            TheLog().Printf("NULL == m_pLoading");
            delete m_pLoading;
            m_pLoading = nullptr;
        }
    }
    void EndBackChange() override
    {
        if (m_pLoading == nullptr)
            return;
        // Destroying the window stops and joins its worker.
        if (m_pLoading->GetSafeHwnd())
            m_pLoading->DestroyWindow();
        delete m_pLoading;
        m_pLoading = nullptr;
    }
    void ApplyControlSkin(int skin) override { m_pFrame->ApplySkin(skin); }
    // The render thread draws under the table lock, then the sprite-list lock: the change takes
    // them in the same order (the theme's swap takes the table lock again inside).
    void LockSprites() override
    {
        TheTableLock().Lock();
        if (TheTableEnv().sprites)
            TheTableEnv().sprites->Lock();
    }
    void UnlockSprites() override
    {
        if (TheTableEnv().sprites)
            TheTableEnv().sprites->Unlock();
        TheTableLock().Unlock();
    }
    void ResetButtonImages() override { m_pFrame->ResetButtonImages(); }
    bool ChangeTheme(const char* name) override
    {
        CTheme* theme = theApp.GetTableTheme().GetTheme();
        return theme != nullptr && theme->ChangeTheme(name);
    }
    void ApplyTheme() override
    {
        m_pFrame->ApplyTheme();
        m_pFrame->LayoutChildren();
    }
    void RedrawTable() override { m_pFrame->MarkTableDirty(ANIM_LAYER_BACKGROUND); }
    RECT PanelAnchor() override
    {
        CTheme* theme = theApp.GetTableTheme().GetTheme();
        return theme ? theme->m_rcMainButton[kSkinButton] : RECT{};
    }

private:
    static constexpr int kSkinChangeState = 200;
    static constexpr int kLoadingKind = 3;
    // The skin command's button (173) among the table's command buttons.
    static constexpr int kSkinButton = 4;
    CMainFrame* m_pFrame;
    CLoadingWnd* m_pLoading = nullptr;
};

BOOL CMainFrame::CreateSkinStyle()
{
    if (m_pSkinStyle != nullptr)
        return TRUE;
    m_pSkinHost = new CSkinStyleHost(this);
    CSkinStyleWnd* panel = new CSkinStyleWnd(this, m_pSkinHost);
    m_pSkinStyle = panel;
    if (panel->CreatePanel())
        return TRUE;
    DestroyChild(m_pSkinStyle);
    DeleteSkinHost();
    return FALSE;
}

void CMainFrame::ToggleSkinStyle()
{
    // Made by the game window set-up; a set-up that could not make it is tried again here.
    if (m_pSkinStyle == nullptr && !CreateSkinStyle()) {
        TheLog().Printf("【CMainFrame::OnSkinStyle】the skin chooser cannot be made");
        return;
    }
    if (m_pSkinStyle->IsWindowVisible())
        m_pSkinStyle->ShowWindow(SW_HIDE);
    else
        static_cast<CSkinStyleWnd*>(m_pSkinStyle)->ShowPanel();
}

void CMainFrame::HideSkinStyleOutside(POINT point)
{
    if (m_pSkinStyle == nullptr || m_pSkinStyle->GetSafeHwnd() == nullptr || m_pSkinHost == nullptr)
        return;
    const RECT anchor = m_pSkinHost->PanelAnchor();
    const RECT area{anchor.left, anchor.bottom, anchor.left + kSkinAreaWidth, anchor.bottom + kSkinAreaHeight};
    if (!::PtInRect(&area, point))
        m_pSkinStyle->ShowWindow(SW_HIDE);
}

void CMainFrame::DeleteSkinHost()
{
    delete m_pSkinHost;
    m_pSkinHost = nullptr;
}
