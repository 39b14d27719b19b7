// The windows the frame opens over the table take the clicks made on them where a table button
// lies beneath: the score history over the start button selects its rows instead of starting the
// hand, and every other window the frame shows over the table, a modal dialog too, is what the
// pointer finds there.

#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/HelpWnd.h"
#include "client/windows/OptionCheckDlg.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/client/windows/ResultRecordBuilder.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kScoreCommand = 184;
constexpr UINT kSkinCommand = 173;
constexpr UINT kHelpCommand = 177;
constexpr UINT kOptionsCommand = 175;
constexpr UINT kPhraseCommand = 182;
constexpr DWORD kReadyRequest = 0xB003;

// A socket that keeps what the frame sends instead of sending it.
class CKeepingSocket : public CGameSocket {
public:
    BOOL SendRequest(const ServerMessage* frame, ReplyWait, FramePtr*, DWORD) override
    {
        m_ids.push_back(frame->m_dwId);
        return TRUE;
    }
    std::vector<DWORD> m_ids;
};

bool Within(HWND found, HWND window)
{
    return found != nullptr && (found == window || ::IsChild(window, found));
}

// Moves a shown window so that its centre lies at the screen point.
void CentreAt(HWND window, POINT screen)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    POINT origin{screen.x - (rect.right - rect.left) / 2, screen.y - (rect.bottom - rect.top) / 2};
    if (::GetWindowLong(window, GWL_STYLE) & WS_CHILD)
        ::ScreenToClient(::GetParent(window), &origin);
    ::SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class FrameWindowsOverButtonsTest : public TableGameTest {
protected:
    // A table of four with its game windows made and the start button shown, as the table state
    // leaves it before the first hand; requests are kept, not sent.
    CMainFrame* Start()
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        if (StartTable(0) == nullptr)
            return nullptr;
        TableEnv& env = TheTableEnv();
        env.theme = theApp.GetTableTheme().GetTheme();
        env.canvas = &frame->GetCanvas();
        env.sprites = &frame->GetCanvas().Sprites();
        const char* names[4] = {"me", "bob", "carol", "dave"};
        for (int chair = 0; chair < 4; ++chair)
            Seat(chair, names[chair]);
        frame->SetRequestSocket(&m_sent);
        Dispatch(0xB021, Words({16}));
        Dispatch(0xB002, std::string(192, '\0'));
        ::SetForegroundWindow(frame->m_hWnd);
        PumpPending();
        return frame->GetTableButton(0).IsWindowVisible() ? frame : nullptr;
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->SetRequestSocket(nullptr);
        TableGameTest::TearDown();
    }
    void Dispatch(DWORD id, const std::string& body)
    {
        FramePtr message = MakeFrame(id, body.data(), DWORD(body.size()));
        frame->DispatchServerMessage(*message);
    }
    POINT StartButtonCentre()
    {
        RECT rect{};
        frame->GetTableButton(0).GetWindowRect(&rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static void ClickAt(POINT screen)
    {
        InputMouseMove(screen.x, screen.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }
    bool SentReady() const
    {
        for (DWORD id : m_sent.m_ids)
            if (id == kReadyRequest)
                return true;
        return false;
    }

    // A window the frame shows over the table: how it is shown, and the window.
    struct Overlay {
        const char* what;
        std::function<void()> show;
        std::function<CWnd*()> window;
    };
    std::vector<Overlay> Overlays();
    // Shows the window and centres it at the screen point; null when it was not shown.
    CWnd* ShowCentredAt(const Overlay& overlay, POINT screen)
    {
        overlay.show();
        PumpPending();
        CWnd* window = overlay.window();
        if (window == nullptr || !window->IsWindowVisible())
            return nullptr;
        CentreAt(window->GetSafeHwnd(), screen);
        return window;
    }
    // What the screen shows in a rectangle of it where a window lies (within its shape, if it has
    // one); elsewhere 0.
    static std::vector<DWORD> ScreenShows(const RECT& rect, HWND window)
    {
        RECT changed{}, placed{};
        ComposeScreen(&changed);
        ::GetWindowRect(window, &placed);
        HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
        const bool shaped = ::GetWindowRgn(window, shape) != ERROR;
        const CSurface* screen = ScreenPixels();
        const int width = rect.right - rect.left;
        std::vector<DWORD> pixels(size_t(width) * size_t(rect.bottom - rect.top));
        for (int y = rect.top; y < rect.bottom; ++y) {
            DWORD* row = &pixels[size_t(y - rect.top) * size_t(width)];
            screen->ReadRow(rect.left, y, width, row);
            for (int x = rect.left; x < rect.right; ++x) {
                const POINT at{x, y};
                const bool inside = PtInRect(&placed, at) &&
                                    (!shaped || ::PtInRegion(shape, x - placed.left, y - placed.top));
                if (!inside)
                    row[x - rect.left] = 0;
            }
        }
        ::DeleteObject(shape);
        return pixels;
    }

    CKeepingSocket m_sent;
};

// The modal dialog's turn: a message posted to the frame before the dialog opens comes back
// through the dialog's loop, which runs the step once the dialog is the active window (the table's
// render thread keeps that loop from ever waiting idle).
constexpr UINT kStepMessage = WM_APP + 0x60;
std::function<void(HWND)> g_modalStep;
WNDPROC g_framePrevious = nullptr;
int g_stepTries = 0;

LRESULT ModalStepHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kStepMessage || !g_modalStep)
        return ::CallWindowProc(g_framePrevious, hwnd, message, wParam, lParam);
    HWND active = ::GetActiveWindow();
    if (active == hwnd || active == nullptr || ::GetWindow(active, GW_OWNER) != hwnd) {
        if (++g_stepTries < 1000)
            ::PostMessage(hwnd, kStepMessage, 0, 0);
        return 0;
    }
    auto step = std::move(g_modalStep);
    g_modalStep = nullptr;
    step(active);
    return 0;
}

} // namespace

TEST_F(FrameWindowsOverButtonsTest, AClickOnTheScoreHistoryOverTheStartButtonSelectsARowAndStartsNothing)
{
    ASSERT_NE(Start(), nullptr);
    const POINT start = StartButtonCentre();
    ASSERT_EQ(::WindowFromPoint(start), frame->GetTableButton(0).GetSafeHwnd());
    CScoreWnd* score = frame->GetScoreWnd();
    ASSERT_NE(score, nullptr);
    const LONG scores[4] = {3, -1, -1, -1};
    score->AddRecord(1, nullptr, scores, 4);
    frame->SendMessage(WM_COMMAND, kScoreCommand);
    ASSERT_TRUE(score->IsWindowVisible());
    ASSERT_EQ(score->GetSelected(), 0) << "the history opens on the last hand";

    // The totals row, in its title column, over the start button (the history is dragged there).
    const POINT list = score->ListOrigin();
    const POINT totals{list.x + 40, list.y + score->RowHeight() * 3 / 2};
    POINT origin{start.x - totals.x, start.y - totals.y};
    frame->ScreenToClient(&origin);
    score->SetWindowPos(nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ClickAt(start);

    EXPECT_EQ(score->GetSelected(), 1) << "the history takes the click";
    EXPECT_FALSE(SentReady()) << "the start button beneath heard nothing";
    EXPECT_TRUE(Within(::WindowFromPoint(start), score->GetSafeHwnd()));
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveWindowPng(frame->GetSafeHwnd(), PicturePath("score_history_over_start.png").c_str()));
}

std::vector<FrameWindowsOverButtonsTest::Overlay> FrameWindowsOverButtonsTest::Overlays()
{
    // A drawn hand for the result window.
    auto drawn = std::make_shared<CResultRecordBuilder>();
    drawn->Drawn();
    for (int chair = 0; chair < 4; ++chair) {
        drawn->Put(drawn->Block(chair), DWORD(chair));
        drawn->WinValue(chair, -1);
    }
    auto command = [this](UINT id) { frame->SendMessage(WM_COMMAND, id); };
    return {
        {"score history", [command] { command(kScoreCommand); }, [this] { return frame->GetScoreWnd(); }},
        {"result window",
         [this, drawn] {
             frame->DispatchServerMessage(*FramePtr(FrameFromBytes(drawn->bytes.data(), drawn->bytes.size())));
         },
         [this] { return frame->GetResultWnd(); }},
        {"stake chooser", [this] { Dispatch(0xB00A, Words({0, 4, 10})); }, [this] { return frame->m_pMultipleScore; }},
        {"phrase panel", [command] { command(kPhraseCommand); }, [this] { return frame->m_pThemeSoundWnd; }},
        {"skin chooser", [command] { command(kSkinCommand); }, [this] { return frame->GetSkinStyle(); }},
        {"help", [command] { command(kHelpCommand); }, [this] { return frame->GetHelpWnd(); }},
        {"avatar's action bar", [this] { frame->ShowSeatPopup(1, TRUE, TRUE, TRUE); },
         [this] { return frame->m_pAvatarWnd; }},
        {"option popup", [this] { frame->ShowOptionCheck(1, 0); }, [this] { return frame->m_pOptionCheck; }},
    };
}

TEST_F(FrameWindowsOverButtonsTest, EveryWindowTheFrameShowsOverTheTableIsFoundAboveItsButtons)
{
    ASSERT_NE(Start(), nullptr);
    const POINT start = StartButtonCentre();
    for (const Overlay& c : Overlays()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::WindowFromPoint(start), frame->GetTableButton(0).GetSafeHwnd());
        CWnd* window = ShowCentredAt(c, start);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(Within(::WindowFromPoint(start), window->GetSafeHwnd()));
        window->ShowWindow(SW_HIDE);
    }
}

// The start button's animation repaints it every quarter second: drawn where a window lies over
// it, it would show through that window.
TEST_F(FrameWindowsOverButtonsTest, TheStartButtonRepaintedBeneathAWindowOverTheTableLeavesThatWindowDrawn)
{
    ASSERT_NE(Start(), nullptr);
    const POINT start = StartButtonCentre();
    CSkinButton& button = frame->GetTableButton(0);
    RECT covered{};
    button.GetWindowRect(&covered);
    for (const Overlay& c : Overlays()) {
        SCOPED_TRACE(c.what);
        CWnd* window = ShowCentredAt(c, start);
        ASSERT_NE(window, nullptr);
        PumpPending();
        window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const std::vector<DWORD> shown = ScreenShows(covered, window->GetSafeHwnd());
        button.Invalidate();
        button.UpdateWindow();
        EXPECT_TRUE(ScreenShows(covered, window->GetSafeHwnd()) == shown) << "the start button showed through";
        window->ShowWindow(SW_HIDE);
    }
}

// The result window repaints itself every countdown second, the history with each new hand, the
// action bar with its buttons: whichever lies beneath, drawn again, must not show through the one
// shown over it (the history opened over a result window leaves it shown; a hand that ends with
// the history open shows the result over it).
TEST_F(FrameWindowsOverButtonsTest, AWindowOverTheTableRepaintedBeneathAnotherLeavesThatOneDrawn)
{
    ASSERT_NE(Start(), nullptr);
    const POINT start = StartButtonCentre();
    const std::vector<Overlay> overlays = Overlays();
    auto named = [&overlays](const std::string& what) -> const Overlay& {
        for (const Overlay& overlay : overlays)
            if (what == overlay.what)
                return overlay;
        ADD_FAILURE() << "no window " << what;
        return overlays.front();
    };
    const struct {
        const char* beneath;
        const char* over;
    } pairs[] = {
        {"result window", "score history"},       {"score history", "result window"},
        {"avatar's action bar", "result window"}, {"result window", "avatar's action bar"},
        {"avatar's action bar", "score history"}, {"score history", "avatar's action bar"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.over) + " over " + pair.beneath);
        CWnd* beneath = ShowCentredAt(named(pair.beneath), start);
        ASSERT_NE(beneath, nullptr);
        CWnd* over = ShowCentredAt(named(pair.over), start);
        ASSERT_NE(over, nullptr);
        PumpPending();
        ASSERT_TRUE(beneath->IsWindowVisible());
        ASSERT_TRUE(Within(::WindowFromPoint(start), over->GetSafeHwnd())) << "shown on top";
        RECT below{}, above{}, covered{};
        beneath->GetWindowRect(&below);
        over->GetWindowRect(&above);
        ASSERT_TRUE(::IntersectRect(&covered, &below, &above));
        over->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const std::vector<DWORD> shown = ScreenShows(covered, over->GetSafeHwnd());
        beneath->Invalidate(FALSE);
        beneath->UpdateWindow();
        EXPECT_TRUE(ScreenShows(covered, over->GetSafeHwnd()) == shown) << pair.beneath << " showed through";
        // The screen as the repaint beneath left it.
        std::string picture = std::string(pair.over) + "_over_" + pair.beneath + ".png";
        for (char& c : picture)
            if (c == ' ' || c == '\'')
                c = '_';
        EXPECT_TRUE(SaveScreenPng(PicturePath(picture.c_str()).c_str()));
        over->ShowWindow(SW_HIDE);
        beneath->ShowWindow(SW_HIDE);
    }
}

namespace {

BOOL CollectDirectChild(HWND child, LPARAM list)
{
    auto* children = reinterpret_cast<std::vector<HWND>*>(list);
    if (::IsWindowVisible(child) && ::GetParent(child) == ::GetParent(children->front()))
        children->push_back(child);
    return TRUE;
}

// The frame's visible children (the first entry stands for the frame until they are collected).
std::vector<HWND> VisibleChildren(HWND frame)
{
    HWND probe = ::GetWindow(frame, GW_CHILD);
    if (probe == nullptr)
        return {};
    std::vector<HWND> children{probe};
    ::EnumChildWindows(frame, CollectDirectChild, reinterpret_cast<LPARAM>(&children));
    children.erase(children.begin());
    return children;
}

std::string Describe(HWND window)
{
    char cls[64] = {};
    ::GetClassName(window, cls, sizeof(cls));
    return std::string(cls) + " #" + std::to_string(::GetDlgCtrlID(window));
}

} // namespace

// A result window dragged over any other child of the table (the chat panel with its player list,
// the seats, the clock, ...) stays drawn when the window beneath paints itself again, as the chat
// panel does with each line it receives.
TEST_F(FrameWindowsOverButtonsTest, AResultWindowOverAnyOtherChildOfTheTableStaysDrawnWhenItRepaints)
{
    ASSERT_NE(Start(), nullptr);
    if (frame->GetChat().GetSafeHwnd() == nullptr) {
        ASSERT_TRUE(frame->CreateChatControl());
    }
    const std::vector<Overlay> overlays = Overlays();
    const Overlay& result = overlays[1];
    ASSERT_STREQ(result.what, "result window");
    result.show();
    PumpPending();
    ASSERT_NE(frame->GetResultWnd(), nullptr);
    const HWND over = frame->GetResultWnd()->GetSafeHwnd();
    std::vector<HWND> beneath;
    for (HWND child : VisibleChildren(frame->GetSafeHwnd()))
        if (child != over)
            beneath.push_back(child);
    ASSERT_NE(std::find(beneath.begin(), beneath.end(), frame->GetChat().GetSafeHwnd()), beneath.end());
    for (HWND child : beneath) {
        SCOPED_TRACE(Describe(child));
        RECT below{};
        ::GetWindowRect(child, &below);
        ASSERT_NE(ShowCentredAt(result, {(below.left + below.right) / 2, (below.top + below.bottom) / 2}), nullptr);
        PumpPending();
        RECT above{}, covered{};
        ::GetWindowRect(over, &above);
        ASSERT_TRUE(::IntersectRect(&covered, &below, &above));
        ::RedrawWindow(over, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const std::vector<DWORD> shown = ScreenShows(covered, over);
        ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(ScreenShows(covered, over) == shown) << "the window beneath showed through";
        if (child == frame->GetChat().GetSafeHwnd()) {
            EXPECT_TRUE(SaveScreenPng(PicturePath("result_window_over_chat.png").c_str()));
        }
    }
}

TEST_F(FrameWindowsOverButtonsTest, AModalDialogOfTheFrameIsFoundAboveTheStartButton)
{
    ASSERT_NE(Start(), nullptr);
    const POINT start = StartButtonCentre();
    HWND dialog = nullptr;
    bool found = false;
    g_modalStep = [&](HWND shown) {
        dialog = shown;
        CentreAt(shown, start);
        found = Within(::WindowFromPoint(start), shown);
        ::PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
    };
    g_stepTries = 0;
    g_framePrevious = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ModalStepHook)));
    frame->PostMessage(kStepMessage, 0, 0);
    frame->SendMessage(WM_COMMAND, kOptionsCommand);
    ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_framePrevious));
    g_modalStep = nullptr;
    ASSERT_NE(dialog, nullptr) << "the options dialog ran";
    EXPECT_TRUE(found);
}
