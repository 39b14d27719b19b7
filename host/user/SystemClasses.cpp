// The window classes the host provides: dialogs, the standard controls and popup menus.

#include "host/user/CommonKit.h"
#include "host/user/WindowManager.h"

namespace {

// Fills the window manager's class list with the built-in dialog, control and menu classes, so
// that windows can be created by those names. AddSystemClasses is a table of calls to Add, which
// builds one shared CWindowClass record per row and appends it to the list. A row either gives a
// fixed atom or lets the manager supply one for the name.
void Add(CWindowManager& wm, const char* name, WNDPROC proc, UINT style, int cursorId, int background,
         ATOM fixedAtom = 0)
{
    auto cls = std::make_shared<CWindowClass>();
    cls->name = name;
    cls->atom = fixedAtom ? fixedAtom : wm.Atom(name);
    cls->style = style | CS_GLOBALCLASS;
    cls->proc = proc;
    cls->cbWndExtra = name[0] == '#' && fixedAtom == 0x8002 ? DLGWINDOWEXTRA : 0;
    cls->hCursor = cursorId ? SystemCursor(UINT(cursorId)) : nullptr;
    // A class background is a system colour index plus one, so that colour 0 differs from no
    // brush. Every row below passes -1 and gets null, which leaves the background to the window
    // procedure.
    cls->hbrBackground = background >= 0 ? reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1)) : nullptr;
    wm.Classes().push_back(cls);
}

constexpr int kArrow = 32512;
constexpr int kIBeam = 32513;

} // namespace

void AddSystemClasses(CWindowManager& wm)
{
    Add(wm, "#32770", DialogClassProc, CS_DBLCLKS | CS_SAVEBITS, kArrow, -1, 0x8002);
    Add(wm, "Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC, kArrow, -1);
    Add(wm, "Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, kArrow, -1);
    Add(wm, "Edit", EditProc, CS_DBLCLKS, kIBeam, -1);
    Add(wm, "ListBox", ListBoxProc, CS_DBLCLKS, kArrow, -1);
    Add(wm, "ComboBox", ComboBoxProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, kArrow, -1);
    // Shares ListBoxProc with the plain list box; the class styles add the drop shadow and saved
    // background of a popup.
    Add(wm, "ComboLBox", ListBoxProc, CS_DBLCLKS | CS_SAVEBITS | CS_DROPSHADOW, kArrow, -1);
    Add(wm, "ScrollBar", ScrollBarCtlProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC, kArrow, -1);
    Add(wm, WC_HEADERA, HeaderProc, CS_DBLCLKS, kArrow, -1);
    Add(wm, WC_TABCONTROLA, TabProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, kArrow, -1);
    Add(wm, UPDOWN_CLASSA, UpDownProc, CS_HREDRAW | CS_VREDRAW, kArrow, -1);
    Add(wm, PROGRESS_CLASSA, ProgressProc, CS_HREDRAW | CS_VREDRAW, kArrow, -1);
    Add(wm, TOOLTIPS_CLASSA, ToolTipProc, CS_DBLCLKS | CS_SAVEBITS, kArrow, -1);
    Add(wm, "#32768", MenuWindowProc, CS_SAVEBITS | CS_DBLCLKS | CS_DROPSHADOW, kArrow, -1, 0x8000);
}
