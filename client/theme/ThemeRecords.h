#pragma once
// The plain records of the table's theme: tile metrics, animation timings, the machine record and
// the positions read from the layout file, one record per window of the table.

#include "host/base/windef.h"

constexpr int kThemeTileViews = 20;
constexpr int kThemeSeats = 4;
constexpr int kThemeCartoonAnchors = 11;
constexpr int kThemeMainButtons = 16;
constexpr int kThemeShowGroups = 15;

// {width, height, depth}: depth is the step of a stack or a row (the "spacing" of the tile tables).
struct ThemeTileMetric {
    int width = 0;
    int height = 0;
    int spacing = 0;
};

struct ThemeCellSize {
    int width = 0;
    int height = 0;
};

// Animation kinds of the timing table, in the table's order.
enum ThemeCartoonKind : int {
    kCartoonUp,
    kCartoonMove,
    kCartoonDiscard,
    kCartoonSort,
    kCartoonDrawTile,
    kCartoonHunTile,
    kCartoonShowTile,
    kCartoonDice,
    kCartoonShuffle,
    kCartoonPushTile,
    kCartoonCall,
    kCartoonWin,
    kCartoonAward,
    kCartoonLightBall,
    kCartoonKinds
};

struct CartoonTiming {
    int interval = 0;  // milliseconds between frames
    int loops = 0;     // frame count
};

struct SystemInfo {
    DWORD memoryKB = 0;
    DWORD clockMHz = 0;
    DWORD major = 0;
    DWORD minor = 0;
    char name[64] = {};
};

struct ThemeMainWndInfo {
    RECT rcCaption{};
    RECT rcMagicBar{};
    RECT rcAvatar[kThemeSeats]{};
    POINT ptShow[kThemeSeats]{};
    POINT ptTail[kThemeSeats]{};
    RECT rcFlower[kThemeSeats]{};
    RECT rcDiscardTileShadow[kThemeSeats]{};
    RECT rcState[kThemeSeats]{};
    POINT ptShowGroup[kThemeShowGroups]{};
    POINT ptShowGroupFirstTile[2]{};
    RECT rcShowGroupIcon{};
};

struct ThemeTimerInfo {
    RECT rcOrb{};
    RECT rcNumber{};
    RECT rcSandglass{};
    RECT rcArrow[kThemeSeats]{};
};

struct ThemeCallTipInfo {
    RECT rcFirstTip{};
    POINT ptFansInfo{};
    POINT ptLeftTileInfo{};
    int halfWidth = 0;  // of "calltip.bmp"
    int height = 0;
    int firstTipLeft = 0;
    int rightGap = 0;  // half the image width minus rcFirstTip's right edge
};

struct ThemeResultWndInfo {
    POINT ptResultWnd{};
    RECT rcAdvert{};
    POINT ptHandTile{};
    POINT ptWinTile{};
    RECT rcWinMode{};
    int width = 0;  // of "ResultWnd.bmp", for the current size class
    int height = 0;
};

struct ThemeSoundWndInfo {
    POINT ptWnd{};
    POINT ptTip[kThemeSeats]{};
    RECT rcInnerWnd{};
    RECT rcTipWnd{};
    RECT rcSelect{};
    RECT rcScrollBar{};
    POINT ptBtn[7]{};
    int tipWidth = 0;  // of the first tip image
    int tipHeight = 0;
};

struct ThemeScoreWndInfo {
    RECT rcWnd{};
    POINT ptList{};
    POINT ptTile{};
    int nRowHeight = 16;
    int nFirstColWidth = 73;
    int nColWidth = 80;
    int nMaxRow = 5;
    int nMaxCol = 5;
    RECT rcScrollBar{};
    RECT rcOkBtn{};
    POINT ptDefault{};
};

struct ThemeHelpWndInfo {
    POINT ptWnd{};
    RECT rcHelp{};
    POINT ptBtnClose{};
    POINT ptBtnView{};
    int width = 0;  // of "HelpWnd0.bmp"
    int height = 0;
};

// The exchange dialog and the avatar window: a rectangle and three button points.
struct ThemeDialogPosInfo {
    RECT rcWnd{};
    POINT ptBtn[3]{};
};
