// The login that also sets up the chat control.

#include "platform/net/KQSocket.h"

#include "platform/controls/ChatSetup.h"
#include "platform/log/LogFile.h"

BOOL CKQSocket::Login(CWnd* chatOwner, CKQChatEx* chat)
{
    m_pChatOwner = chatOwner;
    if (!Login())
        return FALSE;
    if (!chat) {
        TheLog().Printf("【CKQSocket::Login】logged in without a chat control");
        return TRUE;
    }
    InitChatCtrl(chat, 0, 0, nullptr, 0, 0);
    return TRUE;
}
