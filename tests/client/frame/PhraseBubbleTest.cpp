// A quick phrase another seat sends, as the table shows it: the phrase lies on the theme's tip
// picture, and its text reads against what lies under it (a contrast of at least 4.5) in every
// table colour. The phrase arrives as the server's message; the bubble the frame adds for it is
// drawn as the table's render thread draws it, over the table painted in that colour.

#include "client/canvas/AnimSprite.h"
#include "client/theme/Theme.h"
#include "client/windows/SkinStyleWnd.h"
#include "host/user/screen.h"
#include "tests/client/PictureShot.h"
#include "tests/client/frame/MainFrameTableFixture.h"
#include "tests/client/theme/ThemePictureReading.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr DWORD kPhraseAnimation = 61;
constexpr DWORD kSpokenPhrase = 10001;
constexpr DWORD kBlankPhrase = 10002;
// A phrase of the voice pack, and as many blanks: the bubble of the second is the first's without
// its words.
const char kPhraseText[] = "快点吧，我等得花儿都谢了";
const char kBlankText[] = "　　　　　　　　　　　　";

class PhraseBubbleTest : public MainFrameTableTest {
protected:
    PhraseBubbleTest() { m_bSetUpWindows = true; }

    void SetUp() override
    {
        MainFrameTableTest::SetUp();
        // Skins 1-3 of the control library, as the platform's share folder has them.
        for (int skin = 1; skin <= 3; ++skin)
            std::filesystem::copy_file(m_share.Path() + "/odctrls/TORVA_skn0.ini",
                                       m_share.Path() + "/odctrls/TORVA_skn" + std::to_string(skin) + ".ini");
        std::filesystem::create_directories(m_pack.Path() + "/sound");
        m_pack.Write("sound/sound00.ini", std::string("[01-10001]\r\nText=") + kPhraseText +
                                              "\r\nType=1\r\n[01-10002]\r\nText=" + kBlankText + "\r\nType=1\r\n");
    }

    // The server passes on another seat's phrase; the bubble sprite the frame added for it.
    bool ReceivePhrase(CMainFrame* frame, DWORD speaker, AnimSprite* bubble)
    {
        const std::string body = Words({speaker, 0, 0, 0, 0, 0, 0, 0, kSpokenPhrase});
        FramePtr message = MakeFrame(0xB020, body.data(), DWORD(body.size()));
        frame->DispatchServerMessage(*message);
        CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
        bool found = false;
        sprites.Lock();
        for (int i = sprites.GetCount() - 1; i >= 0 && !found; --i)
            if (AnimSprite* sprite = sprites.GetAt(i); sprite != nullptr && sprite->nAnimId == kPhraseAnimation) {
                *bubble = *sprite;
                found = true;
            }
        sprites.Unlock();
        return found;
    }

    // The table in its colour with the bubble of a phrase drawn over it, as the render thread draws
    // the frame's sprites.
    class CTableShot {
    public:
        CTableShot(CMainFrame* frame, CMahjongClientObj* game, AnimSprite bubble, DWORD phrase)
        {
            ::GetClientRect(frame->GetSafeHwnd(), &m_client);
            HDC window = ::GetDC(frame->GetSafeHwnd());
            m_dc = ::CreateCompatibleDC(window);
            m_bits = ::CreateCompatibleBitmap(window, m_client.right, m_client.bottom);
            m_old = ::SelectObject(m_dc, m_bits);
            ::ReleaseDC(frame->GetSafeHwnd(), window);
            TheTableLock().Lock();
            frame->GetCanvas().DrawBackground(m_dc, m_client, 0);
            game->PaintTable(m_dc);
            TheTableLock().Unlock();
            bubble.nUser = phrase;
            frame->OnAnimDraw(m_dc, &bubble);
        }
        ~CTableShot()
        {
            ::SelectObject(m_dc, m_old);
            ::DeleteObject(m_bits);
            ::DeleteDC(m_dc);
        }
        CTableShot(const CTableShot&) = delete;
        CTableShot& operator=(const CTableShot&) = delete;
        COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }
        CPicturePixels Read(const RECT& r) const { return ReadPainted(m_dc, r); }
        bool Save(const std::string& name) const { return GdiSaveDCPng(m_dc, (PictureFolder() + "/" + name).c_str()); }
        const RECT& Client() const { return m_client; }

    private:
        RECT m_client{};
        HDC m_dc = nullptr;
        HBITMAP m_bits = nullptr;
        HGDIOBJ m_old = nullptr;
    };

    CTempDir m_pack;
};

// The table in the colour: the skin chooser offers the first three; the fourth a table has when
// its settings name it at the start.
void TakeTableColour(CMainFrame* frame, CTheme* theme, int colour)
{
    if (colour < 3) {
        frame->GetSkinStyle()->SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack + UINT(colour));
        return;
    }
    theApp.GetSettings()->SkinBack = colour;
    TheTableLock().Lock();
    frame->GetCanvas().Sprites().Lock();
    theme->ChangeTheme(("default" + std::to_string(colour)).c_str());
    frame->ApplyTheme();
    frame->GetCanvas().Sprites().Unlock();
    TheTableLock().Unlock();
}

TEST_F(PhraseBubbleTest, AReceivedPhraseLiesOnItsTipAndReadsInEveryTableColour)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(frame->GetSkinStyle(), nullptr);
    char previous[4096] = {};
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    for (int colour = 0; colour < 4; ++colour) {
        const std::string name = "default" + std::to_string(colour);
        SCOPED_TRACE(name);
        TakeTableColour(frame, theme, colour);
        ASSERT_EQ(std::string(theme->m_szThemeName), name);
        // The tip's body, where the phrase's words go.
        const CPicturePixels tip = ReadThemePicture(std::string(previous) + "/" + name + "/LThemeSoundTip01.bmp");
        ASSERT_GT(tip.width, 0);
        const DWORD body = tip.At(tip.width / 2, tip.height / 3) & 0xFFFFFF;
        // The left, top and right seats speak.
        for (DWORD speaker = 1; speaker <= 3; ++speaker) {
            SCOPED_TRACE("chair " + std::to_string(speaker));
            // The phrase file the table reads is the pack's own while the phrase is shown.
            ASSERT_EQ(chdir(m_pack.Path().c_str()), 0);
            AnimSprite bubble{};
            const bool received = ReceivePhrase(frame, speaker, &bubble);
            const CTableShot spoken(frame, game.get(), bubble, kSpokenPhrase);
            const CTableShot blank(frame, game.get(), bubble, kBlankPhrase);
            ASSERT_EQ(chdir(previous), 0);
            ASSERT_TRUE(received) << "the frame shows the phrase";

            // The words: where the phrase's bubble differs from the blank one's, near its point.
            const RECT& client = spoken.Client();
            const RECT near{LONG(bubble.nArg0), LONG(bubble.nArg1),
                            std::min<LONG>(client.right, LONG(bubble.nArg0) + 400),
                            std::min<LONG>(client.bottom, LONG(bubble.nArg1) + 80)};
            RECT words{near.right, near.bottom, near.left, near.top};
            std::vector<COLORREF> ink;
            for (int y = near.top; y < near.bottom; ++y)
                for (int x = near.left; x < near.right; ++x) {
                    const COLORREF c = spoken.At(x, y);
                    if (c == blank.At(x, y))
                        continue;
                    ink.push_back(c);
                    words = {std::min<LONG>(words.left, x), std::min<LONG>(words.top, y),
                             std::max<LONG>(words.right, x + 1), std::max<LONG>(words.bottom, y + 1)};
                }
            if (speaker == 1) {
                EXPECT_TRUE(spoken.Save("phrase_bubble_" + name + ".png"));
            }
            ASSERT_GT(ink.size(), 60u) << "the phrase's words are drawn";
            // What lies under the words: the blank bubble over their box, mostly the tip's body.
            const CPicturePixels under = blank.Read(words);
            std::map<DWORD, int> grounds;
            for (DWORD p : under.argb)
                ++grounds[p & 0xFFFFFF];
            DWORD ground = 0;
            for (const auto& [c, n] : grounds)
                if (n > grounds[ground])
                    ground = c;
            EXPECT_EQ(ground, body) << std::hex << "the words lie on " << ground << ", the tip's body is " << body;
            // The text colour: the words' pixel furthest from their ground (their edges are blended).
            DWORD text = RgbOf(ink.front());
            for (COLORREF c : ink)
                if (Contrast(RgbOf(c), ground) > Contrast(text, ground))
                    text = RgbOf(c);
            const WorstContrast worst = WorstContrastOver(under, RECT{0, 0, under.width, under.height}, text);
            EXPECT_GE(worst.ratio, 4.5) << std::hex << "the words in " << text << " over " << worst.pixel;
        }
    }
}

} // namespace
