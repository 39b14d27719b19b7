// Links on screen: hit testing with hover notifications, and following a clicked link.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/base/gbk.h"
#include "host/user/cursor.h"
#include "platform/log/LogFile.h"
#include "platform/settings/OpenPage.h"

BOOL CHtmlTextRenderer::TrackMouse(POINT point)
{
    const HtmlLinkArea* found = nullptr;
    for (const HtmlLinkArea& link : m_links) {
        const RECT& r = link.area;
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
            found = &link;
            break;
        }
    }
    if (found == nullptr) {
        if (m_hoverLink != -2) {
            m_hoverLink = -2;
            if (m_hoverWnd != nullptr && m_hoverMsg != 0)
                SendMessage(m_hoverWnd, m_hoverMsg, WPARAM(-2), m_hoverParam);
        }
        return FALSE;
    }
    if (found->number != m_hoverLink) {
        m_hoverLink = found->number;
        if (m_hoverWnd != nullptr && m_hoverMsg != 0)
            SendMessage(m_hoverWnd, m_hoverMsg, WPARAM(m_hoverLink), m_hoverParam);
    }
    if (!found->text.empty() && m_handCursor != nullptr) {
        SetCursor(m_handCursor);
        return TRUE;
    }
    return FALSE;
}

void CHtmlTextRenderer::Click(POINT point)
{
    for (const HtmlLinkArea& link : m_links) {
        const RECT& r = link.area;
        if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom)
            continue;
        if (link.text.empty())
            return;
        if (link.kind == 1) {
            // Copied: the opener may run a nested loop that lays the text out again.
            std::string address = link.text;
            if (m_opener ? !m_opener(address) : !OpenWithDesktop(address))
                TheLog().Printf("【CHtmlTextRenderer::Click】could not open %s", address.c_str());
        } else if (link.kind == 2 && m_msgWnd != nullptr && m_msgMsg != 0) {
            std::string text = link.text;
            SendMessage(m_msgWnd, m_msgMsg, reinterpret_cast<WPARAM>(text.c_str()), m_msgParam);
        }
        return;
    }
}

bool CHtmlTextRenderer::OpenWithDesktop(const std::string& address)
{
    // Only web and mail addresses leave the program, through the platform's page opener: one
    // argument of the desktop's opener, never read by a shell.
    if (_strnicmp(address.c_str(), "mailto:", 7) == 0)
        return OpenMailAddress(address.c_str() + 7) != FALSE;
    return OpenPageURL(address.c_str()) != FALSE;
}
