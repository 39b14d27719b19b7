// The edit's context menu as a popup-menu window and its tip as a rich tooltip.

#include "odctrl/popups/ODEditPopups.h"

#include "host/user/commctrl.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/popups/ODMenuWnd.h"
#include "odctrl/popups/ODTooltip.h"

namespace {

// Adapts the popup-menu window and the rich tooltip to the edit's menu and tip interfaces, and
// installs a factory for each. The menu is filled from the caller's items on each Popup, while the
// tip is ready for use once constructed.
class CEditMenu final : public IODEditMenu {
public:
    void Popup(CWnd* edit, POINT screen, const ODEditMenuItem* items, int count) override
    {
        if (!m_menu.Create(edit, 1, FALSE))
            return;
        for (int i = 0; i < count; ++i) {
            const int row = m_menu.AddItem(items[i].text, items[i].id, "", FALSE, 0);
            // Rows that were not added and items with id 0 are never disabled.
            if (row >= 0 && items[i].id != 0 && !items[i].enabled)
                m_menu.EnableItem(row, FALSE, 0);
        }
        m_menu.Popup(0, screen.x, screen.y, edit);
    }

private:
    CODMenuWnd m_menu;
};

class CEditTip final : public IODEditTip {
public:
    CEditTip(CWnd* edit, LPCSTR text)
    {
        m_tip.Create(edit, FALSE);
        m_tip.AddTool(edit, text, nullptr, 1);
        m_tip.Activate(TRUE);
        m_tip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
    }
    void SetText(LPCSTR text) override { m_tip.UpdateTipText(text, nullptr, 1); }
    void RelayEvent(const MSG* msg) override { m_tip.RelayEvent(msg); }

private:
    CODTooltip m_tip;
};

IODEditMenu* MakeEditMenu()
{
    return new CEditMenu();
}

IODEditTip* MakeEditTip(CWnd* edit, LPCSTR text)
{
    return new CEditTip(edit, text);
}

}  // namespace

BOOL ODUseSkinnedEditPopups()
{
    // Both results are taken before they are combined; calling the setters inside the || would
    // skip the second whenever the first returned true.
    const bool menuNew = ODSetEditMenuFactory(&MakeEditMenu) != &MakeEditMenu;
    const bool tipNew = ODSetEditTipFactory(&MakeEditTip) != &MakeEditTip;
    return menuNew || tipNew;
}
