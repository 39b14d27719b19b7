// The options dialog: the voice packs found in a sound folder, the entry the language setting
// selects, and what OK and cancel do with the settings copy; and its picture.

#include "client/windows/VoicePackDlg.h"
#include "tests/client/windows/WindowsFixture.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The text of a pack file. An empty name still writes the key, which differs from a file without
// the key.
std::string PackIni(const std::string& name)
{
    return "[config]\r\nname=" + name + "\r\n";
}

// Width in pixels of the drop button at the right end of the combo box; its bitmap cells are
// squares of this size.
constexpr int kDropButton = 20;

// Relative luminance as defined by WCAG: 0 for black and 1 for white, where the three weights add
// up to 1.
double Luminance(COLORREF colour)
{
    auto channel = [](int value) {
        // Undoes the sRGB gamma. Very dark values lie on a straight line, the rest on a power
        // curve, so a plain average of the bytes would misjudge contrast.
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
           0.0722 * channel(GetBValue(colour));
}

// The contrast ratio between the commonest colour of an area (its ground) and the next commonest
// (its text), 1 (none) to 21.
double FaceContrast(const std::map<COLORREF, int>& colours)
{
    // The count comes first in the pair, so sorting ranks by frequency; the reverse iterators put
    // the commonest colour at the front.
    std::vector<std::pair<int, COLORREF>> byCount;
    for (const auto& [colour, count] : colours)
        byCount.push_back({count, colour});
    std::sort(byCount.rbegin(), byCount.rend());
    // A single colour means there is no text to see, and it would leave byCount[1] out of range.
    if (byCount.size() < 2)
        return 1;
    const double a = Luminance(byCount[0].second), b = Luminance(byCount[1].second);
    // The lighter colour always goes on top, so the order of ground and text does not matter.
    // White on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The top-left pixel of a bitmap (CLR_INVALID without one).
COLORREF BitmapCorner(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return CLR_INVALID;
    // The bitmap is lent to a DC made just for this and taken out again before that DC is deleted.
    // It stays the caller's and is not freed here.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

class VoicePackDlgTest : public CWindowsTest {
protected:
    void SetUp() override
    {
        CWindowsTest::SetUp();
        folder.Write("Sound00.ini", PackIni("普通话男声"));
        folder.Write("Sound03.ini", PackIni("粤语女声"));
        folder.Write("Sound05.ini", PackIni(""));           // an empty name is no pack
        folder.Write("Sound07.ini", "[other]\r\nname=x\r\n");  // nor is a name in another section
        folder.Write("Sound08.ini", PackIni("四川话"));
        // All switches start on and the mode at 0, so a changed value after a run comes from the
        // dialog.
        settings.EnableSound = 1;
        settings.EnableAnimate = 1;
        settings.ShowNote = 1;
        settings.ListenMode = 0;
    }
    // The dialog over the folder's packs, worked by the steps.
    INT_PTR Run(std::vector<std::function<void(HWND)>> steps, CVoicePackDlg** out = nullptr)
    {
        CVoicePackDlg dialog(&settings, &main);
        dialog.SetSoundFolder(folder.Path());
        // The dialog lives on this function's stack. The pointer handed out is good for the steps,
        // which run inside DoModal, but not after Run returns.
        if (out)
            *out = &dialog;
        // The steps are queued first because DoModal does not return until the dialog closes; the
        // last step therefore has to close it.
        Script(std::move(steps));
        return dialog.DoModal();
    }
    static std::vector<std::string> Items(HWND dialog)
    {
        std::vector<std::string> items;
        const int n = int(::SendDlgItemMessage(dialog, CVoicePackDlg::kPackId, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // CB_GETLBTEXT is given no buffer size, so the buffer must be longer than the longest
            // entry with its terminating zero.
            char text[64] = {};
            ::SendDlgItemMessage(dialog, CVoicePackDlg::kPackId, CB_GETLBTEXT, i, LPARAM(text));
            items.push_back(text);
        }
        return items;
    }
    static int Selection(HWND dialog)
    {
        // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected.
        return int(::SendDlgItemMessage(dialog, CVoicePackDlg::kPackId, CB_GETCURSEL, 0, 0));
    }

    CTempDir folder;
    GameSettings settings{};
};

} // namespace

TEST(VoicePacks, ListAndSelection)
{
    CTempDir folder;
    folder.Write("Sound00.ini", PackIni("A"));
    folder.Write("Sound03.ini", PackIni("B"));
    folder.Write("Sound07.ini", PackIni("C"));
    folder.Write("Sound31.ini", PackIni(std::string(40, 'x')));
    folder.Write("Sound32.ini", PackIni("past the last slot"));
    const std::vector<VoicePack> packs = ListVoicePacks(folder.Path());
    // Five files but four packs: numbers run from 00 to 31, so Sound32.ini is passed over.
    ASSERT_EQ(packs.size(), 4u);
    EXPECT_EQ(packs[0].number, 0);
    EXPECT_EQ(packs[1].number, 3);
    EXPECT_EQ(packs[2].number, 7);
    EXPECT_EQ(packs[3].number, 31);
    EXPECT_EQ(packs[3].name, std::string(30, 'x'));  // read up to 30 characters
    // The answer is a place in the list, not a pack number. With packs 0, 3 and 7, number 3 is at
    // place 1; number 5 is absent and gives place 0; an empty list gives -1.
    const std::vector<VoicePack> three(packs.begin(), packs.begin() + 3);
    EXPECT_EQ(VoicePackSelection(three, 3), 1);
    EXPECT_EQ(VoicePackSelection(three, 5), 0);
    EXPECT_EQ(VoicePackSelection({}, 0), -1);
    // A folder that does not exist gives an empty list, just like a folder without packs.
    EXPECT_TRUE(ListVoicePacks(folder.File("missing")).empty());
}

// The voice pack that comes with the game has a name, so the options dialog lists it.
TEST(VoicePacks, TheShippedPackIsListed)
{
    const std::vector<VoicePack> packs = ListVoicePacks(std::string(TORVA_SHARE_DIR) + "/Sound");
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].number, 0);
    EXPECT_EQ(packs[0].name, "普通话");
}

TEST_F(VoicePackDlgTest, ListsThePacksAndSelectsTheLanguage)
{
    settings.Language = 3;
    std::vector<std::string> items;
    int selection = -1;
    bool saved = false, listed = false;
    double contrast = 0;
    int buttonPixels = 0;
    // Still null when the steps are built. They capture it by reference, and Run fills it in
    // before the dialog starts, so it is valid once they execute.
    CVoicePackDlg* dialog = nullptr;
    // The steps run one after another: read the box, save the picture, open the list, look at it
    // in a separate step and close it again, then measure the closed box and press OK.
    EXPECT_EQ(Run({[&](HWND d) {
                       items = Items(d);
                       selection = Selection(d);
                   },
                   [&](HWND d) { saved = SaveWindowPng(d, PicturePath("options_dialog.png").c_str()); },
                   [&](HWND d) { ::SendDlgItemMessage(d, CVoicePackDlg::kPackId, CB_SHOWDROPDOWN, TRUE, 0); },
                   [&](HWND d) {
                       // Opening the list once freed what its first colour request used.
                       HWND list = dialog->GetPackBox().GetListWindow();
                       listed = list != nullptr && ::IsWindowVisible(list) &&
                                SaveScreenPng(PicturePath("options_dialog_list.png").c_str());
                       ::SendDlgItemMessage(d, CVoicePackDlg::kPackId, CB_SHOWDROPDOWN, FALSE, 0);
                   },
                   [&](HWND d) {
                       RECT face = ItemRect(d, CVoicePackDlg::kPackId);
                       RECT button = face;
                       // The box is split in two: the rightmost 20 pixels are the button and the
                       // rest is the text area, so the button's colours do not disturb the
                       // contrast.
                       button.left = button.right - kDropButton;
                       face.right = button.left;
                       contrast = FaceContrast(ScreenColours(d, face));
                       // Counts the screen pixels that have the colour of the bitmap's corner. A
                       // colour that does not occur counts 0, as does CLR_INVALID when there is no
                       // bitmap.
                       buttonPixels = ScreenColours(d, button)[BitmapCorner(dialog->GetComboBitmap())];
                   },
                   [](HWND d) { ClickItem(d, CVoicePackDlg::kOkId); }},
                  &dialog),
              IDOK);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(listed);
    EXPECT_EQ(items, (std::vector<std::string>{"普通话男声", "粤语女声", "四川话"}));
    EXPECT_EQ(selection, 1);
    // OK stores the number of the pack, 3, and not its place in the list, which is 1.
    EXPECT_EQ(settings.Language, 3);
    // The closed box's text reads well on its ground, and the skin's drop button is drawn.
    EXPECT_GE(contrast, 4.5);
    EXPECT_GT(buttonPixels, 10);
}

// The drop buttons of the three background skins: a strip of two 20 x 20 cells each.
TEST_F(VoicePackDlgTest, EachSkinHasItsDropButton)
{
    for (UINT id : {154u, 155u, 162u}) {
        SCOPED_TRACE(id);
        HBITMAP bitmap = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        // Stops at a resource that is not there, since the size checks below need a valid handle.
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm{};
        ASSERT_TRUE(::GetObject(bitmap, sizeof(bm), &bm));
        EXPECT_EQ(bm.bmWidth, 2 * kDropButton);
        EXPECT_EQ(bm.bmHeight, kDropButton);
        // A bitmap from LoadBitmap belongs to the caller and has to be freed.
        DeleteObject(bitmap);
    }
}

TEST_F(VoicePackDlgTest, AnUnknownLanguageSelectsTheFirstAndOkWritesIt)
{
    // Sound05.ini exists, but its empty name keeps it out of the list. No entry matches, so the
    // first is selected and OK replaces the 5 with that pack's number, 0.
    settings.Language = 5;
    int selection = -1;
    EXPECT_EQ(Run({[&](HWND d) { selection = Selection(d); }, [](HWND d) { ClickItem(d, CVoicePackDlg::kOkId); }}),
              IDOK);
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(settings.Language, 0);
}

TEST_F(VoicePackDlgTest, SwitchesGoIntoTheCopyOnOkOnly)
{
    struct Case {
        const char* name;
        UINT button;
        INT_PTR result;
        // The settings expected afterwards. The steps turn off sound and notes and choose the
        // second listen mode but leave animation alone, so OK gives 0, 1, 0, 1; the other two
        // buttons keep the starting values.
        int sound, animate, note, listen;
    } cases[] = {
        {"ok", CVoicePackDlg::kOkId, IDOK, 0, 1, 0, 1},
        {"cancel", CVoicePackDlg::kCancelId, IDCANCEL, 1, 1, 1, 0},
        {"close", CVoicePackDlg::kCloseId, IDCANCEL, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, because the OK case has written its changes into the same
        // object.
        settings = GameSettings{};
        settings.EnableSound = settings.EnableAnimate = settings.ShowNote = 1;
        std::vector<int> shown;
        EXPECT_EQ(Run({[&](HWND d) {
                           // These boxes mean "no": a switch that is on shows as an unchecked box.
                           // The listen buttons count up from kListenId, so the first one stands
                           // for mode 0 and kListenId + 1 for mode 1.
                           for (int id : {CVoicePackDlg::kNoSoundId, CVoicePackDlg::kNoAnimateId,
                                          CVoicePackDlg::kNoNoteId, CVoicePackDlg::kListenId})
                               shown.push_back(int(::IsDlgButtonChecked(d, id)));
                       },
                       [](HWND d) { ClickItem(d, CVoicePackDlg::kNoSoundId); },
                       [](HWND d) { ClickItem(d, CVoicePackDlg::kNoNoteId); },
                       [](HWND d) { ClickItem(d, CVoicePackDlg::kListenId + 1); },
                       [&](HWND d) { ClickItem(d, int(c.button)); }}),
                  c.result);
        EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1}));  // from the settings: all on, mode 0
        EXPECT_EQ(settings.EnableSound, c.sound);
        EXPECT_EQ(settings.EnableAnimate, c.animate);
        EXPECT_EQ(settings.ShowNote, c.note);
        EXPECT_EQ(settings.ListenMode, c.listen);
    }
}

TEST_F(VoicePackDlgTest, TheComboBrushIsMadeOnceAndFreedOnDestroy)
{
    CVoicePackDlg* dialog = nullptr;
    HBRUSH first = nullptr, later = nullptr;
    // Built here and not through Run, because the brush is read once more after DoModal has
    // returned, when a dialog local to Run would be gone.
    CVoicePackDlg run(&settings, &main);
    run.SetSoundFolder(folder.Path());
    dialog = &run;
    // After the first reading the dialog and its children are redrawn at once, so the combo box
    // asks for its colours again before the second reading.
    Script({[&](HWND d) {
                first = dialog->GetComboBrush();
                ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            },
            [&](HWND) { later = dialog->GetComboBrush(); },
            [](HWND d) { ClickItem(d, CVoicePackDlg::kCancelId); }});
    EXPECT_EQ(run.DoModal(), IDCANCEL);
    // Needed beside the next check, since two null handles would also be equal.
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, later);
    // The dialog object is still alive but its window is gone, and the handle is reset along with
    // it.
    EXPECT_EQ(run.GetComboBrush(), nullptr);
}
