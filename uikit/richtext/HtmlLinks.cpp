// Links on screen: hit testing with hover notifications, and following a clicked link.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/user/cursor.h"
#include "platform/log/LogFile.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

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
    // Only web and mail addresses leave the program, and only as one argument of the opener:
    // nothing in a link is ever read by a shell.
    auto starts = [&](const char* scheme) { return address.rfind(scheme, 0) == 0; };
    if (!starts("http://") && !starts("https://") && !starts("mailto:")) {
        TheLog().Printf("【CHtmlTextRenderer::OpenWithDesktop】refused a link that is not http, https or mailto");
        return false;
    }
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener hands the address to the browser and ends; wait so that no zombie stays behind.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
