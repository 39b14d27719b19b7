/*
 * Builds the list of the theme's picture files, one row per file with its load step, folder, type,
 * size variant, failure text and flags. BuildTable collects the rows through CTableBuilder, first
 * the game panes, then the tiles and shared pictures, then the theme folder with its windows.
 * ThemeImageFiles makes the list on first use and hands out the same one afterwards;
 * FindThemeImageFile searches it by name. ThemeImagePath is independent of the list and only joins
 * folder, size letter and file name.
 */
#include "client/theme/ThemeImageTable.h"

#include <cstdio>

// In each pair the first view has no file in the list below and the second one has. Together with
// the 14 files the six pairs cover views 0 to 19 without overlap, so a view moved from one list
// must be added to the other.
const ThemeTileAlias kThemeBodyAliases[6] = {{10, 8}, {6, 4}, {15, 13}, {18, 16}, {14, 12}, {19, 17}};
// The same rule for the faces: views 16, 17 and 18 have no tileface file of their own, while 4, 5
// and 6 do.
const ThemeTileAlias kThemeFaceAliases[3] = {{16, 4}, {17, 5}, {18, 6}};
// AddTiles makes one tilebody row for each number here.
const int kThemeBodyFiles[14] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 16, 17};
const int kThemeFaceFiles[6] = {3, 4, 5, 6, 7, 19};

namespace {

using Step = ThemeImageStep;
using Folder = ThemeFolderKind;
using Type = ThemeImageType;
using Variant = ThemeVariant;

// The pattern must take exactly one int; "ThemeSoundLine%02d.bmp" with 1 gives
// "ThemeSoundLine01.bmp". Results longer than 127 characters are cut off.
std::string Format(const char* pattern, int n)
{
    char text[128];
    std::snprintf(text, sizeof(text), pattern, n);
    return text;
}

// Appends rows in call order. Callers adjust a row's flags afterwards through rows.back(), which
// works only directly after the call that added it.
class CTableBuilder {
public:
    std::vector<ThemeImageFile> rows;

    // The failure text is stored as given; a %s or %d in it stays unfilled here. BMP rows start
    // out required.
    void Bmp(Step step, Folder folder, const std::string& file, Variant variant, const std::string& failure,
             bool released = false)
    {
        rows.push_back({step, folder, file, Type::Bmp, variant, failure, released, true});
    }
    // PNG rows start with an empty failure text and not required; a caller that needs more sets it
    // on the row.
    void Png(Step step, Folder folder, const std::string& file, Variant variant, bool released = false)
    {
        rows.push_back({step, folder, file, Type::Png, variant, "", released, false});
    }
    // A family "name%d.bmp" whose failure line names the file.
    void BmpFamily(const char* pattern, int first, int last, const char* failure, bool released = false,
                   Variant variant = Variant::Normal)
    {
        // Both ends are included. The file name is formatted first and then put into the failure
        // text, so "Multiple%d.bmp" with 0 gives "Load Resouce Error::Multiple0.bmp".
        for (int i = first; i <= last; ++i) {
            const std::string file = Format(pattern, i);
            char text[160];
            std::snprintf(text, sizeof(text), failure, file.c_str());
            Bmp(Step::Theme, Folder::Theme, file, variant, text, released);
        }
    }
    void PngFamily(const char* pattern, int first, int last, Variant variant, bool released)
    {
        for (int i = first; i <= last; ++i)
            Png(Step::Theme, Folder::Theme, Format(pattern, i), variant, released);
    }
};

void AddTiles(CTableBuilder& t)
{
    // The faces are the PNG rows that are required, so the flag and the failure text are set by
    // hand after each call.
    for (int view : kThemeFaceFiles) {
        t.Png(Step::Share, Folder::Share, Format("tileface%d.png", view), Variant::Sized, true);
        t.rows.back().required = true;
        t.rows.back().failure = "Load Resouce Error::tileface.png %d  %d  %d";  // large flag, class, index
    }
    t.Png(Step::Share, Folder::Share, "ResultTileFace.png", Variant::Normal);
    t.Png(Step::Share, Folder::Share, "tilebodyDisAble.png", Variant::Sized, true);
    t.Bmp(Step::Share, Folder::Share, "Dice.bmp", Variant::NoLetter, "Load Resource Error::Share\\dice.bmp");
    t.Bmp(Step::Share, Folder::Share, "CheckIn.bmp", Variant::NoLetter, "Load Resource Error::Share\\CheckIn.bmp");
    t.Bmp(Step::Share, Folder::Share, "CheckOut.bmp", Variant::NoLetter, "Load Resource Error::Share\\CheckOut.bmp");
    t.Png(Step::Share, Folder::Share, "PlayerAnalysis.png", Variant::Normal);
    t.Png(Step::Share, Folder::Share, "NumberAnalysis.png", Variant::Normal);
    t.Png(Step::Share, Folder::Share, "gaintilemarkm.png", Variant::Sized, true);
    t.Png(Step::Share, Folder::Share, "gaintilemarkl.png", Variant::Sized, true);
    for (int i = 0; i <= 9; ++i)
        t.Png(Step::Cartoons, Folder::Cartoons, Format("cartoon%d.png", i), Variant::Normal);
    // Only these six numbers have an end picture; 3, 5, 6 and 7 have a cartoon row but no
    // endcartoon row.
    for (int i : {0, 1, 2, 4, 8, 9})
        t.Png(Step::Cartoons, Folder::Cartoons, Format("endcartoon%d.png", i), Variant::Normal);
    // All bodies share one failure text, so it does not tell which view was missing.
    for (int view : kThemeBodyFiles)
        t.Bmp(Step::TileSet, Folder::Tiles, Format("tilebody%d.bmp", view), Variant::Sized,
              "Load Resouce Error::tilebody.bmp", true);
    // The %s stays in the stored text, because only BmpFamily fills it in.
    t.Bmp(Step::TileSet, Folder::Tiles, "gaintilemarkl.bmp", Variant::Sized,
          "Load Resouce Error::%s\\gaintilemark.bmp", true);
    t.Bmp(Step::TileSet, Folder::Tiles, "gaintilemarkm.bmp", Variant::Sized,
          "Load Resouce Error::%s\\gaintilemark.bmp", true);
    t.Bmp(Step::TileSet, Folder::Tiles, "ResultTileBody.bmp", Variant::Normal,
          "Load Resouce Error::ResultTileBody.bmp");
}

void AddWindows(CTableBuilder& t)
{
    const Step s = Step::Theme;
    const Folder f = Folder::Theme;
    t.Bmp(s, f, "ResultWnd.bmp", Variant::Sized, "Load Resource Error:ResultWnd.bmp", true);
    t.Bmp(s, f, "ResultWndBtnStart.bmp", Variant::Normal, "Load Resource Error:ResultWndBtnStart.bmp");
    t.Bmp(s, f, "timernumber.bmp", Variant::Normal, "Load Resource Error:timernumber.bmp");
    t.Bmp(s, f, "ResultDefault.bmp", Variant::Normal, "Load Resource Error:ResultDefault.bmp");
    t.Bmp(s, f, "ScoreWnd.bmp", Variant::Normal, "Load Resource Error:ScoreWnd.bmp");
    t.Bmp(s, f, "ScoreDefault.bmp", Variant::Normal, "Load Resource Error:ScoreDefault.bmp");
    t.Bmp(s, f, "Scrollbar.bmp", Variant::Normal, "Load Resource Error:Scrollbar.bmp");
    t.Bmp(s, f, "OKBtn.bmp", Variant::Normal, "Load Resource Error:OKBtn.bmp");
    t.Bmp(s, f, "ThemeSoundWnd.bmp", Variant::Normal, "Load Resource Error:ThemeSoundWnd.bmp");
    t.BmpFamily("ThemeSoundLine%02d.bmp", 1, 2, "Load Resource Error:%s");
    t.Bmp(s, f, "ThemeSoundSelect.bmp", Variant::Normal, "Load Resource Error:ThemeSoundSelect.bmp");
    t.BmpFamily("ThemeSoundTip%02d.bmp", 1, 2, "Load Resource Error:%s");
    t.Bmp(s, f, "ChatSwitch.bmp", Variant::Normal, "Load Resource Error:ChatSwitch.bmp");
    t.BmpFamily("ThemeSoundBtn%d.bmp", 1, 7, "Load Resource Error:%s");
    t.Bmp(s, f, "HelpWnd0.bmp", Variant::Normal, "Load Resource Error:HelpWnd.bmp");
    t.Bmp(s, f, "HelpWndBtnClose.bmp", Variant::Normal, "Load Resource Error:HelpWndBtnClose.bmp");
    t.Bmp(s, f, "multiplescore.bmp", Variant::Normal, "Load Resource Error:multiplescore.bmp");
    t.BmpFamily("Multiple%d.bmp", 0, 5, "Load Resouce Error::%s");
    // Each entry describes one dialog: its background, the pattern and number of its buttons, and
    // the record name used in the buttons' failure text. Buttons are numbered from 0, so a count
    // of 3 gives ExchangeBtn0 to ExchangeBtn2.
    const struct {
        const char* back;
        const char* button;
        int count;
        const char* record;
    } groups[] = {{"ExchangeWnd.bmp", "ExchangeBtn%d.bmp", 3, "m_sExchangeBmpInfo"},
                  {"Config.bmp", "ConfigBtn%d.bmp", 4, "m_sSetDlgBmpInfo"},
                  {"About.bmp", "AboutBtn%d.bmp", 2, "m_sAboutDlgBmpInfo"},
                  {"ExitDlg.bmp", "ExitBtn%d.bmp", 2, "m_sExitDlgBmpInfo"},
                  {"MessageDlg%d.bmp", "MessageBtn%d.bmp", 5, "m_sMessageDlgBmpInfo"},
                  {"AvatarWnd.bmp", "AvatarBtn%d.bmp", 3, "m_sAvatarBmpInfo"}};
    for (const auto& g : groups) {
        // A %d in the background name marks a dialog with four backgrounds, numbered 0 to 3. Only
        // the message dialog has it, which gives 4 backgrounds and 5 buttons, 9 rows; each other
        // dialog gets one background row.
        if (std::string(g.back).find("%d") != std::string::npos) {
            for (int i = 0; i <= 3; ++i)
                t.Bmp(s, f, Format(g.back, i), Variant::Normal, "Load Resource Error:MessageDlg.bmp");
        } else {
            t.Bmp(s, f, g.back, Variant::Normal, std::string("Load Resource Error:") + g.back);
        }
        // The "[ i ]" is literal text, so all buttons of a dialog report the same line.
        const std::string failure = std::string("Load Resource Error:") + g.record + ".hbmpBtn[ i ]";
        for (int i = 0; i < g.count; ++i)
            t.Bmp(s, f, Format(g.button, i), Variant::Normal, failure);
    }
}

void AddTheme(CTableBuilder& t)
{
    const Step s = Step::Theme;
    const Folder f = Folder::Theme;
    t.Bmp(s, f, "notactivatetitle.bmp", Variant::Normal, "Load Resource Error::notactivatetitle.bmp");
    t.Bmp(s, f, "minihelp.BMP", Variant::Normal, "Load Resource Error::minihelp.bmp", true);
    t.Png(s, f, "minihelp.png", Variant::Sized, true);
    t.Png(s, f, "CartoonDown.png", Variant::Normal, true);
    t.Png(s, f, "BackDivide.png", Variant::Normal);
    t.PngFamily("ResultText%d.png", 0, 3, Variant::Sized, false);
    t.PngFamily("CtrlButton%d.png", 0, 2, Variant::Sized, true);
    t.Png(s, f, "CtrlButBack.png", Variant::Sized);
    t.PngFamily("Trend%d.png", 0, 3, Variant::Sized, true);
    t.Png(s, f, "MajongLogo0.png", Variant::Normal);
    t.Png(s, f, "autoflag.png", Variant::Normal);
    t.Png(s, f, "AvatarBack.png", Variant::Normal, true);
    // The empty seat's picture and its sit-down button: optional, a theme without them draws the
    // seat with the placeholder's own painting.
    t.Png(s, f, "AvartNull.png", Variant::Normal);
    // Applies to the row just added; a row put between the two lines would get the flag instead.
    t.rows.back().optional = true;
    t.Png(s, f, "SitDown.png", Variant::Normal);
    t.rows.back().optional = true;
    t.Png(s, f, "showgroup.png", Variant::Sized, true);
    t.Png(s, f, "calltip.png", Variant::Sized);
    t.Png(s, f, "discardtileshadow.png", Variant::Sized, true);
    for (const char* name : {"sencond.png", "meihua.png", "meihuaUp.png", "leaf.png", "Square.png", "SelectMutil.png"})
        t.Png(s, f, name, Variant::Normal);
    t.Png(s, f, "timerBack.png", Variant::Sized, true);
    t.Png(s, f, "showgroup1.png", Variant::Sized, true);
    t.Png(s, f, "timernumber.png", Variant::Sized);
    t.Bmp(s, f, "RoundWind.bmp", Variant::Normal, "Load Resouce Error::RoundWind.bmp");
    t.Bmp(s, f, "RoundWindBack.bmp", Variant::Normal, "Load Resouce Error::RoundWindBack.bmp");
    t.Bmp(s, f, "mainbutton0.bmp", Variant::NoLetter, "Load Resouce Error::mainbutton0.bmp");
    t.Png(s, f, "mainbutton0.png", Variant::Normal);
    t.PngFamily("mainbutton%d.png", 1, 3, Variant::Sized, true);
    // Numbers 4 to 15 are BMP rows, 1 to 3 are PNG rows, and number 0 has one of each. The
    // extension is part of the name, so a lookup tells the two apart.
    t.BmpFamily("mainbutton%d.bmp", 4, 15, "Load Resouce Error::%s");
    t.Bmp(s, f, "discardtileshadow.bmp", Variant::Sized, "Load Resouce Error::discardtileshadow.bmp", true);
    t.BmpFamily("PlayerState%d.bmp", 0, 3, "Load Resouce Error::%s");
    t.Bmp(s, f, "SkinCtrl.bmp", Variant::Normal, "Load Resouce SkinCtrl.bmp");
    t.Bmp(s, f, "SkinstyleBack.bmp", Variant::Normal, "Load Resouce SkinstyleBack.bmp");
    t.BmpFamily("StyleBack%d.bmp", 0, 3, "Load Resouce Error::%s");
    t.BmpFamily("StyleTile%d.bmp", 0, 3, "Load Resouce Error::%s");
    t.Bmp(s, f, "Flower.bmp", Variant::Normal, "Load Resouce Error::Flower.bmp");
    // The seat panel: seat winds, the counters' digits and labels; the hand tiles' hint marks.
    // This table's own pictures: a theme without them gets the table's drawn ones.
    const size_t firstOwn = t.rows.size();
    // Rows from firstOwn up to the loop below become optional: four seat winds and three single
    // pictures, seven in all.
    t.BmpFamily("SeatWind%d.bmp", 0, 3, "Load Resouce Error::%s");
    for (const char* name : {"SeatDigits.bmp", "SeatLabels.bmp", "HintMark.bmp"})
        t.Bmp(s, f, name, Variant::Normal, std::string("Load Resouce Error::") + name);
    // Bmp made these rows required, so that flag has to be cleared as well. The loop runs to the
    // current end of the list; a picture added before it becomes optional, one added after it
    // stays required.
    for (size_t i = firstOwn; i < t.rows.size(); ++i) {
        t.rows[i].optional = true;
        t.rows[i].required = false;
    }
    // The failure text is followed by the released flag and then the variant, the reverse of the
    // order in Bmp and Png.
    t.BmpFamily("showgroup%d.bmp", 0, 1, "Load Resouce Error::%s", true, Variant::Sized);
    t.Bmp(s, f, "ExitTrusttip.bmp", Variant::Normal, "Load Resource Error::%s\\ExitTrusttip.bmp");
    t.Bmp(s, f, "leaveTip.bmp", Variant::Normal, "Load Resource Error::%s\\leaveTip.bmp");
    t.Bmp(s, f, "normaltip.bmp", Variant::Normal, "Load Resource Error::%s\\normaltip.bmp");
    // A range of one: it adds timer3.bmp alone and still gets the file name filled into the
    // failure text.
    t.BmpFamily("timer%d.bmp", 3, 3, "Load Resouce Error::%s", true, Variant::Sized);
    t.Bmp(s, f, "calltip.bmp", Variant::Normal, "Load Resouce Error::calltip.bmp", true);
    AddWindows(t);
}

std::vector<ThemeImageFile> BuildTable()
{
    CTableBuilder t;
    // Nine panes, 0 to 8, come first in the list, and all share one failure text.
    for (int i = 0; i <= 8; ++i)
        t.Bmp(Step::GamePanes, Folder::Theme, Format("GamePane%d.bmp", i), Variant::Normal,
              "Load Resouce Error::GamePane.bmp");
    AddTiles(t);
    AddTheme(t);
    return t.rows;
}

}  // namespace

const std::vector<ThemeImageFile>& ThemeImageFiles()
{
    // Built once, at the first call; the language makes this initialisation safe when two threads
    // arrive together. The table is const and never changes afterwards, so references and pointers
    // to its rows stay valid while the program runs.
    static const std::vector<ThemeImageFile> table = BuildTable();
    return table;
}

const ThemeImageFile* FindThemeImageFile(const std::string& file)
{
    // Compares the whole name exactly, including case: "minihelp.BMP" is found, "minihelp.bmp" is
    // not. The name carries no folder or size letter. If a name occurred twice, the first row
    // would win.
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (row.file == file)
            return &row;
    }
    // An unknown name gives null, so callers must test the result. A found row belongs to the
    // table and must not be deleted.
    return nullptr;
}

std::string ThemeImagePath(const std::string& folder, char letter, const std::string& file)
{
    // Letter 0 means a file without a size letter. Otherwise the letter goes directly before the
    // name: folder "Share", letter 'C' and "tileface3.png" give "Share\Ctileface3.png".
    if (letter == 0)
        return folder + "\\" + file;
    return folder + "\\" + letter + file;
}
