#pragma once
// Every picture file the table's theme reads, as data: which loading step reads it, from which
// folder, as a GDI bitmap or an alpha image, with which size letter, and the log line of a failure.
// Numbered families are listed one file a row. The generator of the default theme draws exactly
// these files, and the tests load every row.

#include <string>
#include <vector>

enum class ThemeImageStep { GamePanes, Share, Cartoons, TileSet, Theme };
enum class ThemeFolderKind { Theme, Share, Tiles, Cartoons };
enum class ThemeImageType { Bmp, Png };
// Letter: "L" always; "C" in the large size class and "L" otherwise; no letter at all.
enum class ThemeVariant { Normal, Sized, NoLetter };

struct ThemeImageFile {
    ThemeImageStep step;
    ThemeFolderKind folder;
    std::string file;  // the slot's name as well
    ThemeImageType type;
    ThemeVariant variant;
    std::string failure;         // the log line when a required file is missing; empty for a PNG
    bool releasedOnClassChange;  // dropped and read again when the size class changes
    bool required;               // a missing file fails the step (every BMP; the tile faces)
    // This table's own addition to a theme's files: a missing one is neither an error nor told to
    // the user; the table draws its own picture in its place.
    bool optional = false;
};

// All rows, in loading order within each step.
const std::vector<ThemeImageFile>& ThemeImageFiles();
// The row of a slot name, or null.
const ThemeImageFile* FindThemeImageFile(const std::string& file);

// The six tile views whose body and face are another view's images: {view, source view}.
struct ThemeTileAlias {
    int view;
    int source;
};
extern const ThemeTileAlias kThemeBodyAliases[6];
extern const ThemeTileAlias kThemeFaceAliases[3];
// Views with a body file of their own, and views with a face sheet of their own.
extern const int kThemeBodyFiles[14];
extern const int kThemeFaceFiles[6];

// "%s\%c%s" with the letter, or "%s\%s" without one.
std::string ThemeImagePath(const std::string& folder, char letter, const std::string& file);
