// The frame and the platform sound object: at the game windows' set-up the object learns the own
// seat, the own player's voice and the game socket (notification 4) and then the frame's notifier
// (notification 3), through which it later shows balloon texts and sends requests.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "platform/log/LogFile.h"

void CMainFrame::RegisterWithSoundObject()
{
    IKQSoundObject* sound = theApp.GetSoundObject();
    if (sound == nullptr || theApp.m_bWatcher)
        return;
    const CMahjongClientPlayer* own = OwnPlayer();
    const DWORD voice = own != nullptr ? own->GetInfoWord(0) : 0;
    const DWORD seat = OwnSeat();
    sound->Notify(IKQSoundObject::kNotifySeat, LPARAM((voice << 8) | seat), &theApp.GetSocket());
    sound->Notify(IKQSoundObject::kNotifyNotifier, 0, GetSoundNotifier());
}

LRESULT CMainFrame::CSoundNotifier::OnSoundNotify(int code, WPARAM wParam, LPARAM lParam)
{
    const BYTE* data = reinterpret_cast<const BYTE*>(lParam);
    if (data == nullptr || wParam == 0 || wParam > KQ_MAX_FRAME) {
        TheLog().Printf("【CMainFrame::OnSoundNotify】code %d without data; ignored", code);
        return 0;
    }
    m_pFrame->Notify(code, data, DWORD(wParam));
    return 1;
}
