// themegen: draws the table's default theme into a share folder.
//
//   themegen SHARE-FOLDER [--no-voice] [--preview FOLDER] [--fan-help FOLDER]
//
// SHARE-FOLDER gets TORVA.ini (the theme names), default.thm (the layout with every key the
// table reads) and default0.thm .. default3.thm (timings and fonts), the four theme folders
// default0 .. default3 (one table colour each), the tile sets tile0 .. tile3 (one for each tile
// style the skin chooser offers), Share, ACartoon and the voice pack under sound. Every picture
// file is one row of the theme's image table, drawn in each letter it can be read with. --preview writes PNG sheets of the tiles for looking at;
// --fan-help writes the fan help pages.

#include "client/theme/Theme.h"
#include "client/theme/ThemeImageTable.h"
#include "client/theme/ThemeLayoutKeys.h"
#include "tools/ToolUsage.h"
#include "tools/themegen/FanHelp.h"
#include "tools/themegen/ThemeArt.h"
#include "tools/themegen/TileArt.h"
#include "tools/themegen/VoicePack.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Either drawing thread and main itself may set this, hence the atomic. It is never cleared, and a
// failure does not stop the run: the remaining files are still written, and only the exit code at
// the end of main tells of it.
std::atomic<bool> g_failed{false};

// A picture with no width is refused before any write is tried and is reported just as a failed
// write is, so a row that yields nothing to draw still makes the run fail.
void Save(const CPicture& picture, const std::string& path, bool bitmap)
{
    const bool ok = picture.Width() > 0 && (bitmap ? picture.SaveBmp(path) : picture.SavePng(path));
    if (!ok) {
        std::fprintf(stderr, "themegen: cannot write %s\n", path.c_str());
        g_failed = true;
    }
}

// Only Theme looks at variant and only Tiles looks at tileStyle, so callers pass 0 for the one
// that does not apply: Theme with variant 2 gives share/default2, Tiles with style 1 gives
// share/tile1. main uses this both to make the folders and to fill the tasks, which keeps the two
// in step.
std::string FolderPath(const std::string& share, ThemeFolderKind kind, int variant, int tileStyle)
{
    switch (kind) {
    case ThemeFolderKind::Theme:
        return share + "/default" + std::to_string(variant);
    case ThemeFolderKind::Share:
        return share + "/Share";
    case ThemeFolderKind::Tiles:
        return share + "/tile" + std::to_string(tileStyle);
    case ThemeFolderKind::Cartoons:
        return share + "/ACartoon";
    }
    return share;
}

// The number in a body or face name is the view handed to the drawing call, so tilebody7.bmp draws
// view 7. sscanf counts only the converted number; tilebodyDisAble.png therefore passes the first
// test by, as %d cannot read a D, and is caught further down by its full name.
CPicture DrawTileFile(const std::string& file, bool large, int style)
{
    const TilePalette palette = TileSetPalette(style);
    int n = 0;
    if (std::sscanf(file.c_str(), "tilebody%d.bmp", &n) == 1)
        return DrawTileBody(n, large, palette);
    if (std::sscanf(file.c_str(), "tileface%d.png", &n) == 1)
        return DrawFaceSheet(n, large, palette);
    if (file == "ResultTileBody.bmp")
        return DrawResultTileBody(palette);
    if (file == "ResultTileFace.png")
        return DrawResultFaceSheet(palette);
    if (file == "tilebodyDisAble.png")
        return DrawDisabledBody(large);
    // Both spellings draw the same mark; the last character tells them apart, p for .bmp and g for
    // .png, and so sets the second argument.
    if (file == "gaintilemarkm.png" || file == "gaintilemarkm.bmp")
        return DrawGainMark(true, file.back() == 'p');
    if (file == "gaintilemarkl.png" || file == "gaintilemarkl.bmp")
        return DrawGainMark(false, file.back() == 'p');
    return CPicture();
}

// rfind with position 0 can only match at the start of the name, which makes it a prefix test. The
// answer decides in DrawRow whether the tile style or the theme variant gives the colours.
bool IsTileFile(const std::string& file)
{
    return file.rfind("tilebody", 0) == 0 || file.rfind("tileface", 0) == 0 || file.rfind("ResultTile", 0) == 0 ||
           file.rfind("gaintilemark", 0) == 0;
}

// One row of the table in every letter it is read with, into one folder.
void DrawRow(const ThemeImageFile& row, const std::string& folder, int variant, int tileStyle)
{
    // The 0 stands for "no letter" and still gives one pass of the loop, at the small size,
    // because only C counts as large. A Sized row is drawn twice, once as L and once as C; other
    // lettered rows get L alone.
    const std::vector<char> letters = row.variant == ThemeVariant::NoLetter ? std::vector<char>{0}
                                      : row.variant == ThemeVariant::Sized   ? std::vector<char>{'L', 'C'}
                                                                             : std::vector<char>{'L'};
    for (char letter : letters) {
        const bool large = letter == 'C';
        CPicture picture = IsTileFile(row.file) ? DrawTileFile(row.file, large, tileStyle)
                                                : DrawThemeFile(row.file, large, ThemeVariantColours(variant));
        // A bitmap's pixels are shown or left out by the key colour alone: an edge pixel is the
        // shape's own colour or the key, never a blend of the two (the table would draw it).
        const bool bitmap = row.type == ThemeImageType::Bmp;
        if (bitmap)
            picture.KeyTransparent();
        // The 0 has to be tested for here, since std::string(1, 0) would put a NUL character in
        // front of the name. With a letter, a Sized row tilebody7.bmp becomes Ltilebody7.bmp and
        // Ctilebody7.bmp.
        const std::string name = letter == 0 ? row.file : std::string(1, letter) + row.file;
        Save(picture, folder + "/" + name, bitmap);
    }
}

// The layout file's values; keys not named here are written as zeros.
const std::map<std::string, std::string>& LayoutValues()
{
    // Built once, on the first call. Entries are found by "section/key" from LayoutValue, so one
    // whose name ThemeLayoutKeys does not list never reaches the file.
    static const std::map<std::string, std::string> values = {
        {"lGamePane/rcGamePane0", "0,0,8,30"},      {"lGamePane/rcGamePane1", "0,0,8,8"},
        {"lGamePane/rcGamePane2", "0,0,8,30"},      {"lGamePane/rcGamePane3", "0,0,8,8"},
        {"lGamePane/rcGamePane4", "0,0,8,64"},      {"lGamePane/rcGamePane5", "0,0,64,30"},
        {"lGamePane/rcGamePane6", "0,0,64,8"},      {"lGamePane/rcGamePane7", "0,0,8,64"},
        {"lMainWnd/rcCaption", "0,0,600,30"},       {"lMainWnd/rcMagicBar", "190,4,520,26"},
        {"lMainWnd/rcAvatar0", "0,0,48,64"},        {"lMainWnd/rcAvatar1", "0,0,48,64"},
        {"lMainWnd/rcAvatar2", "0,0,48,64"},        {"lMainWnd/rcAvatar3", "0,0,48,64"},
        {"lMainWnd/ptShow0", "60,0"},               {"lMainWnd/ptShow1", "60,20"},
        {"lMainWnd/ptShow2", "-160,0"},             {"lMainWnd/ptShow3", "60,-40"},
        {"lMainWnd/ptTail0", "0,70"},               {"lMainWnd/ptTail1", "-60,20"},
        {"lMainWnd/ptTail2", "0,70"},               {"lMainWnd/ptTail3", "-60,20"},
        {"lMainWnd/rcShowGroupIcon", "4,4,28,28"},  {"lMainWnd/ptShowGroupFirstTile0", "8,12"},
        {"lMainWnd/ptShowGroupFirstTile1", "8,12"}, {"lTimer/rcOrb", "0,0,130,130"},
        {"lTimer/rcNumber", "55,55,80,83"},         {"lTimer/rcSandglass", "50,20,80,50"},
        {"lTimer/rcArrow0", "5,60,15,70"},          {"lTimer/rcArrow1", "60,5,70,15"},
        {"lTimer/rcArrow2", "115,60,125,70"},       {"lTimer/rcArrow3", "60,115,70,125"},
        {"lCalltip/rcFirstTip", "10,30,110,80"},    {"lCalltip/ptFansInfo", "6,68"},
        {"lCalltip/ptLeftTileInfo", "52,68"},      {"lResultWnd/ptResultWnd", "252,100"},
        {"lResultWnd/rcAdvert", "17,36,503,97"},  {"lResultWnd/ptHandTile", "30,164"},
        {"lResultWnd/ptWinTile", "472,158"},         {"lResultWnd/rcWinMode", "30,102,490,150"},
        {"lThemeSoundWnd/ptWnd", "0,-300"},         {"lThemeSoundWnd/ptTip0", "60,-30"},
        {"lThemeSoundWnd/ptTip1", "60,70"},         {"lThemeSoundWnd/ptTip2", "-160,-30"},
        {"lThemeSoundWnd/ptTip3", "60,-60"},        {"lThemeSoundWnd/rcInnerWnd", "12,36,216,270"},
        {"lThemeSoundWnd/rcTipWnd", "12,270,228,294"}, {"lThemeSoundWnd/rcSelect", "4,3,20,19"},
        {"lThemeSoundWnd/rcScrollBar", "216,36,232,270"}, {"lScoreWnd/rcWnd", "247,160,777,460"},
        {"lScoreWnd/ptList", "20,60"},              {"lScoreWnd/ptTile", "265,190"},
        {"lScoreWnd/rcScrollBar", "495,60,512,173"}, {"lScoreWnd/rcOkBtn", "230,272,300,298"},
        {"lScoreWnd/ptDefault", "115,190"},           {"lHelpWnd/ptWnd", "232,160"},
        {"lHelpWnd/rcHelp", "10,34,550,380"},       {"lHelpWnd/ptBtnClose", "532,6"},
        {"lHelpWnd/ptBtnView", "245,386"},          {"lCallSetupWnd/ptWnd", "300,200"},
        {"lExchange/rcWnd", "352,260,672,480"},     {"lExchange/ptBtn0", "40,180"},
        {"lExchange/ptBtn1", "125,180"},            {"lExchange/ptBtn2", "210,180"},
        {"lAvatar/rcWnd", "0,0,80,26"},           {"lAvatar/ptBtn0", "10,224"},
        {"lAvatar/ptBtn1", "65,224"},               {"lAvatar/ptBtn2", "120,224"},
    };
    return values;
}

// The table above wins; then come two families of keys whose places are computed from their
// number, and zeros are the last resort. Adding a table entry is thus enough to override a
// computed place.
std::string LayoutValue(const ThemeLayoutKey& key)
{
    const auto& values = LayoutValues();
    auto it = values.find(key.section + "/" + key.key);
    if (it != values.end())
        return it->second;
    if (key.key.rfind("ptBtn", 0) == 0 && key.section == "lThemeSoundWnd") {
        // The last character of the key is taken as the button's number. Four buttons go in the
        // upper row, 52 apart, and later ones in the lower: ptBtn5 gives 12 + 1 * 52 = 64 and the
        // lower row, so "64,302".
        const int i = key.key.back() - '0';
        return std::to_string(12 + (i % 4) * 52) + "," + std::to_string(i < 4 ? 276 : 302);
    }
    if (key.key.rfind("ptShowGroup", 0) == 0 && key.key.find("First") == std::string::npos) {
        // The digits start after the 11 characters of ptShowGroup. Three groups fill a row and
        // each further row lies 52 higher: ptShowGroup4 has column 1 and row 1, which gives
        // "-255,-112". Keys containing First are kept out because their number does not count
        // groups in this grid.
        const int i = std::atoi(key.key.c_str() + 11);
        return std::to_string(-380 + (i % 3) * 125) + "," + std::to_string(-60 - (i / 3) * 52);
    }
    // Four numbers make a rectangle; any other count is written as a point.
    return key.count == 4 ? "0,0,0,0" : "0,0";
}

// Lines are gathered by section before anything is written, so each section gets one heading even
// if its keys lie apart in the key list. The separate order list keeps the sections as they first
// appeared, where the map alone would sort them by name.
bool WriteLayoutFile(const std::string& path)
{
    CTheme theme;
    std::map<std::string, std::vector<std::string>> sections;
    std::vector<std::string> order;
    for (const ThemeLayoutKey& key : ThemeLayoutKeys(theme)) {
        if (sections.find(key.section) == sections.end())
            order.push_back(key.section);
        sections[key.section].push_back(key.key + "=" + LayoutValue(key));
    }
    // These lines are added after the loop and do not touch order, so they are written only if the
    // key list itself names lScoreWnd.
    sections["lScoreWnd"].insert(sections["lScoreWnd"].end(), {"nRowHeigt=20", "cnFirstColWidth=73", "nColWidth=80",
                                                                "cnMaxRow=5", "cnMaxCol=5"});
    // Binary mode keeps the explicit \r\n as it stands; text mode on Windows would turn it into
    // \r\r\n.
    std::ofstream file(path, std::ios::binary);
    file << "; Layout of the table's windows: rectangles are left,top,right,bottom and points x,y.\r\n";
    for (const std::string& section : order) {
        file << "[" << section << "]\r\n";
        for (const std::string& line : sections[section])
            file << line << "\r\n";
    }
    return bool(file);
}

// With the layout, the file is written in two passes: WriteLayoutFile creates and closes it, then
// the timings and fonts are added at its end. If the first pass fails, the second is not tried.
bool WriteSettingsFile(const std::string& path, bool withLayout)
{
    if (withLayout && !WriteLayoutFile(path))
        return false;
    // Append mode preserves the layout just written, while truncation drops what an earlier run
    // left in a file that has no layout.
    std::ofstream file(path, std::ios::binary | (withLayout ? std::ios::app : std::ios::trunc));
    file << "[CartoonConfig]\r\n"
            "UpIntervalTime=30\r\nUpLoopCount=2\r\nMoveIntervalTime=31\r\nMoveLoopCount=5\r\n"
            "DiscardIntervalTime=31\r\nDiscardLoopCount=10\r\nSortIntervalTime=62\r\nSortLoopCount=10\r\n"
            "DrawTileIntervalTime=31\r\nDrawTileLoopCount=10\r\nHunTileIntervalTime=62\r\nHunTileLoopCount=10\r\n"
            "ShowTileIntervalTime=62\r\nShowTileLoopCount=10\r\nDiceIntervalTime=31\r\nDiceLoopCount=60\r\n"
            "ShuffleIntervalTime=200\r\nShuffleLoopCount=4\r\nPushTileIntervalTime=50\r\nPushTileLoopCount=8\r\n"
            "CallIntervalTime=50\r\nCallLoopCount=20\r\nWinIntervalTime=50\r\nWinLoopCount=20\r\n"
            "AwardIntervalTime=100\r\nAwardLoopCount=20\r\nLightBallIntervalTime=50\r\nLightBallLoopCount=20\r\n"
            "[Font]\r\nFontName=宋体\r\nFontHeight=12\r\nFontHeight2=14\r\n";
    return bool(file);
}

// Every face on the body of a view, as the table draws them, in rows of nine, twice the size.
CPicture TileGallery(int view, bool large, const TilePalette& palette)
{
    const TileGeometry g = TileViewGeometry(view, large);
    const CPicture body = DrawTileBody(view, large, palette);
    // Views 16, 17 and 18 have bodies of their own but borrow the face sheets of views 4, 5 and 6.
    const int faceView = view == 16 ? 4 : view == 17 ? 5 : view == 18 ? 6 : view;
    const CPicture sheet = DrawFaceSheet(faceView, large, palette);
    // A sheet holds nine by five cells with one pixel between neighbours, so 8 and 4 separator
    // pixels come off before dividing. A sheet 188 wide gives cells of 20, and column 3 starts at
    // 21 * 3 = 63.
    const int cw = (sheet.Width() - 8) / 9, ch = (sheet.Height() - 4) / 5;
    const int gap = 4;
    CPicture gallery((g.width + gap) * 9 + gap, (g.height + gap) * 5 + gap, Hex(0x1E7A46));
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 9; ++col) {
            const int x = gap + col * (g.width + gap), y = gap + row * (g.height + gap);
            CPicture tile = body.Sub(0, 0, g.width, g.height);
            for (int yy = 0; yy < g.height; ++yy)
                for (int xx = 0; xx < g.width; ++xx)
                    if ((tile.At(xx, yy) & 0xFFFFFF) == 0xFF00FF)
                        tile.At(xx, yy) = 0;
            tile.Draw(sheet.Sub((cw + 1) * col, (ch + 1) * row, cw, ch), 2, g.faceOffset + (view == 16 || view == 18 ? 1 : 2));
            gallery.Draw(tile, x, y);
        }
    CPicture zoomed(gallery.Width() * 2, gallery.Height() * 2);
    // Each source pixel becomes a two by two block, since the integer division sends columns 0 and
    // 1 to 0, and 2 and 3 to 1. No blending takes place, so single pixels can be judged.
    for (int y = 0; y < zoomed.Height(); ++y)
        for (int x = 0; x < zoomed.Width(); ++x)
            zoomed.At(x, y) = gallery.At(x / 2, y / 2);
    return zoomed;
}

// Shows tile style 0 only. The first loop writes composed galleries such as gallery7C.png; the
// second writes the face sheets and bodies as they are drawn, with the key colour still in the
// bodies. Failures go through Save into g_failed.
void WritePreview(const std::string& folder)
{
    MakeFolders(folder);
    const TilePalette palette = TileSetPalette(0);
    for (bool large : {false, true})
        for (int view : {3, 7, 19, 4, 5, 6, 16, 17})
            Save(TileGallery(view, large, palette),
                 folder + "/gallery" + std::to_string(view) + (large ? "C" : "L") + ".png", false);
    for (bool large : {false, true}) {
        const char* size = large ? "C" : "L";
        for (int view : kThemeFaceFiles)
            Save(DrawFaceSheet(view, large, palette), folder + "/faces" + std::to_string(view) + size + ".png", false);
        for (int view : kThemeBodyFiles)
            Save(DrawTileBody(view, large, palette), folder + "/body" + std::to_string(view) + size + ".png", false);
    }
}

}  // namespace

// Arguments are settled first, then folders are made, pictures are drawn by two threads beside the
// voice thread, and the award animations and text files follow. The exit code is 2 for a bad
// argument found here, 1 if something could not be written and 0 otherwise.
int main(int argc, char** argv)
{
    const char* usage = "usage: themegen SHARE-FOLDER [--no-voice] [--preview FOLDER] [--fan-help FOLDER]";
    const int code = CheckToolCommandLine(argc, argv, "themegen", usage,
                                          {{"--no-voice", false}, {"--preview", true}, {"--fan-help", true}});
    // A code of zero or more ends the program with that code; a negative one means carry on.
    if (code >= 0)
        return code;
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    const std::string share = argv[1];
    bool voice = true;
    std::string preview;
    std::string help;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-voice") == 0) {
            voice = false;
        } else if (std::strcmp(argv[i], "--preview") == 0) {
            // The extra step consumes the folder name, which would otherwise come round as a
            // second share folder. If the option is repeated, the last folder counts.
            preview = argv[++i];
        } else if (std::strcmp(argv[i], "--fan-help") == 0) {
            help = argv[++i];
        } else {
            std::fprintf(stderr, "themegen: one share folder only, not also %s\n%s\n", argv[i], usage);
            return 2;
        }
    }
    // Every folder a drawing task can name is made before the workers start, as DrawRow makes none
    // itself.
    for (int variant = 0; variant < 4; ++variant)
        MakeFolders(FolderPath(share, ThemeFolderKind::Theme, variant, 0));
    for (ThemeFolderKind kind : {ThemeFolderKind::Share, ThemeFolderKind::Cartoons})
        MakeFolders(FolderPath(share, kind, 0, 0));
    for (int style = 0; style < kTileStyles; ++style)
        MakeFolders(FolderPath(share, ThemeFolderKind::Tiles, 0, style));

    // The voice pack speaks in the background while the pictures are drawn.
    std::thread speaker;
    // A plain bool is enough because the voice thread writes it and main reads it only after the
    // join. With --no-voice it simply stays true.
    bool voiceOk = true;
    // From here to the join main must not return: destroying a std::thread that is still joinable
    // terminates the program. The thread also holds share and voiceOk by reference.
    if (voice)
        speaker = std::thread([&] { voiceOk = WriteVoicePack(share, 1); });

    // Every (row, folder) pair is one drawing task; two workers share them (text goes through
    // one lock, everything else is the workers' own pictures).
    struct Task {
        // Points into the table that ThemeImageFiles() gives, so that table must outlive the
        // workers.
        const ThemeImageFile* row;
        std::string folder;
        int variant;
        int style;
    };
    std::vector<Task> tasks;
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (row.folder == ThemeFolderKind::Theme) {
            for (int variant = 0; variant < 4; ++variant)
                tasks.push_back({&row, FolderPath(share, row.folder, variant, 0), variant, 0});
        } else if (row.folder == ThemeFolderKind::Tiles) {
            for (int style = 0; style < kTileStyles; ++style)
                tasks.push_back({&row, FolderPath(share, row.folder, 0, style), 0, style});
        } else {
            tasks.push_back({&row, FolderPath(share, row.folder, 0, 0), 0, 0});
        }
    }
    // Each increment hands an index to exactly one thread, and tasks is no longer changed by then,
    // so the list needs no lock. With three tasks the threads share 0, 1 and 2, then draw 3 and 4
    // and stop.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < tasks.size(); i = next++)
            DrawRow(*tasks[i].row, tasks[i].folder, tasks[i].variant, tasks[i].style);
    };
    std::thread helper(worker);
    // main is the second worker; the join after it makes sure that every row is finished before
    // the run goes on.
    worker();
    helper.join();
    for (int variant = 0; variant < 4; ++variant) {
        const std::string folder = FolderPath(share, ThemeFolderKind::Theme, variant, 0);
        for (int award = 0; award < 3; ++award) {
            const std::string base = folder + "/Laward" + std::to_string(award);
            // If the first animation fails, the second of that pair is not tried. The frames do
            // not depend on variant, so the four folders get the same ones.
            if (!SaveGif(base + ".gif", DrawAwardFrames(award, false), 10) ||
                !SaveGif(base + "_a.gif", DrawAwardFrames(award, true), 10))
                g_failed = true;
        }
        if (!WriteSettingsFile(share + "/default" + std::to_string(variant) + ".thm", false))
            g_failed = true;
    }
    if (!WriteSettingsFile(share + "/default.thm", true))
        g_failed = true;
    std::ofstream ini(share + "/TORVA.ini", std::ios::binary);
    ini << "[theme]\r\ntheme0=default0\r\ntheme1=default1\r\ntheme2=default2\r\ntheme3=default3\r\n";
    if (!preview.empty())
        WritePreview(preview);
    if (!help.empty() && !WriteFanHelp(help)) {
        std::fprintf(stderr, "themegen: cannot write the fan help into %s\n", help.c_str());
        g_failed = true;
    }
    // Joining a thread that was never started would throw, which is the case with --no-voice.
    // voiceOk may be read only after this.
    if (speaker.joinable())
        speaker.join();
    if (!voiceOk)
        g_failed = true;
    // The test reads as (g_failed || !ini), so a TORVA.ini that could not be opened also gives 1.
    return g_failed || !ini ? 1 : 0;
}
