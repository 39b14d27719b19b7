/*
 * Builds the table's theme state and swaps it while the table may be drawing: pictures, fonts,
 * layout records, tile metrics and animation timings. Init must run first; its order matters
 * because measuring needs loaded pictures, placement needs the layout records, and the timings
 * need the machine probe. Relayout across size classes and ChangeTheme build pictures and fonts in
 * locals, then swap them in under the host's drawing lock and free the old ones after it. A failed
 * build leaves the theme in use untouched.
 */
#include "client/theme/Theme.h"

#include "client/theme/ThemeHost.h"
#include "client/theme/ThemeLayoutKeys.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/osversion.h"
#include "host/kernel/paths.h"
#include "host/kernel/profile.h"
#include "host/kernel/registry.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Indexed by tile view, like m_tileMetric, so both tables must keep the same order. View 0, for
// example, steps 24 pixels in the small class and 28 in the large one. A list that is too short
// would compile and leave zero spacing at its end.
const int kSmallSpacing[kThemeTileViews] = {24, 6, 26, 23, 10, 9, 10, 20, 10, 9, 10, 20, 6, 9, 6, 9, 10, 12, 10, 9};
const int kLargeSpacing[kThemeTileViews] = {28, 6, 28, 25, 10, 11, 10, 25, 10, 11,
                                            10, 25, 12, 13, 12, 13, 10, 11, 10, 11};

// One row of the timing table: the two profile keys of an animation kind and the values used when
// the theme file lacks them.
struct TimingKey {
    const char* interval;
    const char* loops;
    int animated;  // default interval with animations
    int plain;     // without
    int loopDefault;
};

// Rows are picked by ThemeCartoonKind, so their order must follow the enum, and a new kind needs a
// row here or its key pointers stay null. With the defaults, a discard takes 31 * 10 = 310 ms on
// an animated machine and 62 * 10 = 620 ms on a plain one.
const TimingKey kTimingKeys[kCartoonKinds] = {
    {"UpIntervalTime", "UpLoopCount", 30, 30, 2},
    {"MoveIntervalTime", "MoveLoopCount", 31, 31, 5},
    {"DiscardIntervalTime", "DiscardLoopCount", 31, 62, 10},
    {"SortIntervalTime", "SortLoopCount", 62, 62, 10},
    {"DrawTileIntervalTime", "DrawTileLoopCount", 31, 62, 10},
    {"HunTileIntervalTime", "HunTileLoopCount", 62, 62, 10},
    {"ShowTileIntervalTime", "ShowTileLoopCount", 62, 62, 10},
    {"DiceIntervalTime", "DiceLoopCount", 31, 31, 60},
    {"ShuffleIntervalTime", "ShuffleLoopCount", 200, 200, 4},
    {"PushTileIntervalTime", "PushTileLoopCount", 50, 50, 8},
    {"CallIntervalTime", "CallLoopCount", 50, 100, 20},
    {"WinIntervalTime", "WinLoopCount", 50, 100, 20},
    {"AwardIntervalTime", "AwardLoopCount", 100, 150, 20},
    {"LightBallIntervalTime", "LightBallLoopCount", 50, 100, 20},
};

// The leading ".\\" ties the file to the current directory; the profile functions look up a bare
// name in the Windows directory instead.
std::string ThemeFile(const char* name)
{
    return std::string(".\\") + name + ".thm";
}

// Gives the clock in MHz for DecideAnimate. The registry comes first, then the two kernel files;
// their failure value 0 and the 666 below both fall under the 700 bound, so an unknown clock turns
// animations off.
DWORD ProbeClock()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        // This system keeps no processor key: the kernel's processor list says the clock.
        const DWORD clock = CTheme::ReadCpuInfoClock("/proc/cpuinfo");
        return clock != 0 ? clock : CTheme::ReadCpuFreqClock("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    }
    DWORD type = 0, value = 0, size = sizeof(value);
    // size goes in as the buffer's capacity and comes back as the stored length, which is why it
    // is checked together with the type before value is used.
    const LONG result = RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // An unreadable clock counts as a slow machine (below the animation bound).
    return result == ERROR_SUCCESS && type == REG_DWORD && size == 4 ? value : 666;
}

}  // namespace

// Returns the first positive "cpu MHz" entry rounded to a whole number, or 0 when the file or the
// entry cannot be read: "cpu MHz : 2399.998" gives 2400.
DWORD CTheme::ReadCpuInfoClock(const char* path)
{
    FILE* file = std::fopen(path, "re");
    if (file == nullptr)
        return 0;
    char line[256];
    double mhz = 0;
    // A line longer than the buffer arrives in pieces, and pieces without the prefix are skipped.
    // An entry that does not parse sets mhz back to 0, so the search goes on with the next
    // processor.
    while (mhz <= 0 && std::fgets(line, sizeof(line), file) != nullptr) {
        if (std::strncmp(line, "cpu MHz", 7) != 0)
            continue;
        const char* colon = std::strchr(line, ':');
        if (colon == nullptr || std::sscanf(colon + 1, "%lf", &mhz) != 1)
            mhz = 0;
    }
    std::fclose(file);
    // The range is tested before the cast because converting a double that DWORD cannot hold is
    // undefined. A NaN fails both comparisons and gives 0 too.
    return mhz > 0 && mhz < 1e6 ? DWORD(mhz + 0.5) : 0;
}

// The file holds one number in kHz. Adding 500 rounds to the nearest MHz, so 2399998 becomes 2400;
// the upper bound equals the 1e6 MHz limit of ReadCpuInfoClock.
DWORD CTheme::ReadCpuFreqClock(const char* path)
{
    FILE* file = std::fopen(path, "re");
    if (file == nullptr)
        return 0;
    unsigned long khz = 0;
    const bool read = std::fscanf(file, "%lu", &khz) == 1;
    std::fclose(file);
    return read && khz < 1000000000ul ? DWORD((khz + 500) / 1000) : 0;
}

// Either pair of minimums is enough for the large class: 1280x1024 passes the first and 1440x900
// the second. 1280x900 is small, being too low for the first and too narrow for the second.
bool IsSmallLayout(int width, int height)
{
    return !((width >= 1240 && height >= 951) || (width >= 1400 && height >= 827));
}

// Starts with an image set that has loaded nothing, so m_pImages can be dereferenced before Init
// has run.
CTheme::CTheme() : m_pImages(std::make_unique<CThemeImages>(ThemeImageSource{}))
{
}

CTheme::~CTheme()
{
    ReleaseAwards();
    m_pImages.reset();
    ReleaseFonts();
    if (m_hMemDC != nullptr)
        DeleteDC(m_hMemDC);
    if (m_hWorkDC != nullptr) {
        // GDI does not delete a bitmap that is still selected into a context. The original bitmap
        // goes back first, then the context is deleted, and only then the work bitmap.
        if (m_hOldWorkBitmap != nullptr)
            SelectObject(m_hWorkDC, m_hOldWorkBitmap);
        DeleteDC(m_hWorkDC);
    }
    if (m_hWorkBitmap != nullptr)
        DeleteObject(m_hWorkBitmap);
}

const int* CTheme::TileSpacing(bool small)
{
    return small ? kSmallSpacing : kLargeSpacing;
}

// Both bounds must hold. 256000 KB lies below a full 256 MB (262144 KB), so a machine of that size
// still passes when it reports somewhat less.
bool CTheme::DecideAnimate(const SystemInfo& info)
{
    return info.memoryKB >= 256000 && info.clockMHz >= 700;
}

// Platform 1 is the Windows 95 line and platform 2 is NT. Platform 2 with 5.1 gives "WinXP"; a
// pair outside the table gives an empty name while major and minor are still recorded. WinME is
// named but does not set win9x.
void CTheme::NameSystem(DWORD platform, DWORD major, DWORD minor, SystemInfo* info, bool* win9x)
{
    const char* name = "";
    if (platform == 1 && major == 4)
        name = minor == 0 ? "Win95" : minor == 10 ? "Win98" : minor == 90 ? "WinME" : "";
    else if (platform == 2 && major <= 4)
        name = "WinNT";
    else if (platform == 2 && major == 5)
        name = minor == 0 ? "Win2000" : minor == 1 ? "WinXP" : "";
    std::snprintf(info->name, sizeof(info->name), "%s", name);
    info->major = major;
    info->minor = minor;
    *win9x = platform == 1 && major == 4 && (minor == 0 || minor == 10);
}

// The result tells only whether the system version was read. Memory, clock and m_bAnimate are set
// either way, and Init goes on without looking at the result.
bool CTheme::ProbeSystem()
{
    m_sysInfo = SystemInfo{};
    m_sysInfo.clockMHz = ProbeClock();
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        // The factors are widened before multiplying so that a large memory does not overflow, and
        // the shift applies to the product: 262144 pages of 4096 bytes give 1048576 KB. The next
        // line caps totals that a DWORD cannot hold.
        const unsigned long long kb = (unsigned long long)pages * (unsigned long long)pageSize >> 10;
        m_sysInfo.memoryKB = kb > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(kb);
    }
    OSVERSIONINFOA version{};
    // GetVersionExA uses this size to recognise the structure, so it must be set before the call.
    version.dwOSVersionInfoSize = sizeof(version);
    const bool known = GetVersionExA(&version) != FALSE;
    if (known)
        NameSystem(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion, &m_sysInfo, &m_bWin9x);
    m_bAnimate = DecideAnimate(m_sysInfo);
    return known;
}

// Holds the host's drawing lock for the enclosing scope, so early returns release it as well.
// Without a host it does nothing.
CTheme::CDrawingLock::CDrawingLock(IThemeHost* host) : m_pHost(host)
{
    if (m_pHost != nullptr)
        m_pHost->LockDrawing();
}

CTheme::CDrawingLock::~CDrawingLock()
{
    if (m_pHost != nullptr)
        m_pHost->UnlockDrawing();
}

// The tile style is asked from the host at each call, so a theme change also picks up the current
// tile choice. Relayout copies the existing source instead and keeps the style in use.
ThemeImageSource CTheme::Source(const char* themeName, bool large) const
{
    ThemeImageSource source;
    source.themeName = themeName;
    source.tileStyle = m_pHost != nullptr ? m_pHost->GetSkinTile() : 0;
    source.large = large;
    source.host = m_pHost;
    return source;
}

// Stops at the first group that fails. ChangeTheme uses this on a set that is not yet installed,
// so a partly loaded one is simply dropped.
bool CTheme::LoadAllImages(CThemeImages& images)
{
    if (!images.LoadGamePanes() || !images.LoadTileSet() || !images.LoadShareImages())
        return false;
    return images.LoadThemeImages();
}

// Contexts and the work bitmap are created only when still null, so a repeated call reuses them.
// The display name, theme and pictures are read anew.
bool CTheme::Init(HBITMAP backBuffer, int width, int height)
{
    ProbeSystem();
    HDC screen = CreateCompatibleDC(nullptr);
    if (m_hMemDC == nullptr)
        m_hMemDC = CreateCompatibleDC(screen);
    if (m_hWorkDC == nullptr)
        m_hWorkDC = CreateCompatibleDC(screen);
    if (m_hMemDC == nullptr || m_hWorkDC == nullptr) {
        TheLog().Printf("【CTheme::Init】CreateCompatibleDC Error!");
        DeleteDC(screen);
        return false;
    }
    if (m_hWorkBitmap == nullptr) {
        // A fresh memory context has a one-bit bitmap: the work bitmap takes the display's depth.
        HDC display = GetDC(nullptr);
        m_hWorkBitmap = CreateCompatibleBitmap(display, 800, 201);
        ReleaseDC(nullptr, display);
    }
    DeleteDC(screen);
    if (m_hWorkBitmap == nullptr) {
        TheLog().Printf("【CTheme::Init】CreateCompatibleBitmap Error!");
        return false;
    }
    m_pBackBuffer = backBuffer;
    m_nWidth = width;
    m_nHeight = height;
    char section[32];
    // The host's skin number selects the key: skin 2 reads "theme2" in the [theme] section, with
    // "default0" when that entry is absent.
    std::snprintf(section, sizeof(section), "theme%d", m_pHost != nullptr ? m_pHost->GetSkinBack() : 0);
    GetPrivateProfileStringA("theme", section, "default0", m_szThemeName, sizeof(m_szThemeName), ".\\TORVA.ini");
    auto images = std::make_unique<CThemeImages>(Source(m_szThemeName, !IsSmallLayout(width, height)));
    const bool loaded = images->LoadGamePanes() && images->LoadTileSet() && images->LoadShareImages();
    // The set is installed before the load result is tested because MeasureTiles works through
    // m_pImages.
    m_pImages = std::move(images);
    MeasureTiles();
    // Evaluation stops at the first failure. LoadLayout stands last because it also takes sizes
    // from pictures loaded before it.
    if (!loaded || !LoadAwards() || !m_pImages->LoadThemeImages() || !LoadLayout())
        return false;
    Layout(width, height);
    LoadCartoonConfig();
    if (!LoadFonts())
        return false;
    // Only the first selection returns the context's original bitmap. Without this test a second
    // Init would store the work bitmap itself here, and the destructor could not detach it.
    if (m_hOldWorkBitmap == nullptr)
        m_hOldWorkBitmap = SelectObject(m_hWorkDC, m_hWorkBitmap);
    return true;
}

// Slots that already hold frames are skipped, so a call after a partial failure loads just the
// rest. Index 1 stands for "award1.gif" and, in the alpha slot, "award1_a.gif".
bool CTheme::LoadAwards()
{
    for (int i = 0; i < 3; ++i) {
        for (int alpha = 0; alpha < 2; ++alpha) {
            CAnimImage& award = m_award[i][alpha];
            if (award.GetFrameCount() > 0)
                continue;
            char file[32];
            std::snprintf(file, sizeof(file), alpha ? "award%d_a.gif" : "award%d.gif", i);
            const std::string path = ThemeImagePath(m_szThemeName, 'L', file);
            if (!award.LoadFile(path.c_str(), 1) || award.GetFrameCount() == 0) {
                TheLog().Printf("【CTheme::LoadAwards】Load Resource Error::%s", file);
                return false;
            }
        }
    }
    return true;
}

void CTheme::ReleaseAwards()
{
    for (auto& slot : m_award) {
        for (CAnimImage& award : slot)
            award.Free();
    }
}

// The old metrics are saved before the pictures overwrite them. Spacing is not measured but comes
// from the tables, so it is applied after the measuring.
void CTheme::MeasureTiles()
{
    std::memcpy(m_prevTileMetric, m_tileMetric, sizeof(m_tileMetric));
    m_pImages->MeasureTiles(m_tileMetric, m_faceCell);
    ApplySpacing();
}

// The class is taken from the installed image set, not from the window size, so the steps match
// the pictures being drawn.
void CTheme::ApplySpacing()
{
    const bool small = !m_pImages->Source().large;
    const int* spacing = TileSpacing(small);
    for (int view = 0; view < kThemeTileViews; ++view)
        m_tileMetric[view].spacing = spacing[view];
    m_nTileSpacing = small ? 16 : 22;
    // The own standing tile shows the top of its back above the face.
    m_nHandFaceOffset = small ? 6 : 8;
}

// Positions come from default.thm whatever theme is chosen. An empty or absent value stops the
// read with false, and the fields parsed up to then keep their new values.
bool CTheme::ReadLayoutKeys()
{
    const std::string path = ThemeFile("default");
    for (const ThemeLayoutKey& key : ThemeLayoutKeys(*this)) {
        char value[64] = {};
        GetPrivateProfileStringA(key.section.c_str(), key.key.c_str(), "", value, sizeof(value), path.c_str());
        if (value[0] == 0) {
            TheLog().Printf("【CTheme::LoadLayout】%s", key.failure.c_str());
            return false;
        }
        ParseLayoutNumbers(value, key.fields, key.count);
    }
    // These five have defaults and cannot fail the load. A key that the file spells differently
    // silently gives its default.
    ThemeScoreWndInfo& s = m_scoreWnd;
    s.nRowHeight = int(GetPrivateProfileIntA("lScoreWnd", "nRowHeigt", 16, path.c_str()));
    s.nFirstColWidth = int(GetPrivateProfileIntA("lScoreWnd", "cnFirstColWidth", 73, path.c_str()));
    s.nColWidth = int(GetPrivateProfileIntA("lScoreWnd", "nColWidth", 80, path.c_str()));
    s.nMaxRow = int(GetPrivateProfileIntA("lScoreWnd", "cnMaxRow", 5, path.c_str()));
    s.nMaxCol = int(GetPrivateProfileIntA("lScoreWnd", "cnMaxCol", 5, path.c_str()));
    return true;
}

// Needs both the records from the layout file and the loaded pictures, so it runs again whenever
// either changes. For a tip image 300 wide and rcFirstTip.right at 140, halfWidth is 150 and
// rightGap 10.
void CTheme::DeriveLayoutSizes()
{
    const int tipWidth = ImageWidth("calltip.bmp");
    m_callTip.halfWidth = tipWidth / 2;
    m_callTip.height = ImageHeight("calltip.bmp");
    m_callTip.firstTipLeft = m_callTip.rcFirstTip.left;
    m_callTip.rightGap = tipWidth / 2 - m_callTip.rcFirstTip.right;
    m_resultWnd.width = ImageWidth("ResultWnd.bmp");
    m_resultWnd.height = ImageHeight("ResultWnd.bmp");
    m_helpWnd.width = ImageWidth("HelpWnd0.bmp");
    m_helpWnd.height = ImageHeight("HelpWnd0.bmp");
    m_soundWnd.tipWidth = ImageWidth("ThemeSoundTip01.bmp");
    m_soundWnd.tipHeight = ImageHeight("ThemeSoundTip01.bmp");
}

bool CTheme::LoadLayout()
{
    if (!ReadLayoutKeys())
        return false;
    DeriveLayoutSizes();
    return true;
}

// Reads the theme's own .thm file, unlike the layout. m_bAnimate only picks the default interval;
// a value in the file wins on either kind of machine.
void CTheme::LoadCartoonConfig()
{
    const std::string path = ThemeFile(m_szThemeName);
    for (int kind = 0; kind < kCartoonKinds; ++kind) {
        const TimingKey& key = kTimingKeys[kind];
        const int interval = m_bAnimate ? key.animated : key.plain;
        m_cartoonTiming[kind].interval = int(GetPrivateProfileIntA("CartoonConfig", key.interval, interval, path.c_str()));
        m_cartoonTiming[kind].loops = int(GetPrivateProfileIntA("CartoonConfig", key.loops, key.loopDefault, path.c_str()));
    }
}

// Fills a set that the caller owns and leaves the fonts in use alone. Slots must be null on entry,
// because a failure midway deletes whatever the set holds.
bool CTheme::CreateFonts(const char* themeName, FontSet* fonts)
{
    const std::string path = ThemeFile(themeName);
    GetPrivateProfileStringA("Font", "FontName", "宋体", fonts->name, sizeof(fonts->name), path.c_str());
    fonts->height = int(GetPrivateProfileIntA("Font", "FontHeight", 12, path.c_str()));
    fonts->height2 = int(GetPrivateProfileIntA("Font", "FontHeight2", 14, path.c_str()));
    const int extra = m_bWin9x ? 4 : 0;
    LOGFONT font{};
    std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", fonts->name);
    const struct {
        HFONT* slot;
        int height;
        int weight;
    } made[] = {{&fonts->normal, fonts->height, 0}, {&fonts->bold, fonts->height2, 1000}, {&fonts->big, 16, 1000},
                {&fonts->small, 11, 0}};
    for (const auto& f : made) {
        // A positive height asks for the cell height, not the character height. On Win9x the
        // default 12 becomes 16, while fonts->height keeps the configured 12.
        font.lfHeight = f.height + extra;
        font.lfWeight = f.weight;
        *f.slot = CreateFontIndirect(&font);
        if (*f.slot == nullptr) {
            TheLog().Printf("【CTheme::LoadFonts】cannot create the font %s %d", fonts->name, f.height);
            DeleteFonts(fonts);
            return false;
        }
    }
    return true;
}

// Handles are exchanged, so afterwards the set holds the old fonts for the caller to delete. The
// name and heights are only copied in, and the set's own stay as they were.
void CTheme::SwapFonts(FontSet* fonts)
{
    std::swap(m_hFont, fonts->normal);
    std::swap(m_hFontBold, fonts->bold);
    std::swap(m_hFontBig, fonts->big);
    std::swap(m_hFontSmall, fonts->small);
    std::memcpy(m_szFontName, fonts->name, sizeof(m_szFontName));
    m_nFontHeight = fonts->height;
    m_nFontHeight2 = fonts->height2;
}

// Slots are cleared after deletion, so a second call on the same set does nothing.
void CTheme::DeleteFonts(FontSet* fonts)
{
    for (HFONT* font : {&fonts->normal, &fonts->bold, &fonts->big, &fonts->small}) {
        if (*font != nullptr)
            DeleteObject(*font);
        *font = nullptr;
    }
}

bool CTheme::LoadFonts()
{
    FontSet fonts;
    if (!CreateFonts(m_szThemeName, &fonts))
        return false;
    {
        CDrawingLock hold(m_pHost);
        SwapFonts(&fonts);
    }
    // After the swap this set holds the previous fonts, or nulls on the first load. They are
    // deleted once the lock is released, when drawing already uses the new ones.
    DeleteFonts(&fonts);
    return true;
}

void CTheme::ReleaseFonts()
{
    for (HFONT* font : {&m_hFont, &m_hFontBold, &m_hFontBig, &m_hFontSmall}) {
        if (*font != nullptr)
            DeleteObject(*font);
        *font = nullptr;
    }
}

// An unchanged size returns at once. Within one size class only the records are read again and
// placed; crossing the class boundary also replaces the sized pictures and the fonts.
bool CTheme::Relayout(int width, int height)
{
    if (width == m_nWidth && height == m_nHeight)
        return true;
    const bool large = !IsSmallLayout(width, height);
    // A change from 1280x1024 to 1440x900 stays in the large class and takes this path, keeping
    // pictures and fonts.
    if (large == m_pImages->Source().large) {
        // The render thread reads the records the layout file and the placement write.
        CDrawingLock hold(m_pHost);
        if (!LoadLayout())
            return false;
        Layout(width, height);
        return true;
    }
    // The other class's pictures (of the theme and tile style in use) and the fonts are made
    // aside: a failure keeps what is in use, and what was in use is freed only once the table
    // draws with the new set.
    ThemeImageSource source = m_pImages->Source();
    source.large = large;
    CThemeImages sized(source);
    FontSet fonts;
    if (!sized.LoadSizedImages() || !CreateFonts(m_szThemeName, &fonts))
        return false;
    {
        CDrawingLock hold(m_pHost);
        // The pictures go in first because the next three calls work from them. The layout file is
        // not read again here; only the sizes derived from pictures are. The local set leaves with
        // the old pictures when the function returns, after the lock.
        sized.SwapSizedImages(*m_pImages);
        MeasureTiles();
        DeriveLayoutSizes();
        Layout(width, height);
        SwapFonts(&fonts);
    }
    DeleteFonts(&fonts);
    return true;
}

// Keeps the current size class and changes the theme name only after pictures and fonts have both
// loaded. The awards and the animation timings are not reloaded here.
bool CTheme::ChangeTheme(const char* name)
{
    if (name == nullptr || name[0] == 0) {
        TheLog().Printf("【CTheme::ChangeTheme】Load Resouce Error::ThemeName");
        return false;
    }
    // The buffer has the size of m_szThemeName, so a long name is cut before loading. Files are
    // then looked up under the same name that is stored, and the copy below fits exactly.
    char wanted[sizeof(m_szThemeName)];
    std::snprintf(wanted, sizeof(wanted), "%s", name);
    auto images = std::make_unique<CThemeImages>(Source(wanted, m_pImages->Source().large));
    FontSet fonts;
    if (!LoadAllImages(*images) || !CreateFonts(wanted, &fonts))
        return false;
    {
        CDrawingLock hold(m_pHost);
        // Name, pictures, metrics, placement and fonts change under one lock, so the drawing
        // thread does not see a mix of two themes.
        std::memcpy(m_szThemeName, wanted, sizeof(wanted));
        std::swap(m_pImages, images);
        MeasureTiles();
        DeriveLayoutSizes();
        // The new pictures may differ in size: place the table again for the same client size.
        if (m_nWidth > 0 && m_nHeight > 0)
            Layout(m_nWidth, m_nHeight);
        SwapFonts(&fonts);
    }
    DeleteFonts(&fonts);
    // The old set goes with `images`, after the lock: nothing draws from it any more.
    return true;
}
