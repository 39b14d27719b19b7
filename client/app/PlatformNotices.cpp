/*
 * Turns a platform notice into what the user sees: the state the rules need is gathered here,
 * NoticeRules decides, and Apply carries the outcome out. Without a frame, both its state word and
 * the automatic-play count are read as 0. The callbacks return 1 whatever was decided.
 */
#include "client/app/PlatformNotices.h"

#include "client/app/MahJongApp.h"
#include "client/app/NoticeRules.h"
#include "client/app/Notices.h"
#include "client/frame/MainFrame.h"
#include "platform/log/LogFile.h"

BOOL g_bShowNotice = TRUE;

namespace {

int FrameState()
{
    CMainFrame* frame = theApp.GetMainFrame();
    return frame ? frame->m_nFrameState : 0;
}

int AutoPlaySeats()
{
    CMainFrame* frame = theApp.GetMainFrame();
    return frame ? frame->CountAutoPlaySeats() : 0;
}

void Apply(const NoticeOutcome& outcome, UINT style, int extra)
{
    // The flag and the frame's state word are stored before a dialog opens, because ShowMessage
    // returns only when the user has closed it.
    if (outcome.clearShowNotice)
        g_bShowNotice = FALSE;
    CMainFrame* frame = theApp.GetMainFrame();
    if (outcome.frameState >= 0 && frame)
        frame->m_nFrameState = outcome.frameState;
    if (outcome.action == NoticeOutcome::EndGame)
        EndGameWithNotice(outcome.text);
    else if (outcome.action == NoticeOutcome::Show)
        ShowMessage(outcome.text, 0, style, extra, outcome.autoPlayOffer);
}

} // namespace

void EndGameWithNotice(LPCSTR text)
{
    TheLog().Printf("【EndGameWithNotice】%s", text ? text : "");
    ShowMessage(text, 0);
    theApp.GetSocket().SendQuitAndClose();
    CMainFrame* frame = theApp.GetMainFrame();
    // Posted rather than sent, so the frame handles the close from its message loop after this
    // call has returned.
    if (frame && frame->GetSafeHwnd())
        frame->PostMessage(WM_CLOSE_CONFIRMED);
}

int ShowPlatformTextNotice(LPCSTR text, UINT style, int extra)
{
    Apply(DecideTextNotice(text, AutoPlaySeats()), style, extra);
    return 1;
}

int ShowPlatformStringNotice(UINT stringId, UINT style, int extra)
{
    CString text;
    text.LoadString(stringId);
    Apply(DecideStringNotice(stringId, text, style, extra, g_bShowNotice, FrameState(), AutoPlaySeats()), style, extra);
    return 1;
}
