#pragma once
// What the theme needs of the application: two settings and a way to tell the user about a
// picture that did not load. The application object implements it and hands it to CTheme before
// Init; without one the theme takes style 0 and only logs missing pictures.

class IThemeHost {
public:
    virtual ~IThemeHost() = default;
    // The settings record's SkinBack: picks the theme name "theme%d" of .\TORVA.ini.
    virtual int GetSkinBack() const = 0;
    // The settings record's SkinTile: picks the tile folder "tile%d".
    virtual int GetSkinTile() const = 0;
    // A PNG of the theme could not be read: the text is the path followed by "加载失败！". Called
    // on the thread that loads: the UI thread, or the render thread when a cartoon is read late.
    // The host posts it to the UI thread and shows the message box there, never on the caller.
    virtual void ReportMissingImage(const char* text) = 0;
    // The lock the table's render thread draws under. A theme change or a new size class loads
    // its pictures and fonts aside, then swaps them in (and lays the table out again) inside
    // this lock, and frees the old ones after it: no drawing ever sees a freed picture or font.
    // Recursive: the caller may hold it already. Without one (tests, tools) nothing is locked.
    virtual void LockDrawing() {}
    virtual void UnlockDrawing() {}
};
