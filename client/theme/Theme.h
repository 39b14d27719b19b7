#pragma once
// The game table's theme: which theme is in use, the machine probe that decides whether animations
// run, the layout file with the positions of the table's windows, the animation timings and fonts,
// the pictures (CThemeImages), the placement of every seat and table element for the frame's size,
// and the drawing operations the table's painters use on those pictures.
//
// The application owns one CTheme. It gives it an IThemeHost (settings, the missing-picture notice
// and the lock the render thread draws under) before Init, calls Init with the frame's back buffer
// and the design size, Relayout on every client-size change and ChangeTheme from the skin chooser.
// Relayout and ChangeTheme load what they need aside and swap it in under the host's drawing lock;
// the windows that keep pictures or fonts of their own take them again afterwards (the frame's
// ApplyTheme).

#include "client/theme/ThemeImages.h"
#include "client/theme/ThemeRecords.h"
#include "host/gdi/wingdi.h"
#include "uikit/images/AnimImage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IThemeHost;

// True for the small size class ("L" pictures): anything below 1240 x 951 and below 1400 x 827.
bool IsSmallLayout(int width, int height);

class CTheme {
public:
    CTheme();
    virtual ~CTheme();
    CTheme(const CTheme&) = delete;
    CTheme& operator=(const CTheme&) = delete;

    void SetHost(IThemeHost* host) { m_pHost = host; }

    bool Init(HBITMAP backBuffer, int width, int height);
    bool Relayout(int width, int height);
    bool ChangeTheme(const char* name);
    const POINT* LayoutShowGroups(int count);

    // ---- Settings (ThemeSettings.cpp) ----
    bool ProbeSystem();
    static bool DecideAnimate(const SystemInfo& info);
    // Where no processor key exists: the first "cpu MHz" of a processor list like /proc/cpuinfo,
    // rounded, or a frequency file in kHz; 0 when the file cannot be read or says nothing.
    static DWORD ReadCpuInfoClock(const char* path);
    static DWORD ReadCpuFreqClock(const char* path);
    static void NameSystem(DWORD platform, DWORD major, DWORD minor, SystemInfo* info, bool* win9x);
    bool LoadLayout();
    void LoadCartoonConfig();
    // Creates the four fonts of the theme's file and swaps them in under the drawing lock.
    bool LoadFonts();
    void ReleaseFonts();
    // Whether the pictures in use are the large size class ("C").
    bool IsLargeClass() const { return m_pImages->Source().large; }
    void MeasureTiles();
    // The spacing column of one size class (small when small is set), 20 entries.
    static const int* TileSpacing(bool small);

    // ---- Placement (ThemePlacement.cpp) ----
    bool Layout(int width, int height);
    void OffsetSeatPoints(int seat, int dx, int dy);

    // ---- Drawing operations (ThemeDraw.cpp) ----
    void Blit(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY, DWORD rop);
    void DrawTransparent(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                         COLORREF key);
    void DrawImageFrame(HDC dc, CAnimImage* image, CAnimImage* alpha, int frame, int x, int y);
    void BlendWithTransparencyMask(HDC dc, int x, int y, int width, int height, HBITMAP image, int imageX,
                                   int imageY, HBITMAP mask, int maskX, int maskY);
    void BlendWithOpacityMask(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int imageX, int imageY,
                              int maskX, int maskY);
    void SetWindowRgnFromBitmap(HWND window, HBITMAP bitmap, int corner, COLORREF key);
    // The region SetWindowRgnFromBitmap gives the window; the caller owns it.
    HRGN RegionFromBitmap(HBITMAP bitmap, int corner, COLORREF key);

    // ---- Pictures ----
    CThemeImages& Images() { return *m_pImages; }
    const CThemeImages& Images() const { return *m_pImages; }
    HBITMAP Bmp(const std::string& file) const { return m_pImages->Bmp(file); }
    Gdiplus::Bitmap* Png(const std::string& file) const { return m_pImages->Png(file); }
    Gdiplus::Bitmap* GetCartoon(int index) { return m_pImages->GetCartoon(index); }
    void ReloadCartoon(int index) { m_pImages->ReloadCartoon(index); }
    bool LoadAwards();
    void ReleaseAwards();

    // ---- State, read directly by the table's painters ----
    SystemInfo m_sysInfo;
    bool m_bAnimate = false;
    bool m_bWin9x = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    HBITMAP m_pBackBuffer = nullptr;  // the frame's, not owned
    char m_szThemeName[32] = "default0";
    // The render thread and the window thread both draw through the two scratch DCs.
    std::recursive_mutex m_scratchLock;  // guards m_hMemDC and m_hWorkDC while in use
    HDC m_hMemDC = nullptr;      // holds a picture only for the time of one drawing call
    HDC m_hWorkDC = nullptr;     // holds the work bitmap
    HBITMAP m_hWorkBitmap = nullptr;  // 800 x 201
    HFONT m_hFont = nullptr;
    HFONT m_hFontBold = nullptr;
    HFONT m_hFontBig = nullptr;
    HFONT m_hFontSmall = nullptr;
    char m_szFontName[32] = "宋体";
    int m_nFontHeight = 12;
    int m_nFontHeight2 = 14;
    CartoonTiming m_cartoonTiming[kCartoonKinds];
    ThemeTileMetric m_tileMetric[kThemeTileViews];
    ThemeTileMetric m_prevTileMetric[kThemeTileViews];  // before the last tile-set load
    ThemeCellSize m_faceCell[kThemeTileViews];
    int m_nTileSpacing = 16;     // 16 small, 22 large
    int m_nHandFaceOffset = 0;   // the own standing tile's face starts this far below the body's face inset
    CAnimImage m_award[3][2];    // "award%d.gif" and "award%d_a.gif"

    // Layout file records.
    RECT m_rcGamePane[8]{};
    ThemeMainWndInfo m_mainWnd;
    ThemeTimerInfo m_timer;
    ThemeCallTipInfo m_callTip;
    ThemeResultWndInfo m_resultWnd;
    ThemeSoundWndInfo m_soundWnd;
    ThemeScoreWndInfo m_scoreWnd;
    ThemeHelpWndInfo m_helpWnd;
    POINT m_ptCallSetupWnd{};
    ThemeDialogPosInfo m_sExchangePosInfo;
    ThemeDialogPosInfo m_sAvatarPosInfo;

    // Placement (by display position 0 left, 1 top, 2 right, 3 bottom).
    RECT m_rcChat{};
    RECT m_rcMiniHelp{};
    POINT m_ptMiniHelpText{};
    RECT m_rcMainButton[kThemeMainButtons]{};
    RECT m_rcSeatClick[kThemeSeats]{};
    RECT m_rcWall[kThemeSeats]{};
    POINT m_ptHand[kThemeSeats]{};
    POINT m_ptMeld[kThemeSeats]{};
    RECT m_rcRiver[kThemeSeats]{};
    RECT m_rcSeatPanel[kThemeSeats]{};
    RECT m_rcClaimMark[kThemeSeats]{};
    POINT m_ptCartoon[kThemeSeats][kThemeCartoonAnchors]{};
    RECT m_rcTableCentre{};
    RECT m_rcTimer{};
    RECT m_rcTimerDigits{};
    RECT m_rcRoundWindBack{};
    RECT m_rcRoundWind[4]{};
    RECT m_rcMultipleWnd{};
    RECT m_rcMultipleBtn[5]{};
    RECT m_rcMultipleDigits{};
    POINT m_ptMultipleText{};
    RECT m_rcMultipleMarker{};

private:
    // The four fonts and the [Font] values they were made from.
    struct FontSet {
        HFONT normal = nullptr, bold = nullptr, big = nullptr, small = nullptr;
        char name[32] = {};
        int height = 12;
        int height2 = 14;
    };
    // Holds the host's drawing lock for its life.
    class CDrawingLock {
    public:
        explicit CDrawingLock(IThemeHost* host);
        ~CDrawingLock();
        CDrawingLock(const CDrawingLock&) = delete;
        CDrawingLock& operator=(const CDrawingLock&) = delete;

    private:
        IThemeHost* m_pHost;
    };
    // The fonts of the [Font] section of the theme's own file (".\<name>.thm").
    bool CreateFonts(const char* themeName, FontSet* fonts);
    // Takes fonts and their values in; fonts is left with the fonts that were in use.
    void SwapFonts(FontSet* fonts);
    static void DeleteFonts(FontSet* fonts);
    bool LoadAllImages(CThemeImages& images);
    bool ReadLayoutKeys();
    void DeriveLayoutSizes();
    void ApplySpacing();
    void LayoutFrame(int width, int height);
    void LayoutButtons();
    void LayoutSeat(int seat);
    void LayoutLeftSeat(const RECT& avatar);
    void LayoutTopSeat(const RECT& avatar);
    void LayoutRightSeat(const RECT& avatar);
    void LayoutBottomSeat(const RECT& avatar);
    void LayoutCartoons(int seat);
    void LayoutCorrections(int dx3, int dy3);
    int ImageWidth(const char* file) const { return m_pImages->Width(file); }
    int ImageHeight(const char* file) const { return m_pImages->Height(file); }
    ThemeImageSource Source(const char* themeName, bool large) const;

    IThemeHost* m_pHost = nullptr;
    std::unique_ptr<CThemeImages> m_pImages;
    HGDIOBJ m_hOldWorkBitmap = nullptr;
    POINT m_ptShowGroupLayout[kThemeShowGroups]{};

    // Frame values of the last Layout, shared by its steps.
    struct Frame {
        int W = 0, H = 0, S = 0, L0 = 0, R0 = 0, T0 = 0, B0 = 0, TW = 0, TH = 0;
    } m_frame;
    POINT m_avatarMove[kThemeSeats]{};
};
