// Every picture of the generated theme against what the table draws it for, row by row of the
// theme's image table: the word a mark, banner or button shows in each frame the client reads;
// which frame of a button strip looks normal, lit (hover), pushed in or grey (disabled), in the
// order the client's buttons take them; and the contrast of every text colour the client writes
// over a picture, in each table colour (the SkinBack theme that picks the colour), against the
// pixels under it. The strips go to TORVA_PNG_DIR (or the test's home) as sheets for looking at.
// The texts windows write on grounds they fill themselves are walked in ThemeWindowGroundsTest.

#include "client/theme/ThemeImageTable.h"
#include "host/base/codepage.h"
#include "tests/client/PictureShot.h"
#include "tests/client/theme/ThemePictureReading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The look a frame must have for the button state the client shows it in; Any is not checked.
// Chosen: the disabled state of a button the client disables to mark the current choice (a
// chooser's tab or skin in use), which must not look unavailable.
enum class Look { Any, Normal, Hover, Pressed, Disabled, Chosen };
constexpr Look A = Look::Any, N = Look::Normal, H = Look::Hover, P = Look::Pressed, D = Look::Disabled,
               C = Look::Chosen;

constexpr long kNone = -1;  // no text in that table colour

// A text the client writes over the picture: the area of the picture under it (a negative right
// or bottom counts from the picture's right or bottom edge; a second area for the large size
// class when it differs) and its colour (0xRRGGBB) in each of the four table colours.
struct TextOver {
    const char* what;
    RECT area;
    std::array<long, 4> colours;
    RECT areaLarge = {0, 0, 0, 0};
    bool everyFrame = false;  // the area lies in each frame of a strip (not in disabled frames)
};

struct Role {
    std::string file;
    const char* use;                 // who draws it, and how
    int frames = 1;                       // the frames the client cuts the picture into
    std::vector<Look> looks = {};         // per frame, the client's state for it
    std::vector<std::string> words = {};  // per frame; "" is not read
    std::vector<TextOver> texts = {};
    std::vector<std::string> candidates = {};  // the words a label is read among; empty: every word of the table
    std::vector<RECT> spared = {};             // areas of the texts' areas where no text goes (fields, emblems)
    bool darkWords = false;                    // its words are dark on light paper
    RECT wordArea = {0, 0, 0, 0};              // where in a frame its word stands, when not alone in it
    SIZE size = {0, 0};                        // the size the client places it by, when it has one
};

// The client's text colours, as 0xRRGGBB (the client's COLORREF constants are 0xBBGGRR).
const std::array<long, 4> kDialogText = {0xBEA0D1, 0xB9DDF4, 0xC0E6AB, 0x000000};   // DialogTextColour, default black
const std::array<long, 4> kPhraseText = {0xBEA0D1, 0xB9DDF4, 0x78AC5F, 0x000000};   // CThemeSoundWnd::MakeSurfaces
const std::array<long, 4> kScoreRows = {0xF6C2FB, 0xABE4FE, 0xC0E6AB, 0xC0E6AB};    // CScoreWnd, skins above 2 as 2
const std::array<long, 4> kResultNames = {0xF6C2FB, 0x84CBE1, 0xC0E6AB, 0xC0E6AB};  // CResultWnd::RenderRows
const std::array<long, 4> kResultFans = {0xAC6CCB, 0x45A8D4, 0x78AC5F, 0x78AC5F};   // CResultWnd::RenderFans
const std::array<long, 4> kGold = {0xFFD800, 0xFFD800, 0xFFD800, 0xFFD800};        // winners, the totals row
const std::array<long, 4> kFanValue = {0xFFBF00, 0xFFBF00, 0xFFBF00, 0xFFBF00};
const std::array<long, 4> kWhite = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
const std::array<long, 4> kVersionLine = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, kNone};
const std::array<long, 4> kBlack = {0x000000, 0x000000, 0x000000, 0x000000};
const std::array<long, 4> kPhraseBubbleText = {0x282828, 0x282828, 0x282828, 0x282828};  // DrawPhraseBubble
const std::array<long, 4> kStatusLine = {0xCD9ACB, 0x77B8EF, 0xA7C275, kNone};  // StatusColourFor; 3 keeps the last
const std::array<long, 4> kSeatNames = {0xF7BCDB, 0x97B8FF, 0xA7C275, 0xF7BCDB};  // NameColour, others as 0
// The table colour the skin chooser never offers has no text colour of its own: the client writes
// its dialogs' texts in its default black, on light paper, and its links and the about box's
// version line in light colours that no ground of black texts carries; those are not asked of it.
const std::array<long, 4> kNoticeLink = {0xF8B329, 0x29CFF8, 0x29CFF8, kNone};  // LinkColour
const std::array<long, 4> kExchangeStatic = {0xF6C2FB, 0xB9DDF4, 0xC0E6AB, 0x000000};
const std::array<long, 4> kExchangeLink = {0xFF4BBD, 0x48B3FF, 0x93DF00, kNone};
const std::array<long, 4> kStakeLink = {0xFFD800, 0xFFD800, 0xFFD800, 0xFFD800};  // CDlgMultipleScore::kLinkColour

std::vector<Look> Repeat(const std::vector<Look>& run, int times)
{
    std::vector<Look> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), run.begin(), run.end());
    return out;
}

std::vector<std::string> Same(const std::string& word, int frames)
{
    return std::vector<std::string>(size_t(frames), word);
}

// A banner strip grows in: its word is read on its last, full-sized frame.
std::vector<std::string> OnLast(const std::string& word, int frames)
{
    std::vector<std::string> out(static_cast<size_t>(frames), std::string());
    out.back() = word;
    return out;
}

// The main frame's claim and start buttons: two animated normal frames, hover, pressed, disabled
// (CMainFrame::SetTableButtonFrames), and for the declaration button the same run again in
// declaring mode (CMainFrame::EnterDeclaring).
const std::vector<Look> kClaimRun = {N, N, H, P, D};
// The other strips of four: normal, hover, pressed, disabled (CSkinButton's default runs).
const std::vector<Look> kFour = {N, H, P, D};

Role Button(const std::string& file, const char* use, const std::string& word)
{
    return Role{file, use, 4, kFour, Same(word, 4)};
}

Role Pair(const std::string& file, const char* use, const std::string& first, const std::string& second)
{
    std::vector<std::string> words = Same(first, 4);
    for (const std::string& w : Same(second, 4))
        words.push_back(w);
    return Role{file, use, 8, Repeat(kFour, 2), words};
}

Role Plain(const std::string& file, const char* use, int frames = 1)
{
    return Role{file, use, frames};
}

std::vector<std::string> Digits()
{
    std::vector<std::string> d;
    for (char c = '0'; c <= '9'; ++c)
        d.push_back(std::string(1, c));
    return d;
}

// The dialogs' body, below the caption band and inside the frame: where their texts stand.
constexpr RECT kDialogBody = {12, 36, -12, -10};

std::vector<Role> BuildRoles()
{
    std::vector<Role> r;
    // ---- Shared pictures, tiles and the tile sets: no words, no states.
    for (int view : kThemeFaceFiles)
        r.push_back(Plain("tileface" + std::to_string(view) + ".png", "the tile faces, cells of a sheet"));
    for (int view : kThemeBodyFiles)
        r.push_back(Plain("tilebody" + std::to_string(view) + ".bmp", "the tile bodies, two states side by side", 2));
    for (const char* f : {"ResultTileFace.png", "tilebodyDisAble.png", "gaintilemarkm.png", "gaintilemarkl.png",
                          "gaintilemarkl.bmp", "gaintilemarkm.bmp", "ResultTileBody.bmp"})
        r.push_back(Plain(f, "tile pictures"));
    r.push_back(Plain("Dice.bmp", "the thrown dice, 24 frames", 24));
    r.push_back(Plain("CheckIn.bmp", "the tip's ticked check box"));
    r.push_back(Plain("CheckOut.bmp", "the tip's empty check box"));
    r.push_back(Plain("PlayerAnalysis.png", "loaded, not drawn"));
    r.push_back(Plain("NumberAnalysis.png", "loaded, not drawn"));
    // ---- The animation pictures: the win banners by the win's kind (CMainFrame's win display,
    // WinBannerFor), the claim banners (ShowClaimBanner, drawn whole).
    r.push_back({"cartoon0.png", "win banner of a banker's self-drawn win on the first go (kind 0)", 22, {},
                 OnLast("天胡", 22)});
    r.push_back({"cartoon1.png", "win banner of a self-drawn win on another's first go (kind 1)", 28, {},
                 OnLast("地胡", 28)});
    r.push_back({"cartoon2.png", "win banner of a win on a discard (kind 2)", 28, {}, OnLast("胡了", 28)});
    r.push_back(Plain("cartoon3.png", "loaded, not drawn", 22));
    r.push_back({"cartoon4.png", "win banner of a self-drawn win (kind 4)", 28, {}, OnLast("自摸", 28)});
    r.push_back({"cartoon5.png", "claim banner of a chow, drawn whole", 1, {}, {"吃"}});
    r.push_back({"cartoon6.png", "claim banner of a pong, drawn whole", 1, {}, {"碰"}});
    r.push_back({"cartoon7.png", "claim banner of a kong, drawn whole", 1, {}, {"杠"}});
    r.push_back(Plain("cartoon8.png", "restarted at a win on a discard, not drawn", 36));
    r.push_back({"cartoon9.png", "win banner of a win robbing a kong (kind 9)", 36, {}, OnLast("抢杠", 36)});
    const std::map<int, std::string> endWords = {{0, "天胡"}, {1, "地胡"}, {2, "胡了"}, {4, "自摸"}, {8, ""}, {9, "抢杠"}};
    for (const auto& [n, word] : endWords)
        r.push_back({"endcartoon" + std::to_string(n) + ".png", "the end picture of its banner, loaded, not drawn", 1,
                     {}, {word}});
    // ---- The table's panes and felt.
    for (int i = 0; i <= 7; ++i) {
        r.push_back(Plain("GamePane" + std::to_string(i) + ".bmp", "the frame's edges, tiled"));
        if (i == 5)  // the top edge, under the status line
            r.back().texts = {{"the status line (CTableCanvas::DrawStatusLine)", {0, 0, -1, 24}, kStatusLine}};
    }
    r.push_back({"GamePane8.bmp", "the felt, tiled", 1, {}, {},
                 {{"the seats' names (CMahjongClientPlayer::PaintAvatarArea)", {0, 0, -1, -1}, kSeatNames},
                  {"the table's tip (CTableCanvas::DrawTipText)", {0, 0, -1, -1}, kWhite}}});
    // ---- The theme's table pictures.
    r.push_back(Plain("notactivatetitle.bmp", "loaded, not drawn"));
    r.push_back(Plain("minihelp.BMP", "loaded, not drawn"));
    r.push_back({"minihelp.png", "the panel of the rules before a hand (CTableCanvas::DrawReadyInfo)", 1, {}, {},
                 {{"the rules' four lines", {161, 68, -10, 154}, kBlack, {192, 94, -10, 180}}}});
    r.push_back(Plain("CartoonDown.png", "loaded, not drawn"));
    r.push_back(Plain("BackDivide.png", "placement only"));
    r.push_back({"ResultText0.png", "the result window's title of a win", 1, {}, {"胡牌"}});
    r.push_back({"ResultText1.png", "the result window's title of a banker's win on the first go (flag 0x20)", 1, {},
                 {"天胡"}});
    r.push_back({"ResultText2.png", "the result window's title of a self-drawn win on the first go (flag 0x40)", 1,
                 {}, {"地胡"}});
    r.push_back({"ResultText3.png", "the result window's title of a drawn hand", 1, {}, {"流局"}});
    for (int i = 0; i <= 2; ++i)
        r.push_back(Plain("CtrlButton" + std::to_string(i) + ".png", "loaded, not drawn", 5));
    r.push_back(Plain("CtrlButBack.png", "placement only"));
    for (int i = 0; i <= 3; ++i)
        r.push_back(Plain("Trend" + std::to_string(i) + ".png", "a seat's panel under its wind"));
    r.push_back(Plain("MajongLogo0.png", "the table's logo"));
    r.push_back(Plain("autoflag.png", "the stake chooser's marker over the chosen stake, placed as 25 x 21"));
    r.back().size = {25, 21};
    r.push_back(Plain("AvatarBack.png", "loaded, not drawn"));
    r.push_back(Plain("AvartNull.png", "an empty seat"));
    r.push_back({"SitDown.png", "the empty seat's sit-down button: still, and lit while it blinks", 2, {N, H},
                 {"坐", "坐"}});
    r.push_back(Plain("showgroup.png", "a claim group's panel"));
    r.push_back(Plain("calltip.png", "loaded, not drawn"));
    r.push_back(Plain("discardtileshadow.png", "the panel of the tile being claimed"));
    for (const char* f : {"sencond.png", "meihua.png", "meihuaUp.png", "leaf.png", "Square.png", "SelectMutil.png"})
        r.push_back(Plain(f, "loaded, not drawn"));
    r.push_back(Plain("timerBack.png", "the turn clock: a seat's turn 0-3, time up", 5));
    r.push_back({"showgroup1.png", "a claim group's label (CMeldGroup::LabelCell)", 5, {},
                 {"吃", "碰", "杠", "亮", ""}});
    r.push_back({"timernumber.png", "the turn clock's digits", 10, {}, Digits(), {}, Digits()});
    {
        Role wind{"RoundWind.bmp", "the round's wind and hand: four winds, round, hand, then their masks", 12, {},
                  {"東", "南", "西", "北", "圈", "局", "", "", "", "", "", ""}};
        r.push_back(wind);
    }
    r.push_back(Plain("RoundWindBack.bmp", "the round plate and its mask", 2));
    // The main frame's buttons (CMainFrame::SetTableButtonImage, SetTableButtonFrames).
    r.push_back({"mainbutton0.bmp", "the start button's bitmap twin", 5, kClaimRun, Same("开始", 5)});
    r.push_back({"mainbutton0.png", "the start button", 5, kClaimRun, Same("开始", 5)});
    r.push_back({"mainbutton1.png", "the pass button", 5, kClaimRun, Same("过", 5)});
    r.push_back({"mainbutton2.png", "the win button", 5, kClaimRun, Same("胡", 5)});
    {
        std::vector<std::string> words = Same("听", 5);
        for (const std::string& w : Same("取消", 5))
            words.push_back(w);
        r.push_back({"mainbutton3.png", "the declaration button, then its declaring mode", 10, Repeat(kClaimRun, 2),
                     words});
    }
    r.push_back(Button("mainbutton4.bmp", "the skin button", "换肤"));
    r.push_back(Pair("mainbutton5.bmp", "the watching switch: watching allowed, forbidden (the tooltip's action)",
                     "禁观", "允观"));
    r.push_back(Button("mainbutton6.bmp", "the options button", "设置"));
    r.push_back(Button("mainbutton7.bmp", "the screenshot button", "截图"));
    r.push_back(Button("mainbutton8.bmp", "the help button", "帮助"));
    r.push_back(Plain("mainbutton9.bmp", "the minimise button", 4));
    r.back().looks = kFour;
    r.push_back(Plain("mainbutton10.bmp", "the maximise button, then restore", 8));
    r.back().looks = Repeat(kFour, 2);
    r.push_back(Plain("mainbutton11.bmp", "the close button", 4));
    r.back().looks = kFour;
    r.push_back(Button("mainbutton12.bmp", "the exchange button", "兑换"));
    r.push_back(Button("mainbutton13.bmp", "the phrase panel's button", "快语"));
    r.push_back(Pair("mainbutton14.bmp", "the trusteeship button: off, on", "托管", "取消托管"));
    r.push_back(Button("mainbutton15.bmp", "the score history's button", "战绩"));
    r.push_back(Plain("discardtileshadow.bmp", "loaded, not drawn"));
    // The seat marks (CMahjongClientPlayer::PaintMarks): the left half is stretched into the mark.
    for (int i = 0; i <= 2; ++i)
        r.push_back({"PlayerState" + std::to_string(i) + ".bmp", "a seat the table plays (status 32, 64 or 4)", 2, {},
                     {"托管", ""}});
    r.push_back({"PlayerState3.bmp", "a seat that declared a ready hand (claim state 1 or 2)", 2, {}, {"听", ""}});
    // The skin chooser (CSkinStyleWnd::SetImages): the tabs carry the chooser's own white words.
    {
        // The chosen tab is the disabled one: it is no grey face, and its word stays readable.
        Role tabs{"SkinCtrl.bmp", "the skin chooser's two tabs: normal, hover, pressed, chosen", 4, {N, H, P, C}, {}};
        tabs.texts = {{"the tab's word (背景, 麻将)", {4, 3, -4, -3}, kWhite, {}, true}};
        r.push_back(tabs);
    }
    r.push_back(Plain("SkinstyleBack.bmp", "the skin chooser's panel"));
    for (int i = 0; i <= 3; ++i)
        r.push_back({"StyleBack" + std::to_string(i) + ".bmp",
                     "a background of the chooser: normal, hover, pressed, and the disabled one in use", 4,
                     {N, H, A, i == 3 ? D : C}, {"", "", "", i == 3 ? "未开放" : "当前"}});
    for (int i = 0; i <= 3; ++i) {
        static const char* const names[4] = {"经典牌面", "翠玉牌面", "经典大字", "翠玉大字"};
        Role style{"StyleTile" + std::to_string(i) + ".bmp",
                   "a tile style of the chooser: normal, hover, pressed, and the disabled one in use", 4,
                   {N, H, P, C}, Same(names[i], 4)};
        style.wordArea = {22, 0, 86, 20};  // right of the small tile, left of the chosen one's tick
        r.push_back(style);
    }
    r.push_back(Plain("Flower.bmp", "the flower icon and its mask", 2));
    // The seat panel's pictures (CMahjongClientPlayer::PaintSeatPanel, PaintCounters, PaintHintMarks).
    for (int i = 0; i <= 3; ++i) {
        static const char* const winds[4] = {"东", "南", "西", "北"};
        r.push_back({"SeatWind" + std::to_string(i) + ".bmp", "a seat's wind (0 east)", 1, {}, {winds[i]}, {},
                     {"东", "南", "西", "北", "東"}, {}, true});
    }
    r.push_back({"SeatDigits.bmp", "a counter's digits", 10, {}, Digits(), {}, Digits()});
    r.push_back({"SeatLabels.bmp", "the counters: stake, banker's count, shown tiles", 3, {}, {"注", "庄", "亮"}});
    r.push_back(Plain("HintMark.bmp", "a hand tile's marks: 1 a candidate, 2 a new code", 2));
    r.push_back(Plain("showgroup0.bmp", "loaded, not drawn"));
    r.push_back(Plain("showgroup1.bmp", "loaded, not drawn"));
    r.push_back(Plain("ExitTrusttip.bmp", "the automatic-play notice's icon"));
    r.push_back(Plain("leaveTip.bmp", "loaded, not drawn"));
    r.push_back(Plain("normaltip.bmp", "the question's icon"));
    r.push_back(Plain("timer3.bmp", "the clock's time-up animation", 13));
    {
        Role hint{"calltip.bmp", "the ready hint's panel (PaintReadyHintPanel)", 1, {}, {}};
        hint.texts = {{"the winning tiles' fans and counts", {4, 4, -4, -4}, kWhite}};
        r.push_back(hint);
    }
    // ---- The windows.
    {
        Role result{"ResultWnd.bmp", "the result window (CResultWnd)", 1, {}, {}};
        result.texts = {{"the players' rows", {20, 237, 474, 329}, kResultNames, {20, 238, 510, 329}},
                        {"a winner's row", {20, 237, 474, 329}, kGold, {20, 238, 510, 329}},
                        {"the fans' names", {20, 333, 480, 418}, kResultFans, {20, 338, 480, 448}},
                        {"the fans' values and total", {20, 333, 480, 418}, kFanValue, {20, 338, 501, 448}}};
        r.push_back(result);
    }
    r.push_back(Button("ResultWndBtnStart.bmp", "the result window's continue button", "继续"));
    r.push_back({"timernumber.bmp", "the countdowns' digits", 10, {}, Digits(), {}, Digits()});
    r.push_back(Plain("ResultDefault.bmp", "the result window's header"));
    {
        Role score{"ScoreWnd.bmp", "the score history (CScoreWnd)", 1, {}, {}};
        score.texts = {{"the header and the hands' rows", {20, 35, 499, 160}, kScoreRows},
                       {"the totals row", {20, 35, 499, 160}, kGold}};
        r.push_back(score);
    }
    r.push_back(Plain("ScoreDefault.bmp", "the score history's hint"));
    r.push_back(Plain("Scrollbar.bmp", "the skinned scroll bar's cells"));
    r.push_back(Button("OKBtn.bmp", "the score history's OK", "确定"));
    r.push_back(Plain("ThemeSoundWnd.bmp", "the phrase panel, the rows showing through its key colour"));
    for (int i = 1; i <= 2; ++i) {
        char file[32];
        std::snprintf(file, sizeof(file), "ThemeSoundLine%02d.bmp", i);
        Role line{file, "a phrase row's stripe (CThemeSoundWnd::DrawList)", 1, {}, {}};
        line.texts = {{"the phrase, right of the hover marker", {30, 0, -1, -1}, kPhraseText}};
        r.push_back(line);
    }
    r.push_back(Plain("ThemeSoundSelect.bmp", "the hovered phrase's marker"));
    for (int i = 1; i <= 2; ++i) {
        char file[32];
        std::snprintf(file, sizeof(file), "ThemeSoundTip%02d.bmp", i);
        Role tip{file, "a phrase's bubble: the table writes a received phrase over it", 1, {}, {}};
        tip.texts = {{"the phrase", {8, 5, -8, -8}, kPhraseBubbleText}};
        r.push_back(tip);
    }
    r.push_back({"ChatSwitch.bmp", "the phrase panel's pin: open, pinned", 8, Repeat(kFour, 2), {}});
    {
        static const char* const categories[7] = {"问候", "催促", "称赞", "感叹", "告别", "全部", "最近"};
        for (int i = 1; i <= 7; ++i)
            r.push_back({"ThemeSoundBtn" + std::to_string(i) + ".bmp", "a phrase category: normal, chosen", 2, {N, P},
                         Same(categories[i - 1], 2)});
    }
    r.push_back(Plain("HelpWnd0.bmp", "the help window; a page fills it"));
    r.push_back({"HelpWndBtnClose.bmp", "the help window's close", 4, kFour, {}});
    {
        Role stake{"multiplescore.bmp", "the stake chooser (CDlgMultipleScore::DrawPanel)", 1, {}, {}};
        // The number and the link's word stand in the gaps the picture's own words leave.
        stake.texts = {{"the highest stake", {156, 110, 167, 128}, kStakeLink},
                       {"the link's word", {185, 130, 216, 148}, kStakeLink}};
        r.push_back(stake);
    }
    for (int i = 0; i <= 4; ++i)
        r.push_back(Button("Multiple" + std::to_string(i) + ".bmp", "a stake", std::to_string(1 << i) + "倍"));
    r.push_back({"Multiple5.bmp", "a stake above the allowed ones, disabled", 4, {D, D, D, D}, {}});
    // The themed dialogs: statics in DialogTextColour over the body.
    {
        Role exchange{"ExchangeWnd.bmp", "the exchange dialog", 1, {}, {}};
        exchange.texts = {{"the statics", kDialogBody, kExchangeStatic}, {"the link", kDialogBody, kExchangeLink}};
        exchange.spared = {{78, 58, 153, 81}};
        r.push_back(exchange);
    }
    r.push_back(Button("ExchangeBtn0.bmp", "the exchange dialog's exchange", "兑换"));
    r.push_back(Button("ExchangeBtn1.bmp", "the exchange dialog's cancel", "取消"));
    r.push_back({"ExchangeBtn2.bmp", "a dialog's close", 4, kFour, {}});
    {
        Role config{"Config.bmp", "the options and voice pack dialogs", 1, {}, {}};
        config.texts = {{"the statics and check boxes", kDialogBody, kDialogText}};
        r.push_back(config);
    }
    r.push_back(Button("ConfigBtn0.bmp", "the options dialog's OK", "确定"));
    r.push_back(Button("ConfigBtn1.bmp", "the options dialog's cancel", "取消"));
    r.push_back(Plain("ConfigBtn2.bmp", "loaded, not drawn", 4));
    r.push_back(Plain("ConfigBtn3.bmp", "loaded, not drawn", 4));
    {
        Role about{"About.bmp", "the about box", 1, {}, {}};
        about.texts = {{"the statics", {92, 36, -12, -10}, kDialogText},
                       {"the version line (CAboutDlg::DrawVersion)", {106, 68, 295, 84}, kVersionLine}};
        r.push_back(about);
    }
    r.push_back(Button("AboutBtn0.bmp", "the about box's OK", "确定"));
    r.push_back({"AboutBtn1.bmp", "the about box's close", 4, kFour, {}});
    {
        Role exit{"ExitDlg.bmp", "the exit confirmation", 1, {}, {}};
        exit.texts = {{"the question and the seconds", kDialogBody, kDialogText}};
        r.push_back(exit);
    }
    r.push_back(Button("ExitBtn0.bmp", "the exit confirmation's OK", "退出"));
    r.push_back(Button("ExitBtn1.bmp", "the exit confirmation's cancel", "取消"));
    for (int i = 0; i <= 2; ++i) {
        Role notice{"MessageDlg" + std::to_string(i) + ".bmp", "a notice of its kind (CNoticeDlg)", 1, {}, {}};
        notice.texts = {{"the notice", kDialogBody, kDialogText}, {"a link line", kDialogBody, kNoticeLink}};
        r.push_back(notice);
    }
    {
        // A small popup without a caption: its boxes and line fill it from near the top.
        Role option{"MessageDlg3.bmp", "the ready hand's option popup (COptionCheckDlg)", 1, {}, {}};
        option.texts = {{"the check boxes and the line", {10, 8, -10, -8}, kDialogText}};
        r.push_back(option);
    }
    r.push_back(Button("MessageBtn0.bmp", "a question's OK", "确定"));
    r.push_back(Button("MessageBtn1.bmp", "a question's cancel", "取消"));
    r.push_back(Button("MessageBtn2.bmp", "a notice's OK", "确定"));
    r.push_back(Button("MessageBtn3.bmp", "the automatic-play notice's OK", "确定"));
    r.push_back(Button("MessageBtn4.bmp", "the game information's OK", "关闭"));
    r.push_back(Plain("AvatarWnd.bmp", "a seat's action bar"));
    r.push_back(Button("AvatarBtn0.bmp", "kick the player", "踢"));
    r.push_back(Button("AvatarBtn1.bmp", "sit down", "坐"));
    r.push_back(Button("AvatarBtn2.bmp", "watch", "观"));
    return r;
}

const std::vector<Role>& Roles()
{
    static const std::vector<Role> roles = BuildRoles();
    return roles;
}

const Role* RoleOf(const std::string& file)
{
    for (const Role& role : Roles())
        if (role.file == file)
            return &role;
    return nullptr;
}

std::vector<std::string> Vocabulary()
{
    std::set<std::string> words;
    for (const Role& role : Roles())
        for (const std::string& w : role.words)
            if (!w.empty() && role.candidates.empty())
                words.insert(w);
    // Words the theme has used where they did not belong.
    for (const char* w : {"胡", "准备", "听牌", "坐下", "旁观", "语音", "常用", "杠上开花", "杠开", "自摸胡了", "托"})
        words.insert(w);
    return {words.begin(), words.end()};
}

struct Instance {
    std::string folder;
    int variant;  // the table colour (SkinBack) of a theme folder, -1 elsewhere
};

std::vector<Instance> InstancesOf(const ThemeImageFile& row)
{
    switch (row.folder) {
    case ThemeFolderKind::Theme:
        return {{"default0", 0}, {"default1", 1}, {"default2", 2}, {"default3", 3}};
    case ThemeFolderKind::Share:
        return {{"Share", -1}};
    case ThemeFolderKind::Tiles:
        return {{"tile0", -1}, {"tile1", -1}, {"tile2", -1}, {"tile3", -1}};
    case ThemeFolderKind::Cartoons:
        return {{"ACartoon", -1}};
    }
    return {};
}

std::vector<char> LettersOf(const ThemeImageFile& row)
{
    if (row.variant == ThemeVariant::NoLetter)
        return {0};
    if (row.variant == ThemeVariant::Sized)
        return {'L', 'C'};
    return {'L'};
}

std::string PathOf(const Instance& at, char letter, const std::string& file)
{
    return std::string(TORVA_SHARE_DIR) + "/" + at.folder + "/" + (letter ? std::string(1, letter) : "") + file;
}

RECT Resolve(RECT area, int width, int height)
{
    if (area.right < 0)
        area.right += width;
    if (area.bottom < 0)
        area.bottom += height;
    return area;
}

const char* LookName(Look look)
{
    switch (look) {
    case Look::Normal: return "normal";
    case Look::Hover: return "hover";
    case Look::Pressed: return "pressed";
    case Look::Disabled: return "disabled";
    case Look::Chosen: return "chosen";
    default: return "any";
    }
}

// The looks of a strip's frames against the states the client shows them in: the disabled frames
// are grey and the others are not; against the normal frame of its run, a hover frame is lighter
// (and no darker at its top) and a pressed frame is pushed in (darker at its top).
void CheckLooks(const Role& role, const std::vector<CPicturePixels>& frames, const std::string& where)
{
    std::vector<FaceLook> looks;
    for (const CPicturePixels& f : frames)
        looks.push_back(LookOf(f));
    for (size_t i = 0; i < role.looks.size() && i < frames.size(); ++i) {
        const Look want = role.looks[i];
        if (want == Look::Any)
            continue;
        const FaceLook& look = looks[i];
        const std::string at = where + " frame " + std::to_string(i) + " (" + LookName(want) + ")";
        if (want == Look::Disabled) {
            EXPECT_LT(look.chroma, 8.0) << at << " is not grey: colourfulness " << look.chroma;
            continue;
        }
        EXPECT_GE(look.chroma, 18.0) << at << " is grey like a disabled face: colourfulness " << look.chroma;
        if (want == Look::Chosen)
            continue;
        // The normal frame of this frame's run: the nearest normal frame before it.
        int n = -1;
        for (int j = int(i); j >= 0; --j)
            if (role.looks[size_t(j)] == Look::Normal) {
                n = j;
                break;
            }
        if (n < 0 || n == int(i))
            continue;
        const FaceLook& normal = looks[size_t(n)];
        const std::string against = " against frame " + std::to_string(n) + ": top " + std::to_string(look.top) +
                                    " to " + std::to_string(normal.top) + ", light " + std::to_string(look.light) +
                                    " to " + std::to_string(normal.light);
        if (want == Look::Pressed) {
            EXPECT_LT(look.top + 0.01, normal.top) << at << " does not look pushed in" << against;
        } else if (want == Look::Hover) {
            EXPECT_GT(look.light, normal.light + 0.005) << at << " is not lighter" << against;
            EXPECT_GE(look.top + 0.005, normal.top) << at << " looks pushed in" << against;
        } else {
            EXPECT_GE(look.top + 0.01, normal.top) << at << " looks pushed in" << against;
        }
    }
}

void CheckWords(const Role& role, const std::vector<CPicturePixels>& frames, const std::string& where,
                const std::vector<std::string>& vocabulary)
{
    const std::vector<std::string>& candidates = role.candidates.empty() ? vocabulary : role.candidates;
    for (size_t i = 0; i < role.words.size() && i < frames.size(); ++i) {
        if (role.words[i].empty())
            continue;
        const RECT a = role.wordArea;
        const CPicturePixels label =
            a.right > a.left ? frames[i].Sub(a.left, a.top, a.right - a.left, a.bottom - a.top) : frames[i];
        const WordReading reading = ReadLabel(label, candidates, role.darkWords);
        EXPECT_TRUE(reading.word == role.words[i])
            << where << " frame " << i << " reads " << (reading.word.empty() ? "nothing" : GbkToUtf8(reading.word))
            << " (" << reading.likeness << ", next " << reading.runnerUp << ") where the client means "
            << GbkToUtf8(role.words[i]);
    }
}

void CheckTexts(const Role& role, const CPicturePixels& picture, const std::vector<CPicturePixels>& frames,
                int variant, bool large, const std::string& where)
{
    if (variant < 0)
        return;
    for (const TextOver& text : role.texts) {
        const long colour = text.colours[size_t(variant)];
        if (colour == kNone)
            continue;
        const RECT given = large && text.areaLarge.right != 0 ? text.areaLarge : text.area;
        std::vector<const CPicturePixels*> surfaces;
        if (text.everyFrame) {
            for (size_t i = 0; i < frames.size(); ++i)
                if (i >= role.looks.size() || role.looks[i] != Look::Disabled)
                    surfaces.push_back(&frames[i]);
        } else {
            surfaces.push_back(&picture);
        }
        for (size_t s = 0; s < surfaces.size(); ++s) {
            CPicturePixels under = *surfaces[s];
            for (const RECT& spared : role.spared)
                for (int y = spared.top; y < spared.bottom && y < under.height; ++y)
                    for (int x = spared.left; x < spared.right && x < under.width; ++x)
                        under.argb[size_t(y) * size_t(under.width) + size_t(x)] = 0;
            const RECT area = Resolve(given, under.width, under.height);
            const WorstContrast worst = WorstContrastOver(under, area, DWORD(colour));
            char text6[24];
            std::snprintf(text6, sizeof(text6), "%06lX", static_cast<unsigned long>(colour));
            char pixel6[24];
            std::snprintf(pixel6, sizeof(pixel6), "%06X", unsigned(worst.pixel));
            EXPECT_GE(worst.ratio, 4.5) << where << (text.everyFrame ? " frame " + std::to_string(s) : std::string())
                                        << ": " << GbkToUtf8(text.what) << " in " << text6 << " over " << pixel6 << " at ("
                                        << worst.x << ", " << worst.y << "), contrast " << worst.ratio;
        }
    }
}

// One sheet per table colour: every strip of the theme folder, a frame a cell, on the felt.
class CSheet {
public:
    void Add(const std::string& name, const std::vector<CPicturePixels>& frames)
    {
        m_rows.push_back({name, frames});
    }
    void Save(const std::string& name, DWORD back) const
    {
        int width = 0, height = 0;
        for (const auto& row : m_rows) {
            int w = 4, h = 0;
            for (const CPicturePixels& f : row.second)
                w += f.width * 2 + 4, h = std::max(h, f.height * 2);
            width = std::max(width, w);
            height += h + 4;
        }
        if (width <= 0 || height <= 0)
            return;
        void* bits = nullptr;
        HBITMAP bitmap = CreateTopDownDIBSection(width, height + 4, 32, &bits);
        DWORD* out = static_cast<DWORD*>(bits);
        std::fill_n(out, size_t(width) * size_t(height + 4), back);
        int y = 4;
        for (const auto& row : m_rows) {
            int x = 4, h = 0;
            for (const CPicturePixels& f : row.second) {
                for (int yy = 0; yy < f.height * 2; ++yy)
                    for (int xx = 0; xx < f.width * 2; ++xx) {
                        const DWORD p = f.At(xx / 2, yy / 2);
                        const double a = (p >> 24) / 255.0;
                        DWORD& d = out[size_t(y + yy) * size_t(width) + size_t(x + xx)];
                        DWORD mixed = 0;
                        for (int shift : {0, 8, 16})
                            mixed |= DWORD(((p >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (1 - a) + 0.5) << shift;
                        d = mixed;
                    }
                x += f.width * 2 + 4;
                h = std::max(h, f.height * 2);
            }
            y += h + 4;
        }
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        GdiSaveDCPng(dc, (PictureFolder() + "/" + name + ".png").c_str());
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }

private:
    std::vector<std::pair<std::string, std::vector<CPicturePixels>>> m_rows;
};

TEST(ThemePictureRolesTest, EveryPictureOfTheImageTableHasTheRoleTheClientDrawsItFor)
{
    std::set<std::string> rows;
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        rows.insert(row.file);
        EXPECT_NE(RoleOf(row.file), nullptr) << row.file << " has no role: say what the client draws it for";
    }
    for (const Role& role : Roles()) {
        EXPECT_EQ(rows.count(role.file), 1u) << role.file << " is no picture of the image table";
        EXPECT_TRUE(role.looks.empty() || int(role.looks.size()) == role.frames) << role.file;
        EXPECT_TRUE(role.words.empty() || int(role.words.size()) == role.frames) << role.file;
    }
}

// Whether an edge pixel of a bitmap is its neighbour blended with the key colour: the table leaves
// out only the key colour itself, so such a pixel shows as a purple fringe round the shape.
bool TintedWithKey(DWORD pixel, DWORD inner)
{
    const int pr = int(pixel >> 16) & 0xFF, pg = int(pixel >> 8) & 0xFF, pb = int(pixel) & 0xFF;
    const int qr = int(inner >> 16) & 0xFF, qg = int(inner >> 8) & 0xFF, qb = int(inner) & 0xFF;
    if (qg < 48)
        return false;
    const double t = 1.0 - double(pg) / qg;  // the key colour's share, from the green it lacks
    if (t < 0.2 || t > 0.8)
        return false;
    return std::abs(qr + t * (255 - qr) - pr) <= 12 && std::abs(qb + t * (255 - qb) - pb) <= 12;
}

TEST(ThemePictureRolesTest, NoBitmapEdgeIsABlendWithTheKeyColour)
{
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (row.type != ThemeImageType::Bmp)
            continue;
        for (const Instance& at : InstancesOf(row))
            for (char letter : LettersOf(row)) {
                const CPicturePixels p = ReadThemePicture(PathOf(at, letter, row.file));
                ASSERT_FALSE(p.Empty()) << row.file;
                int tinted = 0, firstX = -1, firstY = -1;
                for (int y = 1; y + 1 < p.height; ++y)
                    for (int x = 1; x + 1 < p.width; ++x) {
                        if (!p.Opaque(x, y))
                            continue;
                        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                        bool edge = false;
                        for (int k = 0; k < 4; ++k)
                            edge = edge || !p.Opaque(x + dx[k], y + dy[k]);
                        if (!edge)
                            continue;
                        bool blend = false;
                        for (int k = 0; k < 4 && !blend; ++k)
                            if (p.Opaque(x + dx[k], y + dy[k]))
                                blend = TintedWithKey(p.At(x, y), p.At(x + dx[k], y + dy[k]));
                        if (blend && tinted++ == 0)
                            firstX = x, firstY = y;
                    }
                EXPECT_EQ(tinted, 0) << at.folder << "/" << (letter ? std::string(1, letter) : "") << row.file
                                     << ": edge pixels tinted with the key colour, the first at (" << firstX << ", "
                                     << firstY << ")";
            }
    }
}

// The words, looks and text contrasts of every picture, in every folder and size it is drawn in.
TEST(ThemePictureRolesTest, EveryPictureShowsWhatItsStateMeansAndCarriesItsTexts)
{
    const std::vector<std::string> vocabulary = Vocabulary();
    std::map<std::string, CSheet> sheets;
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        const Role* role = RoleOf(row.file);
        if (role == nullptr)
            continue;  // the test above says so
        for (const Instance& at : InstancesOf(row))
            for (char letter : LettersOf(row)) {
                const std::string path = PathOf(at, letter, row.file);
                const CPicturePixels picture = ReadThemePicture(path);
                ASSERT_FALSE(picture.Empty()) << path << " does not read";
                const std::string where = at.folder + "/" + (letter ? std::string(1, letter) : "") + row.file;
                ASSERT_EQ(picture.width % role->frames, 0) << where << " is no strip of " << role->frames << " frames";
                if (role->size.cx > 0) {
                    EXPECT_EQ(picture.width, role->size.cx) << where;
                    EXPECT_EQ(picture.height, role->size.cy) << where;
                }
                std::vector<CPicturePixels> frames;
                for (int i = 0; i < role->frames; ++i)
                    frames.push_back(picture.Frame(i, role->frames));
                CheckLooks(*role, frames, where);
                CheckWords(*role, frames, where, vocabulary);
                CheckTexts(*role, picture, frames, at.variant, letter == 'C', where);
                if (at.variant >= 0 && letter != 'C' && (!role->looks.empty() || role->file.rfind("PlayerState", 0) == 0))
                    sheets[at.folder].Add(row.file, frames);
            }
    }
    for (const auto& [folder, sheet] : sheets)
        sheet.Save("theme_strips_" + folder, 0xFF3A3A3A);
}

}  // namespace
