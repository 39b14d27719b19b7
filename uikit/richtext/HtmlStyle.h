#pragma once
// Records of the rich-text renderer: the style of the text being processed, the laid-out lines,
// the link areas, the tables and the attributes of the image tags.

#include "host/gdi/wingdi.h"

#include <string>
#include <vector>

struct HtmlStyle {
    std::string kindName;
    int fontSize = 16;
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int overline = 0;
    std::string fontFamily = "Verdana";
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF borderLight = RGB(0, 0, 0);
    COLORREF borderDark = RGB(0, 0, 0);
    COLORREF bkMidColor = RGB(255, 255, 255);
    COLORREF bkEndColor = RGB(255, 255, 255);
    int bkMode = 1;
    int bkEffect = -1;
    std::string bkImage;
    int hAlign = 0;
    int vAlign = 3;
    int borderStyle = 0;
    int borderWidth = 0;
    int width = 0;
    int height = 0;
    int ruleSize = 2;
    int reserved = 0;
    int textTransform = 0;
    int margin = 2;
    int padding = 0;
    int linkKind = 0;
    std::string linkText;
    int linkNumber = -1;  // which "a" tag of the document the text belongs to
};

// One laid-out line, recorded while measuring and read back while drawing.
struct HtmlLine {
    int width = 0;
    int height = 0;
    int descent = 0;
    int percentWidth = 0;
    int align = 0;
    int spaces = 0;
    int justify = 0;
};

// One painted piece of a link.
struct HtmlLinkArea {
    RECT area{};
    int kind = 0;
    int number = 0;
    std::string text;
};

// One place of a table's grid.
struct HtmlCell {
    int colspan = 1;  // -1 for a place covered by another cell's span
    int rowspan = 1;
    int contentWidth = 0;
    int contentHeight = 0;
    int neededWidth = 0;
    int neededHeight = 0;
    int fixed = 0;
    int wrapWidth = 0;  // the area width the content was measured in
};

struct HtmlTable {
    std::vector<std::vector<HtmlCell>> grid;
    std::vector<int> columnWidths;
    std::vector<int> columnFixed;
    std::vector<int> rowHeights;
    SIZE size{};
};

struct ImageAttributes {
    int index = 0;
    int idres = 0;
    int iddll = 0;
    unsigned long long handle = 0;
    int cx = 0;
    int cy = 0;
    int width = 100;
    int height = 100;
    int speed = 0;
    DWORD style = 0;
    DWORD hotStyle = 0;
    int useMask = 0;
    int widthPercent = 1;
    int heightPercent = 1;
    COLORREF mask = RGB(255, 0, 255);
    std::string file;
    std::string srcDll;
};
