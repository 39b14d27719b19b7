/*
 * Copies the line texts out of the chat control hosted in a window.
 */
#include "tests/client/frame/ChatPanelProbe.h"

#include "host/ole/ChatControl.h"
#include "host/ole/ControlSite.h"

std::vector<std::string> ChatPanelLines(HWND control)
{
    std::vector<std::string> lines;
    // A hosted control of another type also casts to null here.
    auto panel = std::dynamic_pointer_cast<CChatControl>(FindHostedControl(control));
    if (panel == nullptr)
        return lines;
    for (const CChatControl::CLine& line : panel->Lines())
        lines.push_back(line.text);
    return lines;
}
