/*
 * Fills named picture slots from the rows of the image table and hands out borrowed handles and
 * pointers to them. The loading methods differ in which rows they pick; a picked row goes through
 * LoadRow, which skips a filled slot, builds the path and passes it to the bitmap or the PNG
 * reader. Three maps share the file name as key, so a picture and its letter are added, swapped
 * and dropped together. Cartoons asked for while their table slot is empty live in a separate
 * array behind a mutex, because the render thread may fill it while the UI thread works.
 */
#include "client/theme/ThemeImages.h"

#include "client/theme/ThemeHost.h"
#include "host/gdi/gdi.h"
#include "platform/log/LogFile.h"
#include "platform/util/DibUtil.h"
#include "uikit/images/ImageComponents.h"

#include <cstdio>

namespace {

// The pattern must hold one %d and nothing else to fill in; a result longer than 63 characters is
// cut.
std::string Format(const char* pattern, int n)
{
    char text[64];
    std::snprintf(text, sizeof(text), pattern, n);
    return text;
}

// Follows a single alias step, so a source view must have a body file of its own. A view without
// an alias is its own source.
int BodySourceView(int view)
{
    for (const ThemeTileAlias& alias : kThemeBodyAliases) {
        if (alias.view == view)
            return alias.source;
    }
    return view;
}

int FaceSourceView(int view)
{
    for (const ThemeTileAlias& alias : kThemeFaceAliases) {
        if (alias.view == view)
            return alias.source;
    }
    return view;
}

}  // namespace

CThemeImages::~CThemeImages()
{
    ReleaseImages();
    // The bitmap slots are raw GDI handles, which the destruction of the map would not free.
    ReleaseBitmaps();
}

std::string CThemeImages::FolderOf(ThemeFolderKind kind) const
{
    switch (kind) {
    case ThemeFolderKind::Theme:
        return m_source.themeName;
    case ThemeFolderKind::Share:
        return "Share";
    case ThemeFolderKind::Tiles:
        return Format("tile%d", m_source.tileStyle);
    case ThemeFolderKind::Cartoons:
        return "ACartoon";
    }
    return "";
}

char CThemeImages::LetterOf(const ThemeImageFile& row) const
{
    // Zero stands for no letter and is recorded like a letter. A Sized row gives 'C' when
    // m_source.large is set; a Normal row gives 'L' in either class.
    if (row.variant == ThemeVariant::NoLetter)
        return 0;
    return row.variant == ThemeVariant::Sized && m_source.large ? 'C' : 'L';
}

void CThemeImages::LogFailure(const ThemeImageFile& row) const
{
    char text[256];
    // The failure text is itself the printf pattern, so its placeholders must match one of two
    // argument lists: three integers when it contains %d, otherwise the folder name. For
    // tileface3.png in a large set the integers are 1, 0 and 3.
    if (row.failure.find("%d") != std::string::npos) {
        int index = 0;
        std::sscanf(row.file.c_str(), "tileface%d", &index);
        const int large = m_source.large ? 1 : 0;
        std::snprintf(text, sizeof(text), row.failure.c_str(), large, large ? 0 : 1, index);
    } else {
        std::snprintf(text, sizeof(text), row.failure.c_str(), FolderOf(row.folder).c_str());
    }
    TheLog().Printf("【CThemeImages::LoadRow】%s", text);
}

void CThemeImages::LogOptionalMissing(const std::string& path) const
{
    TheLog().Printf("【CThemeImages::LoadRow】%s: not in this theme; the table draws its own", path.c_str());
}

bool CThemeImages::LoadBmpRow(const ThemeImageFile& row, const std::string& path, char letter)
{
    HBITMAP bitmap = LoadBitmapFile(path.c_str());
    ++m_nLoads;
    // An absent optional bitmap counts as success but leaves the slot empty, so the next load that
    // covers this row tries the file again.
    if (bitmap == nullptr && row.optional) {
        LogOptionalMissing(path);
        return true;
    }
    if (bitmap == nullptr) {
        LogFailure(row);
        return false;
    }
    m_bitmaps[row.file] = bitmap;
    m_letters[row.file] = letter;
    return true;
}

bool CThemeImages::LoadPngRow(const ThemeImageFile& row, const std::string& path, char letter)
{
    InstallGdiplusImageDecoder();
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFileDecodedOnUse(path.c_str()));
    ++m_nLoads;
    // A file that could not be read shows up as an image of zero width or height, not as a null
    // pointer. The optional case is tested first because it must leave no slot behind.
    if ((image->GetWidth() == 0 || image->GetHeight() == 0) && row.optional) {
        LogOptionalMissing(path);
        return true;
    }
    if (image->GetWidth() == 0 || image->GetHeight() == 0) {
        if (row.required) {
            LogFailure(row);
            return false;
        }
        // The table draws an empty picture in its place; the user is told once per file.
        const std::string text = path + "加载失败！";
        TheLog().Printf("【CThemeImages::LoadRow】%s", text.c_str());
        if (m_source.host != nullptr)
            m_source.host->ReportMissingImage(text.c_str());
    }
    // An unreadable picture that is neither optional nor required is stored as well, with its zero
    // size. The slot then counts as filled, which keeps later loads from reading and reporting the
    // file again.
    m_images[row.file] = std::move(image);
    m_letters[row.file] = letter;
    return true;
}

bool CThemeImages::LoadRow(const ThemeImageFile& row)
{
    // A filled slot is a success without touching the disk, so a step can be repeated after a
    // failure and goes on where it stopped. The letter is not compared: after a change of size
    // class the slot must be released or swapped first, or the old picture stays.
    const bool filled = row.type == ThemeImageType::Bmp ? m_bitmaps.count(row.file) != 0 : m_images.count(row.file) != 0;
    if (filled)
        return true;
    const char letter = LetterOf(row);
    const std::string path = ThemeImagePath(FolderOf(row.folder), letter, row.file);
    if (row.type == ThemeImageType::Bmp)
        return LoadBmpRow(row, path, letter);
    return LoadPngRow(row, path, letter);
}

bool CThemeImages::LoadStep(ThemeImageStep step)
{
    // Stops at the first row that fails; rows read before it keep their pictures until they are
    // released.
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (row.step == step && !LoadRow(row))
            return false;
    }
    return true;
}

bool CThemeImages::LoadGamePanes()
{
    return LoadStep(ThemeImageStep::GamePanes);
}

bool CThemeImages::LoadShareImages()
{
    return LoadStep(ThemeImageStep::Share) && LoadStep(ThemeImageStep::Cartoons);
}

bool CThemeImages::LoadTileSet()
{
    // The two gained-tile marks come as a pair: both are read only when neither is there.
    const bool marksLoaded = m_bitmaps.count("gaintilemarkl.bmp") != 0 || m_bitmaps.count("gaintilemarkm.bmp") != 0;
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (row.step != ThemeImageStep::TileSet)
            continue;
        // The name is matched by its prefix. The flag was taken before the loop, so reading the
        // first mark here does not make the second one be skipped.
        if (marksLoaded && row.file.rfind("gaintilemark", 0) == 0)
            continue;
        if (!LoadRow(row))
            return false;
    }
    return true;
}

bool CThemeImages::LoadThemeImages()
{
    return LoadStep(ThemeImageStep::Theme);
}

bool CThemeImages::LoadSizedImages()
{
    // Goes by the row's release flag and not by its step, so it refills what ReleaseSizedImages
    // drops, whichever steps the rows belong to.
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (row.releasedOnClassChange && !LoadRow(row))
            return false;
    }
    return true;
}

void CThemeImages::Release(const ThemeImageFile& row)
{
    auto bitmap = m_bitmaps.find(row.file);
    if (bitmap != m_bitmaps.end()) {
        // The handle has to be deleted before its entry goes, since the map owns it. Erasing a
        // name that has no entry does nothing, so an empty slot may be released too.
        DeleteObject(bitmap->second);
        m_bitmaps.erase(bitmap);
    }
    m_images.erase(row.file);
    m_letters.erase(row.file);
}

void CThemeImages::ReleaseSizedImages()
{
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (row.releasedOnClassChange)
            Release(row);
    }
}

// Works slot by slot because a file may be present in one set and absent in the other. Theme name,
// tile style, host and late cartoons stay with their sets.
void CThemeImages::SwapSizedImages(CThemeImages& other)
{
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        if (!row.releasedOnClassChange)
            continue;
        auto swapSlot = [&row](auto& mine, auto& theirs) {
            auto a = mine.find(row.file);
            auto b = theirs.find(row.file);
            const bool inA = a != mine.end(), inB = b != theirs.end();
            if (inA && inB) {
                std::swap(a->second, b->second);
            } else if (inA) {
                // The picture is moved out before the entry is erased; the other order would
                // destroy it. The emptied side loses its key as well, so its slot reads as not
                // loaded.
                theirs[row.file] = std::move(a->second);
                mine.erase(a);
            } else if (inB) {
                mine[row.file] = std::move(b->second);
                theirs.erase(b);
            }
        };
        swapSlot(m_bitmaps, other.m_bitmaps);
        swapSlot(m_images, other.m_images);
        swapSlot(m_letters, other.m_letters);
    }
    // The class goes along with the pictures. If this set held 'L' pictures with large false and
    // the other 'C' pictures with large true, both facts change sides, and later loads pick
    // letters that agree with what is held.
    std::swap(m_source.large, other.m_source.large);
}

void CThemeImages::ReleaseBitmaps()
{
    for (auto& entry : m_bitmaps)
        DeleteObject(entry.second);
    // Letters of bitmaps and images share one map, so only the names found here are removed, and
    // this must happen before m_bitmaps is cleared.
    for (auto& entry : m_bitmaps)
        m_letters.erase(entry.first);
    m_bitmaps.clear();
}

void CThemeImages::ReleaseImages()
{
    for (auto& entry : m_images)
        m_letters.erase(entry.first);
    m_images.clear();
    // The late cartoons may be in use by the render thread's lookup, hence the lock. The failure
    // flags are kept: a cartoon that failed is not tried again until ReloadCartoon clears its
    // flag.
    std::lock_guard<std::mutex> hold(m_cartoonLock);
    for (auto& late : m_lateCartoons)
        late.reset();
}

Gdiplus::Bitmap* CThemeImages::GetCartoon(int index)
{
    if (index < 0 || index >= kCartoons)
        return nullptr;
    const std::string file = Format("cartoon%d.png", index);
    auto slot = m_images.find(file);
    if (slot != m_images.end()) {
        // Read with the share step: a picture that did not load was reported then.
        Gdiplus::Bitmap* loaded = slot->second.get();
        // A filled slot settles the answer even when its picture is empty: the caller gets null,
        // and the late reader is not asked.
        return loaded != nullptr && loaded->GetWidth() != 0 ? loaded : nullptr;
    }
    return ReadLateCartoon(index);
}

Gdiplus::Bitmap* CThemeImages::ReadLateCartoon(int index)
{
    // The lock is held through the file read, so two callers asking for the same cartoon cannot
    // both load it.
    std::lock_guard<std::mutex> hold(m_cartoonLock);
    if (m_lateCartoons[size_t(index)])
        return m_lateCartoons[size_t(index)].get();
    if (m_cartoonFailed[size_t(index)])
        return nullptr;
    const std::string path = ThemeImagePath("ACartoon", 'L', Format("cartoon%d.png", index));
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFileDecodedOnUse(path.c_str()));
    ++m_nLoads;
    if (image->GetWidth() == 0 || image->GetHeight() == 0) {
        // The host is called below with m_cartoonLock still held, so it must not come back into
        // this set's late cartoons from inside that call.
        m_cartoonFailed[size_t(index)] = true;
        TheLog().Printf("【CThemeImages::GetCartoon】Load Resouce Error::cartoon.png %d    %d", 0, index);
        if (m_source.host != nullptr)
            m_source.host->ReportMissingImage((path + "加载失败！").c_str());
        return nullptr;
    }
    m_lateCartoons[size_t(index)] = std::move(image);
    return m_lateCartoons[size_t(index)].get();
}

void CThemeImages::ReloadCartoon(int index)
{
    if (index < 0 || index >= kCartoons)
        return;
    const std::string file = Format("cartoon%d.png", index);
    // Emptying the table slot sends the GetCartoon call below to the late reader, so a reloaded
    // cartoon lives in m_lateCartoons afterwards. Pointers handed out earlier for this index are
    // no longer valid.
    m_images.erase(file);
    m_letters.erase(file);
    {
        // The inner block ends the lock before GetCartoon, which takes the same non-recursive
        // mutex again.
        std::lock_guard<std::mutex> hold(m_cartoonLock);
        m_lateCartoons[size_t(index)].reset();
        m_cartoonFailed[size_t(index)] = false;
    }
    GetCartoon(index);
}

bool CThemeImages::Holds(HBITMAP bitmap) const
{
    for (const auto& entry : m_bitmaps) {
        if (entry.second == bitmap)
            return true;
    }
    return false;
}

bool CThemeImages::Holds(const Gdiplus::Image* image) const
{
    for (const auto& entry : m_images) {
        if (entry.second.get() == image)
            return true;
    }
    // The image map is searched without a lock, the late cartoons under theirs.
    std::lock_guard<std::mutex> hold(m_cartoonLock);
    for (const auto& late : m_lateCartoons) {
        if (late.get() == image)
            return true;
    }
    return false;
}

HBITMAP CThemeImages::Bmp(const std::string& file) const
{
    auto it = m_bitmaps.find(file);
    return it == m_bitmaps.end() ? nullptr : it->second;
}

Gdiplus::Bitmap* CThemeImages::Png(const std::string& file) const
{
    auto it = m_images.find(file);
    return it == m_images.end() ? nullptr : it->second.get();
}

bool CThemeImages::ImageSize(const std::string& file, int* width, int* height) const
{
    *width = 0;
    *height = 0;
    if (HBITMAP bitmap = Bmp(file)) {
        BITMAP info{};
        // Both outputs are still zero when the query fails.
        if (GetObject(bitmap, sizeof(info), &info) == 0)
            return false;
        *width = info.bmWidth;
        *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
        return true;
    }
    // True means that the slot is filled, not that the picture is usable: a PNG stored after a
    // failed read gives true with 0 x 0.
    if (Gdiplus::Bitmap* image = Png(file)) {
        *width = int(image->GetWidth());
        *height = int(image->GetHeight());
        return true;
    }
    return false;
}

int CThemeImages::Width(const std::string& file) const
{
    int width = 0, height = 0;
    // The result can be ignored because ImageSize writes zeros before it looks anything up.
    ImageSize(file, &width, &height);
    return width;
}

int CThemeImages::Height(const std::string& file) const
{
    int width = 0, height = 0;
    ImageSize(file, &width, &height);
    return height;
}

int CThemeImages::LoadedLetter(const std::string& file) const
{
    // Late cartoons are not recorded here, so they give -1 even when they are loaded.
    auto it = m_letters.find(file);
    return it == m_letters.end() ? -1 : it->second;
}

HBITMAP CThemeImages::TileBody(int view) const
{
    if (view < 0 || view >= kThemeTileViews)
        return nullptr;
    return Bmp(Format("tilebody%d.bmp", BodySourceView(view)));
}

Gdiplus::Bitmap* CThemeImages::TileFace(int view) const
{
    if (view < 0 || view >= kThemeTileViews)
        return nullptr;
    return Png(Format("tileface%d.png", FaceSourceView(view)));
}

void CThemeImages::MeasureTiles(ThemeTileMetric metrics[kThemeTileViews], ThemeCellSize cells[kThemeTileViews]) const
{
    // The spacing of a metric is not written here, and a cell keeps its former size when the face
    // sheet is absent or smaller than 8 x 4.
    for (int view = 0; view < kThemeTileViews; ++view) {
        int width = 0, height = 0;
        ImageSize(Format("tilebody%d.bmp", BodySourceView(view)), &width, &height);
        metrics[view].width = width / 2;  // two states side by side
        metrics[view].height = height;
        Gdiplus::Bitmap* face = TileFace(view);
        if (face != nullptr && face->GetWidth() >= 8 && face->GetHeight() >= 4) {
            // Sheets have nine columns and five rows, with 8 and 4 pixels taken off before
            // dividing. A 278 x 154 sheet gives cells of 270 / 9 = 30 by 150 / 5 = 30.
            cells[view].width = (int(face->GetWidth()) - 8) / 9;
            cells[view].height = (int(face->GetHeight()) - 4) / 5;
        }
    }
}
