/*
 * Picks a chat message's text: a non-zero ticket wins, otherwise the pointer, null giving empty
 * text.
 */
#include "client/frame/ChatTicket.h"

#include "host/ole/ChatControl.h"

std::string ChatMessageText(WPARAM ticket, LPARAM text)
{
    if (ticket != 0)
        return TakeChatText(ticket);
    return text != 0 ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}
