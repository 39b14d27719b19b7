// Buttons show their tips through the rich tooltip: the button's tip seam filled with one.

#include "odctrl/controls/ODButton.h"
#include "odctrl/popups/ODTooltip.h"

namespace {

// Adapts CODTooltip to the button's tip interface and supplies the factory that buttons get it
// from. The tip is created inactive; AddTool registers the button's rectangle with empty text as
// tool 1, and SetText later fills that same tool.
class CRichButtonTip final : public IODButtonTip {
public:
    CRichButtonTip(CWnd* button, BOOL balloon)
    {
        m_tip.Create(button, balloon);
        m_tip.SetDirection(1);
        m_tip.Activate(FALSE);
    }
    BOOL HasTool() const override { return m_tip.GetToolCount() > 0; }
    void AddTool(HWND button, const RECT& rect) override { m_tip.AddTool(CWnd::FromHandle(button), "", &rect, 1); }
    void SetText(LPCSTR text) override { m_tip.UpdateTipText(text, nullptr, 1); }
    void Activate(BOOL on) override
    {
        m_tip.Activate(on);
        if (!on)
            m_tip.HideTooltip();
    }
    void SetBalloon(BOOL on) override { m_tip.SetStyles(on ? DWORD(7) : DWORD(CODTooltip::STYLE_DEFAULT)); }
    void RelayEvent(const MSG* msg) override { m_tip.RelayEvent(msg); }

private:
    CODTooltip m_tip;
};

IODButtonTip* MakeRichButtonTip(CWnd* button, BOOL balloon)
{
    return new CRichButtonTip(button, balloon);
}

}  // namespace

BOOL ODUseRichButtonTips()
{
    // The setter hands back the previous factory, so a repeated call finds its own and returns
    // FALSE.
    return ODSetButtonTipFactory(&MakeRichButtonTip) != &MakeRichButtonTip;
}
