#pragma once
// Draws a small HTML-like markup, styled by a CSS-like style sheet, into a device context. Two
// passes over the same code: Measure lays the text out and records lines, tables and sizes; Draw
// lays it out again from those records and paints. UI thread only; nothing here is locked.

#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/gdi/text.h"
#include "host/user/winuser.h"
#include "uikit/effects/EffectPainter.h"
#include "uikit/richtext/HtmlMath.h"
#include "uikit/richtext/HtmlStyle.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct CTableSource;

class CHtmlTextRenderer {
public:
    // A table cell as written: its attribute text and its content.
    struct TableCellSource {
        std::string attributes;
        std::string content;
    };

    CHtmlTextRenderer();
    virtual ~CHtmlTextRenderer();
    CHtmlTextRenderer(const CHtmlTextRenderer&) = delete;
    CHtmlTextRenderer& operator=(const CHtmlTextRenderer&) = delete;

    // ---- Measuring and drawing --------------------------------------------------------------
    void Measure(HDC dc, LPCSTR markup, SIZE* out);
    void Draw(HDC dc, const RECT* rect);
    void DrawAt(HDC dc, LPCSTR markup, POINT at);
    BOOL TrackMouse(POINT point);
    void Click(POINT point);
    // Whether an animated picture moved to a new frame since the last tick: the markup has no
    // animated pictures, so nothing ever changes.
    BOOL AnimationTick() { return FALSE; }

    // ---- Settings ---------------------------------------------------------------------------
    void SetHoverNotify(HWND wnd, UINT message, LPARAM param);
    void SetMessageNotify(HWND wnd, UINT message, LPARAM param);
    void SetImageList(HBITMAP bitmap, int width, int height, int count, COLORREF mask);
    void SetImageListFromResource(UINT bitmapId, int width, int height, int count, COLORREF mask);
    void SetConvertLineBreaks(BOOL convert) { m_convertLineBreaks = convert; }
    CEffectPainter& GetEffectPainter() { return m_painter; }
    BOOL SetResourceModule(LPCSTR path, DWORD flags);
    void SetResourceModuleHandle(HINSTANCE module);
    void SetHandCursor(HCURSOR cursor);
    HCURSOR GetHandCursor() const { return m_handCursor; }
    void SetEnabled(BOOL enabled) { m_enabled = enabled; }
    void SetDisabledColor(COLORREF color) { m_disabledColor = color; }
    void SetImageShadow(int dx, int dy, int darkness, BOOL blur, int blurW, int blurH);
    void SetTabWidth(int width) { m_tabWidth = width > 0 ? width : 32; }
    void SetMaxWidth(int width) { m_maxWidth = width > 0 ? width : 0; }
    std::string GetResourceStringLine(UINT id, int line);
    static BOOL GetStatusFont(LOGFONT* out);

    // Opens an "href" link; the default runs the desktop's opener for http, https and mailto.
    using LinkOpener = std::function<bool(const std::string& address)>;
    void SetLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }
    static bool OpenWithDesktop(const std::string& address);

    // ---- Style sheet, colours and lengths ---------------------------------------------------
    void SetStyleSheet(LPCSTR text);
    const std::string& GetStyleSheet() const { return m_styleSheetText; }
    void SetStyle(const std::string& selector, const std::string& declarations);
    BOOL GetStyle(const std::string& selector, std::string* out) const;
    void RemoveStyle(const std::string& selector);
    BOOL SetStyleSheetFromResource(UINT id, LPCSTR modulePath);
    static const char* DefaultStyleSheet();
    // Applies the declarations of a selector to the style; unknown selectors change nothing.
    void ApplyStyle(const std::string& selector, HtmlStyle& style);
    void ParseDeclarations(const std::string& text, HtmlStyle& style);
    COLORREF ParseColor(const std::string& value, COLORREF fallback) const;
    int ParseLength(const std::string& value, int current, bool fontSize);
    void ApplyFontAttributes(const std::string& attributes, HtmlStyle& style);
    size_t ColorNameCount() const { return m_colors.size(); }

    // ---- What the last passes recorded (for the owner and for tests) ------------------------
    const std::vector<HtmlLine>& Lines() const { return m_lines; }
    const std::vector<HtmlLinkArea>& LinkAreas() const { return m_links; }
    const std::vector<HtmlTable>& Tables() const { return m_tables; }
    int HoverLink() const { return m_hoverLink; }
    // Rectangles of the table cells painted by the last Draw, in painting order.
    const std::vector<RECT>& CellRects() const { return m_cellRects; }

private:
    struct TagEntry {
        int id = 0;
        std::string kindName;
    };
    // The area being laid out: margins, the wrapping width recorded while measuring, the pen.
    struct Area {
        int left = 0;
        int right = 0;
        int wrapRight = 0;
        int top = 0;
        int y = 0;
        int x = 0;       // logical position, the same in both passes
        int shift = 0;   // drawing only: where the line starts relative to the left margin
        int width = 0;   // widest line so far
        bool hasContent = false;
        int spacesDone = 0;  // drawing: spaces of the line already written, for justification
    };

    void FillTables();
    void FillColorNames();
    SIZE LayoutDocument(const RECT& rect);
    SIZE LayoutContent(const std::string& text, int left, int top, int right, int wrapRight);
    SIZE LayoutChunk(const std::string& chunk, int left, int top, int right, int wrapRight);
    void ProcessTag(const std::string& tag);
    void OpenTag(const TagEntry& entry, const std::string& name, const std::string& attributes);
    void CloseTag();
    void CreateStyleFont();
    void ReleaseFont();
    void ApplyProperty(const std::string& name, const std::string& value, HtmlStyle& style);
    static int ParseWeight(const std::string& value);
    static int ParseBorderStyle(const std::string& value, int current);
    static void ApplyDecoration(const std::string& value, HtmlStyle& style);
    static void ApplyFlagLetters(const std::string& letters, HtmlStyle& style);

    // Lines, text and inline elements.
    void StartLine();
    void EndLine(int breaks, int justify);
    void NoteContent();
    int PlaceTop(int height, bool image) const;
    void RecordHeight(int height, bool image);
    void LayoutRun(const std::string& run);
    struct FitWindow {
        size_t end;  // where the stretch measured ends
        bool whole;  // the whole rest of the run fits
    };
    FitWindow MeasureWindow(const std::string& run, size_t pos, int room) const;
    int LastFitting(const std::string& run, size_t pos, const std::vector<size_t>& ends, int room) const;
    bool CutPiece(const std::string& run, size_t& pos, std::string* piece);
    void PutPiece(const std::string& piece);
    SIZE TextSize(const std::string& text) const;
    // Width of text[from, to).
    int TextWidth(const std::string& text, size_t from, size_t to) const;
    void DoBreak(const std::string& attributes);
    void DoTab(const std::string& attributes);
    void DoRule(const std::string& attributes);
    void DoString(const std::string& attributes);
    void DoImage(int id, const std::string& attributes);
    void AddLinkArea(const RECT& area);
    ImageAttributes ReadImageAttributes(const std::string& attributes);
    void PlaceBox(int w, int h, const std::function<void(int x, int y)>& paint);
    HINSTANCE ProgramModule() const;

    // Tables.
    struct PlacedCell {
        const TableCellSource* source;
        int row, column, colspan, rowspan;
    };
    SIZE LayoutTable(const std::string& text, int left, int top, int right);
    std::vector<PlacedCell> PlaceCells(const CTableSource& source, int* rows, int* columns);
    HtmlStyle CellStyle(const HtmlStyle& table, const PlacedCell& cell);
    HtmlTable MeasureTable(const HtmlStyle& table, const std::vector<PlacedCell>& placed, int rows, int columns);
    SIZE DrawTable(const HtmlTable& record, const HtmlStyle& table, const std::vector<PlacedCell>& placed, int left,
                   int top, int right);
    void DrawCell(const HtmlCell& entry, const HtmlStyle& style, const std::string& content, const RECT& cell);
    void ReadTableAttributes(const std::string& attributes, HtmlStyle& style, bool cell, int areaWidth,
                             int* colspan, int* rowspan);
    SIZE LayoutCell(const std::string& content, const HtmlStyle& cellStyle, const RECT& area, int wrapWidth);
    void PaintTableBackground(const HtmlStyle& style, const RECT& rect);

    std::vector<HtmlTable> m_tables;
    size_t m_tableIndex = 0;
    HtmlLine m_line;
    int m_lineIndex = 0;
    Area m_area;
    int m_linkCount = -1;
    HtmlStyle m_style;
    CEffectPainter m_painter;
    HIMAGELIST m_imageList = nullptr;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    HINSTANCE m_resModule = nullptr;
    BOOL m_ownsResModule = FALSE;
    HCURSOR m_handCursor = nullptr;
    HCURSOR m_defaultHand = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    int m_oldBkMode = 0;
    COLORREF m_oldTextColor = 0;
    COLORREF m_oldBkColor = 0;
    BOOL m_enabled = TRUE;
    COLORREF m_disabledColor = 0;
    HDC m_dc = nullptr;
    std::string m_text;
    int m_measuring = 0;
    int m_tabWidth = 32;
    int m_maxWidth = 0;
    int m_measuredWrap = 0;
    int m_hoverLink = -2;
    BOOL m_convertLineBreaks = TRUE;
    int m_shadowDx = 4;
    int m_shadowDy = 4;
    int m_shadowDarkness = 50;
    BOOL m_shadowBlur = TRUE;
    int m_shadowBlurW = 7;
    int m_shadowBlurH = 7;
    COLORREF m_shadowColor = RGB(127, 127, 127);
    TEXTMETRIC m_tm{};
    LOGFONT m_logFont{};
    HWND m_hoverWnd = nullptr;
    UINT m_hoverMsg = 0;
    LPARAM m_hoverParam = 0;
    HWND m_msgWnd = nullptr;
    UINT m_msgMsg = 0;
    LPARAM m_msgParam = 0;
    std::string m_styleSheetText;
    std::vector<HtmlLine> m_lines;
    std::vector<HtmlLinkArea> m_links;
    std::vector<HtmlStyle> m_styleStack;
    std::vector<RECT> m_cellRects;
    std::map<std::string, COLORREF> m_colors;
    std::map<std::string, std::string> m_styles;
    std::map<std::string, std::string> m_entities;
    std::map<std::string, TagEntry> m_tags;
    LinkOpener m_opener;
    int m_depth = 0;
};
