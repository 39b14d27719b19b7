// The avatar frame: the picture offsets for an area's size, the bounded name buffer, the window
// tree and the control's calls in their order with their arguments, and the built-in component's
// picture drawn through the frame.

#include "client/windows/AvatarFrame.h"
#include "host/gdi/gdi.h"
#include "host/ole/AvatarControl.h"
#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlRegistry.h"
#include "host/ole/ControlSite.h"
#include "rules/MahjongPlayer.h"
#include "host/afx/afxwin.h"
#include "host/user/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks CAvatarFrame from the outside, by what it sends to its hosted control and by what appears
// on the screen. Most of the fixture's tests register CRecordingAvatar through Record() before
// they call Create, so that the frame builds its window tree around a control that writes every
// call into the fixture's shared list. The last fixture test leaves the built-in component in
// place and reads its state and pixels instead. Two plain tests cover ComputeAvatarOffsets and
// FillAvatarName, which need no window.
struct RecordedCall {
    DISPID id;
    // Every argument read as a long, whatever its type, so positions match the argument list. A
    // device context shows up here as 0 and is checked through pointer instead.
    std::vector<LONG> longs;
    std::string text;   // dispid 8: the buffer's text
    void* pointer;      // dispid 23: the device context; dispid 1: the short pointer
};

// Stands in for the avatar control and keeps every call.
class CRecordingAvatar final : public IHostedControl {
public:
    // The list is borrowed, so it must outlive the control; the fixture owns it and the frames are
    // locals of the tests.
    explicit CRecordingAvatar(std::vector<RecordedCall>* calls) : m_pCalls(calls) {}
    HWND CreateControlWindow(DWORD style, const RECT& r, HWND parent, UINT id) override
    {
        // A plain STATIC child gives the frame a real window to size and identify; for a child
        // window the menu argument carries the control id.
        return ::CreateWindowEx(0, "STATIC", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
    }
    HRESULT Invoke(DISPID id, WORD, const std::vector<CDispValue>& args, CDispValue* result) override
    {
        RecordedCall call{id, {}, {}, nullptr};
        for (const CDispValue& a : args)
            call.longs.push_back(a.lVal);
        // Copies the full length given in the second argument, not just up to the first zero, so a
        // test can also check the bytes after the name.
        if (id == 8 && !args.empty() && args[0].plVal)
            call.text.assign(reinterpret_cast<const char*>(args[0].plVal), size_t(args.size() > 1 ? args[1].lVal : 0));
        if (id == 23 && !args.empty())
            call.pointer = args[0].pdispVal;
        if (id == 1 && !args.empty())
            call.pointer = args[0].piVal;
        m_pCalls->push_back(call);
        // The caller may pass no result. Every call answers 1 and S_OK, so this control never
        // shows the frame a failure.
        if (result)
            *result = CDispValue::Long(1);
        return S_OK;
    }

private:
    std::vector<RecordedCall>* m_pCalls;
};

// TORVA_PNG_DIR when set (kept for looking at), else the test's home.
std::string PicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    // An empty TORVA_PNG_DIR counts as not set; with neither variable present the picture goes to
    // the current directory.
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

// The avatar control is a hosted component, which the theme's headers do not mix with: this
// fixture holds only the frame's parent.
class AvatarFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                  nullptr));
    }
    void TearDown() override { main.DestroyWindow(); }

    // Registers the recording control under the built-in control's class id. The test holds the
    // returned object while it creates and uses its frame, and the factory captures this fixture,
    // so the registration must not outlive it.
    std::unique_ptr<CScopedControlClass> Record()
    {
        return std::make_unique<CScopedControlClass>(
            CLSID_BuiltinAvatarControl,
            CControlClass{"KQAvatar.ocx", MakeControlVersion(1, 0, 0, 0),
                          [this] { return std::make_shared<CRecordingAvatar>(&calls); }});
    }
    static PlayerRecord Player(const char* name)
    {
        PlayerRecord record{};
        // A name as long as the field would fill it without a closing zero, which is why readers
        // of the field need its length as well.
        std::strncpy(record.name, name, sizeof(record.name));
        return record;
    }

    CWnd main;
    std::vector<RecordedCall> calls;
};

} // namespace

TEST(AvatarOffsets, HeightsAndExamples)
{
    // The expected x is (w - 150) / 2 rounded toward zero: 71 gives -79 / 2 = -39, and 151 gives
    // 0. The y follows no single line: 190 gives 1 but 191 gives 0, so neighbouring heights are
    // listed in pairs. A zero width or height is replaced on its own, by 71 or 96, as 40 x 0
    // shows.
    struct Case {
        int w, h;
        int viewW, viewH, picX, picY;
    } cases[] = {
        {71, 96, 71, 96, -39, -26},  {54, 54, 54, 54, -48, -27},   {150, 190, 150, 190, 0, 1},
        {0, 0, 71, 96, -39, -26},    {71, 54, 71, 54, -39, -27},   {71, 55, 71, 55, -39, -27},
        {71, 78, 71, 78, -39, -27},  {71, 79, 71, 79, -39, -27},   {71, 144, 71, 144, -39, -22},
        {71, 145, 71, 145, -39, -22}, {71, 190, 71, 190, -39, 1},  {71, 191, 71, 191, -39, 0},
        {71, 20, 71, 20, -39, -44},  {151, 300, 151, 300, 0, 55}, {40, 0, 40, 96, -55, -26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const AvatarOffsets o = ComputeAvatarOffsets(c.w, c.h);
        EXPECT_EQ(o.viewWidth, c.viewW);
        EXPECT_EQ(o.viewHeight, c.viewH);
        EXPECT_EQ(o.picX, c.picX);
        EXPECT_EQ(o.picY, c.picY);
    }
}

TEST(AvatarName, BoundedIntoTheBufferOnACharacterBoundary)
{
    char buffer[kAvatarNameBuffer];
    const std::string longName(200, 'a');
    // Of 200 bytes 115 are kept, and the closing zero lands at index 115.
    FillAvatarName(longName.c_str(), longName.size(), buffer);
    EXPECT_EQ(strnlen(buffer, sizeof(buffer)), 115u);
    EXPECT_EQ(buffer[115], '\0');
    const std::string split = std::string(114, 'b') + "中";  // the character would end at byte 116
    FillAvatarName(split.c_str(), split.size(), buffer);
    EXPECT_EQ(std::string(buffer), std::string(114, 'b'));
    // A record's name field without its zero stops at the field's end.
    char field[20];
    std::memset(field, 'c', sizeof(field));
    // The length argument is the only thing that stops the read here, since the field holds no
    // zero.
    FillAvatarName(field, sizeof(field), buffer);
    EXPECT_EQ(std::string(buffer), std::string(20, 'c'));
    EXPECT_EQ(buffer[20], '\0');
    // A null name gives an empty string even though the length says 10.
    FillAvatarName(nullptr, 10, buffer);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(AvatarFrameTest, CreateBuildsTheHiddenTreeAndFeedsTheControlOnce)
{
    auto scope = Record();
    CAvatarFrame frame;
    EXPECT_EQ(CAvatarFrame::GetBorderWidth(), 2);
    ASSERT_EQ(frame.Create(Player("西门"), 20031, &main, 2, 0), 1);
    EXPECT_EQ(CAvatarFrame::GetBorderWidth(), 0);
    // The three ids are built from the seat number: 27000, 27010 and 27020 plus 2.
    EXPECT_EQ(frame.GetDlgCtrlID(), 27002);
    EXPECT_EQ(frame.GetInnerWindow().GetDlgCtrlID(), 27012);
    EXPECT_EQ(frame.GetControl().GetDlgCtrlID(), 27022);
    EXPECT_EQ(frame.GetParent(), &main);
    CRect control;
    frame.GetControl().GetClientRect(&control);
    EXPECT_EQ(control.Width(), 150);
    ASSERT_EQ(calls.size(), 5u);
    // The control must get these five calls in this order and no others while the frame is
    // created.
    const DISPID order[] = {8, 20, 12, 1, 14};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(calls[i].id, order[i]) << i;
    ASSERT_EQ(calls[0].longs.size(), 2u);
    EXPECT_EQ(calls[0].longs[1], kAvatarNameBuffer);
    EXPECT_EQ(calls[0].text.size(), size_t(kAvatarNameBuffer));
    EXPECT_EQ(std::string(calls[0].text.c_str()), "西门");
    // Everything after the name must be zero, so no stray bytes of the buffer reach the control.
    EXPECT_TRUE(calls[0].text.find_first_not_of('\0', std::strlen("西门")) == std::string::npos);
    EXPECT_EQ(calls[1].longs, std::vector<LONG>{1});
    EXPECT_EQ(calls[2].longs, std::vector<LONG>{1});
    EXPECT_EQ(calls[3].pointer, nullptr);
    EXPECT_EQ(calls[4].longs, std::vector<LONG>{20031});
}

TEST_F(AvatarFrameTest, BorderShrinksTheInnerWindowAndTheControl)
{
    auto scope = Record();
    CAvatarFrame frame;
    ASSERT_EQ(frame.Create(Player("a"), 22032, &main, 0, 5), 1);
    CRect inner, control;
    frame.GetInnerWindow().GetWindowRect(&inner);
    frame.GetControl().GetClientRect(&control);
    // A border of 5 is taken from both sides: 150 - 2 * 5 = 140.
    EXPECT_EQ(inner.Width(), 140);
    EXPECT_EQ(control.Width(), 140);
    EXPECT_EQ(CAvatarFrame::GetBorderWidth(), 5);
}

TEST_F(AvatarFrameTest, DrawPassesTheAbsoluteOffsetsAndTheAreaAsGiven)
{
    auto scope = Record();
    CAvatarFrame frame;
    ASSERT_EQ(frame.Create(Player("b"), 22032, &main, 1, 0), 1);
    // Drops the five calls made by Create, so that index 0 is the first draw.
    calls.clear();
    HDC dc = ::GetDC(main.GetSafeHwnd());
    EXPECT_EQ(frame.DrawAvatar(dc, 5, 6, 71, 96), 1);
    EXPECT_EQ(frame.DrawAvatar(dc, 0, 0, 0, 0), 1);
    ::ReleaseDC(main.GetSafeHwnd(), dc);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, 23);
    EXPECT_EQ(calls[0].pointer, static_cast<void*>(dc));
    // The picture offsets for 71 x 96 are -39 and -26, and the control gets them without their
    // sign. The leading 0 is the device context read as a long.
    EXPECT_EQ(calls[0].longs, (std::vector<LONG>{0, 5, 6, 39, 26, 71, 96, 0, 0}));
    // A 0 x 0 area computes the offsets for 71 x 96 but draws nothing.
    EXPECT_EQ(calls[1].longs, (std::vector<LONG>{0, 0, 0, 39, 26, 0, 0, 0, 0}));
    // The view size is that of the last draw, where 0 x 0 fell back to 71 x 96 although the
    // control was given the zeros.
    EXPECT_EQ(frame.GetViewWidth(), 71);
    EXPECT_EQ(frame.GetViewHeight(), 96);
}

TEST_F(AvatarFrameTest, CreateRefusesAParentWithoutAWindow)
{
    auto scope = Record();
    CAvatarFrame frame;
    // A CWnd object with no window behind it must be refused just like a null parent, before the
    // control gets any call.
    CWnd none;
    EXPECT_EQ(frame.Create(Player("c"), 22032, &none, 0, 0), 0);
    EXPECT_EQ(frame.Create(Player("c"), 22032, nullptr, 0, 0), 0);
    EXPECT_TRUE(calls.empty());
    // Without a control window a draw does nothing but still answers 1.
    EXPECT_EQ(frame.DrawAvatar(nullptr, 0, 0, 71, 96), 1);
}

TEST_F(AvatarFrameTest, BuiltInComponentDrawsThePlayersPicture)
{
    CAvatarFrame frame;
    ASSERT_EQ(frame.Create(Player("南风玩家"), 22032, &main, 3, 0), 1);
    // Found through the control's window handle; the cast gives null if another class of control
    // was hosted there.
    auto* control = dynamic_cast<CAvatarControl*>(FindHostedControl(frame.GetControl().GetSafeHwnd()).get());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name(), "南风玩家");
    EXPECT_EQ(control->GameKind(), 22032);
    EXPECT_EQ(control->Calls(), (std::vector<DISPID>{8, 20, 12, 1, 14}));

    CWnd shown;
    ASSERT_TRUE(shown.CreateEx(0, AfxRegisterWndClass(0), "avatar", WS_POPUP | WS_VISIBLE, 300, 200, 240, 200,
                               nullptr, nullptr));
    HDC dc = ::GetDC(shown.GetSafeHwnd());
    RECT all{0, 0, 240, 200};
    // A green ground the picture is not expected to show at the sampled points, so a changed pixel
    // proves that something was drawn.
    HBRUSH back = ::CreateSolidBrush(RGB(0x1B, 0x5E, 0x20));
    ::FillRect(dc, &all, back);
    ::DeleteObject(back);
    frame.DrawAvatar(dc, 4, 4, 150, 190);  // the whole picture (one row cut at the top)
    frame.DrawAvatar(dc, 160, 4, 71, 96);  // a seat's area: the top middle part
    // The name band at the bottom of the whole picture.
    EXPECT_EQ(::GetPixel(dc, 8, 4 + 186), RGB(0x20, 0x20, 0x20));
    EXPECT_NE(::GetPixel(dc, 160 + 35, 4 + 40), RGB(0x1B, 0x5E, 0x20));
    ::ReleaseDC(shown.GetSafeHwnd(), dc);
    ASSERT_TRUE(SaveWindowPng(shown.GetSafeHwnd(), PicturePath("avatar.png").c_str()));
    shown.DestroyWindow();
}
