#pragma once
// The pictures of one theme: a GDI bitmap or an alpha image per file of the image table, filled
// step by step and only where a slot is still empty, and the tile views' bodies and face sheets,
// six of which share another view's picture. A PNG is measured when read and decoded when first
// drawn: many (the win banners above all) are shown late or never. A new theme or size class is
// built in a set of its own and swapped in whole, so a folder that fails to load leaves the
// pictures in use untouched.

#include "client/theme/ThemeImageTable.h"
#include "client/theme/ThemeRecords.h"
#include "host/gdi/wingdi.h"
#include "host/gdiplus/gdiplus.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class IThemeHost;

// Where and at which size a set loads from.
struct ThemeImageSource {
    std::string themeName = "default0";
    int tileStyle = 0;
    bool large = false;
    IThemeHost* host = nullptr;
};

class CThemeImages {
public:
    explicit CThemeImages(const ThemeImageSource& source) : m_source(source) {}
    ~CThemeImages();
    CThemeImages(const CThemeImages&) = delete;
    CThemeImages& operator=(const CThemeImages&) = delete;

    bool LoadGamePanes();
    bool LoadShareImages();  // shared and animation pictures
    bool LoadTileSet();
    bool LoadThemeImages();
    // Only the rows that a size-class change drops, with the letters of this set's class.
    bool LoadSizedImages();
    // Exchanges the size-class rows (and the class) of the two sets: the other set then holds
    // the pictures this one had, to be freed once no drawing can use them.
    void SwapSizedImages(CThemeImages& other);
    void ReleaseSizedImages();
    void ReleaseBitmaps();
    void ReleaseImages();

    // The loaded "cartoon%d.png"; null when it could not be read. The render thread asks for it
    // while it draws: a slot the share step filled is only looked up. A slot never loaded is read
    // once, aside from the image table; a failure is remembered and reported once (the host
    // shows it on the UI thread), never read again.
    Gdiplus::Bitmap* GetCartoon(int index);
    // UI thread: drops the slot and reads it again.
    void ReloadCartoon(int index);

    HBITMAP Bmp(const std::string& file) const;
    Gdiplus::Bitmap* Png(const std::string& file) const;
    // Width and height of a loaded bitmap or image; 0 x 0 when it is not loaded.
    bool ImageSize(const std::string& file, int* width, int* height) const;
    int Width(const std::string& file) const;
    int Height(const std::string& file) const;
    // The letter ('L', 'C' or 0) a slot was read with; -1 when the slot is empty.
    int LoadedLetter(const std::string& file) const;
    size_t LoadCount() const { return m_nLoads; }
    // Whether the picture is one of this set's (a window may hold only pictures of the live set).
    bool Holds(HBITMAP bitmap) const;
    bool Holds(const Gdiplus::Image* image) const;

    HBITMAP TileBody(int view) const;
    Gdiplus::Bitmap* TileFace(int view) const;
    // {half the body width, body height, 0} per view, and each face sheet's cell size.
    void MeasureTiles(ThemeTileMetric metrics[kThemeTileViews], ThemeCellSize cells[kThemeTileViews]) const;

    const ThemeImageSource& Source() const { return m_source; }

private:
    bool LoadRow(const ThemeImageFile& row);
    bool LoadBmpRow(const ThemeImageFile& row, const std::string& path, char letter);
    bool LoadPngRow(const ThemeImageFile& row, const std::string& path, char letter);
    bool LoadStep(ThemeImageStep step);
    std::string FolderOf(ThemeFolderKind kind) const;
    char LetterOf(const ThemeImageFile& row) const;
    void LogFailure(const ThemeImageFile& row) const;
    void LogOptionalMissing(const std::string& path) const;
    void Release(const ThemeImageFile& row);
    Gdiplus::Bitmap* ReadLateCartoon(int index);

    ThemeImageSource m_source;
    std::map<std::string, HBITMAP> m_bitmaps;
    std::map<std::string, std::unique_ptr<Gdiplus::Bitmap>> m_images;
    std::map<std::string, char> m_letters;
    std::atomic<size_t> m_nLoads{0};  // files read so far
    // Cartoons read late (their share row was never loaded), kept out of the image maps, which
    // the UI thread reads without a lock.
    static constexpr int kCartoons = 10;
    mutable std::mutex m_cartoonLock;  // guards m_lateCartoons and m_cartoonFailed
    std::array<std::unique_ptr<Gdiplus::Bitmap>, kCartoons> m_lateCartoons;
    std::array<bool, kCartoons> m_cartoonFailed{};
};
