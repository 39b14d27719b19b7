// Where the notice dialog's OK actions go: the host the application registers, or tests' own.

#include "client/windows/NoticeDlg.h"

#include "platform/log/LogFile.h"

#include <atomic>

namespace {

// Without a host the OK actions only say what they would have done.
class CNoNoticeHost final : public INoticeHost {
public:
    void MarkNoticeShown() override {}
    void FlashMainWindow() override {}
    bool GetOwnPlayer(DWORD*, CString*) override { return false; }
    BOOL SendRequest(const ServerMessage& request) override
    {
        TheLog().Printf("【CNoticeDlg::RunOk】no notice host: request 0x%X is not sent", unsigned(request.m_dwId));
        return FALSE;
    }
    void QuitGame() override { TheLog().Printf("【CNoticeDlg::RunOk】no notice host: the game is not ended"); }
};

CNoNoticeHost g_noHost;
std::atomic<INoticeHost*> g_pNoticeHost{nullptr};

} // namespace

INoticeHost* SetNoticeHost(INoticeHost* host)
{
    return g_pNoticeHost.exchange(host);
}

INoticeHost* GetNoticeHost()
{
    INoticeHost* host = g_pNoticeHost.load();
    return host ? host : &g_noHost;
}
