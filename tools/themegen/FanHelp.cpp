/*
 * Builds an HTML page that explains the fans, plus one PNG of an example hand for each. Names and
 * values come from a CFanJudge, while descriptions and hands come from a table here; the two are
 * matched by index alone, the table position being the fan id. WriteFanHelp prepares the judge,
 * then for each id it can name appends an Entry to the page and saves the picture made by
 * DrawHand. The number in fan_NNN ties together the anchor, the image tag and the file name, so
 * Entry and WriteFanHelp must format it alike. The page itself is written last.
 */
#include "tools/themegen/FanHelp.h"

#include "rules/FanJudge.h"
#include "tools/themegen/Picture.h"
#include "tools/themegen/TileArt.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

struct HelpTile {
    int suit;  // 0 characters, 1 bamboo, 2 dots, 3 winds, 4 dragons, 5 flowers, 6 seasons
    // Counts from 0, so the highest rank of a numbered suit is 8.
    int rank;
};

struct FanExample {
    const char* description;
    std::vector<HelpTile> tiles;
};

// The first rank may be at most 6 in a numbered suit: Run(2, 6) gives ranks 6, 7 and 8.
std::vector<HelpTile> Run(int suit, int first)
{
    return {{suit, first}, {suit, first + 1}, {suit, first + 2}};
}

std::vector<HelpTile> Same(int suit, int rank, int count)
{
    return std::vector<HelpTile>(size_t(count), HelpTile{suit, rank});
}

std::vector<HelpTile> Join(std::initializer_list<std::vector<HelpTile>> parts)
{
    std::vector<HelpTile> tiles;
    for (const std::vector<HelpTile>& part : parts)
        tiles.insert(tiles.end(), part.begin(), part.end());
    return tiles;
}

// Ids 0-13 of the judge's fan names, in order.
std::vector<FanExample> Examples()
{
    // An entry inserted in the middle would shift each later text and hand to the wrong fan. Hands
    // have 14 tiles, except the eight flowers of id 2 and id 11, where four of a kind makes 4 + 3
    // + 3 + 3 + 2 = 15.
    return {
        {"庄家起手的十四张牌即已成和。", Join({Run(0, 0), Run(1, 3), Run(2, 6), Same(3, 0, 3), Same(4, 0, 2)})},
        {"闲家摸到第一张牌即成和。", Join({Run(0, 1), Same(2, 4, 3), Run(1, 5), Same(3, 3, 3), Same(4, 1, 2)})},
        {"集齐四张花牌与四张季牌，共八张花。",
         Join({Same(5, 0, 1), Same(5, 1, 1), Same(5, 2, 1), Same(5, 3, 1), Same(6, 0, 1), Same(6, 1, 1),
               Same(6, 2, 1), Same(6, 3, 1)})},
        {"和牌全部由风牌和箭牌组成。", Join({Same(3, 0, 3), Same(3, 1, 3), Same(3, 2, 3), Same(4, 0, 3), Same(4, 2, 2)})},
        {"风牌、箭牌不论顺序，任意三张不同的可作一组顺子。",
         Join({{{3, 0}, {3, 1}, {3, 2}}, {{3, 3}, {4, 0}, {4, 1}}, Run(0, 0), Same(2, 4, 3), Same(1, 8, 2)})},
        {"同一花色的序数牌组成的碰碰和。",
         Join({Same(0, 0, 3), Same(0, 2, 3), Same(0, 4, 3), Same(0, 6, 3), Same(0, 8, 2)})},
        {"和牌全部由同一花色的序数牌组成。", Join({Run(1, 0), Run(1, 2), Run(1, 4), Run(1, 6), Same(1, 4, 2)})},
        {"一种花色的序数牌加上字牌组成的碰碰和。",
         Join({Same(2, 1, 3), Same(2, 5, 3), Same(3, 0, 3), Same(4, 0, 3), Same(2, 8, 2)})},
        {"混一色，且吃碰杠后手中只剩一张牌单吊和牌。",
         Join({Run(0, 0), Run(0, 3), Same(3, 0, 3), Same(4, 1, 3), Same(0, 8, 2)})},
        {"碰碰和，且手中只剩一张牌单吊和牌。",
         Join({Same(0, 1, 3), Same(1, 4, 3), Same(2, 7, 3), Same(3, 2, 3), Same(4, 2, 2)})},
        {"吃、碰、杠之后手中只剩一张牌，单吊和牌。",
         Join({Run(0, 0), Run(1, 3), Run(2, 6), Same(3, 3, 3), Same(2, 4, 2)})},
        {"开杠后补摸的牌正好和牌。", Join({Same(0, 3, 4), Run(1, 0), Run(2, 3), Run(2, 6), Same(3, 0, 2)})},
        {"和牌由四组刻子（或杠）加一对将组成。",
         Join({Same(0, 0, 3), Same(1, 8, 3), Same(2, 4, 3), Same(4, 0, 3), Same(3, 3, 2)})},
        {"一种花色的序数牌加上字牌组成和牌。", Join({Run(1, 0), Run(1, 3), Run(1, 6), Same(3, 1, 3), Same(4, 2, 2)})},
    };
}

constexpr int kTileWidth = 30;
constexpr int kTileHeight = 40;

CPicture DrawHand(const std::vector<HelpTile>& tiles)
{
    const TilePalette palette = TileSetPalette(0);
    // One pixel separates the tiles and borders the row: 14 tiles give 14 * 31 + 1 = 435 by 42
    // pixels.
    CPicture picture(int(tiles.size()) * (kTileWidth + 1) + 1, kTileHeight + 2, Hex(0xFFFFFF));
    int x = 1;
    for (const HelpTile& tile : tiles) {
        picture.RoundRect(x, 1, x + kTileWidth, 1 + kTileHeight, 4, palette.ivoryDark);
        // The smaller ivory face leaves a darker rim, one pixel wide at the top and sides and two
        // at the bottom, which makes the tile look raised.
        picture.RoundRect(x + 1, 2, x + kTileWidth - 1, kTileHeight - 1, 3, palette.ivory);
        DrawFace(picture, x + 2, 4, kTileWidth - 4, kTileHeight - 8, tile.suit, tile.rank, palette);
        x += kTileWidth + 1;
    }
    return picture;
}

std::string Entry(int id, const std::string& name, const std::string& value, const FanExample& example)
{
    char anchor[16];
    std::snprintf(anchor, sizeof(anchor), "fan_%03d", id);
    // An empty value from the judge marks a combined fan, which gets a sentence instead of a
    // number.
    const std::string points = value.empty() ? "组合番种，按所含番种计分" : value + " 番";
    return std::string("<div id=\"") + anchor + "\"><a name=\"" + anchor + "\"></a><h3>" + name +
           "</h3><p><b>番数：</b>" + points + "</p><p>" + example.description + "</p><p><img src=\"" + anchor +
           ".png\" alt=\"" + name + "\"></p></div><hr>\r\n";
}

} // namespace

// Returns false if the folder cannot be made or a picture fails to save, but in the latter case
// the page is still written.
bool WriteFanHelp(const std::string& folder)
{
    if (!MakeFolders(folder))
        return false;
    CFanJudge judge(0);
    judge.Init();
    judge.SetGameMode(0, 0);  // sets the rules' values
    const std::vector<FanExample> examples = Examples();
    std::string page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                       "<title>番种说明</title></head><body style=\"margin:6px\">\r\n<h2>番种说明</h2>\r\n"
                       "<p>和牌时按下列番种计番，几种番种可以同时计算。</p><hr>\r\n";
    bool ok = true;
    for (int id = 0; id < int(examples.size()); ++id) {
        CString name, value;
        // A fan the judge cannot name is left out without counting as a failure, and later ids
        // keep their numbers.
        if (!judge.GetFanName(id, name, value))
            continue;
        page += Entry(id, LPCSTR(name), LPCSTR(value), examples[size_t(id)]);
        char file[32];
        std::snprintf(file, sizeof(file), "/fan_%03d.png", id);
        // SavePng stands left of the && so that later pictures are still saved after one fails.
        ok = DrawHand(examples[size_t(id)].tiles).SavePng(folder + file) && ok;
    }
    page += "</body></html>\r\n";
    // Binary mode keeps the \r\n endings as written; text mode on Windows would double the \r.
    std::ofstream out(folder + "/index.html", std::ios::binary);
    out << page;
    return ok && bool(out);
}
