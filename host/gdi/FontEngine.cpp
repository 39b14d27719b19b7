/*
 * Turns a logical font into a cached object that supplies metrics and glyph bitmaps, and splits
 * GBK text into code points. RealizeFont looks in its cache first; on a miss it has fontconfig
 * choose a file, opens it with FreeType and works out the metrics, or falls back to the test font.
 * Glyphs are rendered when first asked for and then kept. Fonts that use the same file share one
 * FreeType face, so size and transform are set again before each glyph is loaded. The caches take
 * no lock themselves: callers hold FontLock() around these calls.
 */
#include "host/gdi/FontEngine.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/gdi/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <array>
#include <atomic>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Atomic because it is switched and read without g_fontLock. Switching affects later RealizeFont
// calls, not fonts already handed out.
std::atomic<bool> g_testFontForAll{false};
std::mutex g_fontLock;  // guards the font cache, FreeType and every instance's glyph cache

// ---- Test font ------------------------------------------------------------------------------

class CTestFont : public CFontInstance {
public:
    // The cell size is fixed whatever height or width lf asks for: 13 rows above the baseline and
    // 3 below make 16. Only weight and style flags are taken over.
    explicit CTestFont(const LOGFONT& lf)
    {
        m_logFont = lf;
        TEXTMETRIC& tm = m_metrics;
        tm.tmHeight = 16;
        tm.tmAscent = 13;
        tm.tmDescent = 3;
        tm.tmAveCharWidth = 8;
        tm.tmMaxCharWidth = 16;
        tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
        tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = '?';
        tm.tmBreakChar = ' ';
        tm.tmItalic = lf.lfItalic;
        tm.tmUnderlined = lf.lfUnderline;
        tm.tmStruckOut = lf.lfStrikeOut;
        tm.tmPitchAndFamily = 0;  // fixed pitch: the variable-pitch bit is clear
        tm.tmCharSet = GB2312_CHARSET;
        m_underlinePos = 1;
    }

    // Every visible character is a solid block inside its cell, so pixel tests can count it.
    const CGlyph& Glyph(char32_t code) override
    {
        // All visible narrow characters share one glyph and all wide ones another, filled on first
        // use; empty coverage means not filled yet. A narrow block is 6 by 11, or 66 pixels, and a
        // wide one 14 by 11, or 154, with one free column on each side.
        CGlyph& g = code < 0x80 ? m_narrow : m_wide;
        // Control codes, the space and the ideographic space 0x3000 advance the pen but have no
        // pixels.
        if (code <= 0x20 || code == 0x3000)
            return code < 0x80 ? m_narrowBlank : m_wideBlank;
        if (g.coverage.empty()) {
            g.advance = code < 0x80 ? 8 : 16;
            g.left = 1;
            g.top = 11;
            g.width = g.advance - 2;
            g.height = 11;
            g.coverage.assign(size_t(g.width * g.height), 255);
        }
        return g;
    }

private:
    CGlyph m_narrow, m_wide;
    CGlyph m_narrowBlank{8, 0, 0, 0, 0, {}};
    CGlyph m_wideBlank{16, 0, 0, 0, 0, {}};
};

// ---- FreeType fonts -------------------------------------------------------------------------

FT_Library Library()
{
    // Started once, on the first call. A failure is remembered as null, which OpenFace checks
    // before it opens anything.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

// What a font match found: the file, the face inside it (one file can hold several), and whether
// that face is already bold or italic, so that only the missing style is imitated.
struct CFaceFile {
    std::string path;
    int index = 0;
    bool bold = false;
    bool italic = false;
};

// The program's face names (GBK, as the literals here are at run time), mapped to families that
// exist here; other names go to fontconfig as they are, in UTF-8.
std::string FamilyFor(const std::string& face)
{
    static const char* const cjk[] = {"宋体", "新宋体", "黑体", "微软雅黑", "楷体", "楷体_GB2312", "仿宋",
                                      "仿宋_GB2312", "幼圆", "隶书", "SimSun", "NSimSun", "SimHei", "KaiTi",
                                      "FangSong"};
    static const char* const sans[] = {"Arial", "Tahoma", "Verdana", "System", "Helvetica"};
    static const char* const mono[] = {"Courier New", "Courier", "Fixedsys", "Terminal"};
    for (const char* n : cjk)
        if (strcasecmp(n, face.c_str()) == 0)
            return "WenQuanYi Micro Hei";
    for (const char* n : sans)
        if (strcasecmp(n, face.c_str()) == 0)
            return "DejaVu Sans";
    for (const char* n : mono)
        if (strcasecmp(n, face.c_str()) == 0)
            return "DejaVu Sans Mono";
    if (strcasecmp(face.c_str(), "Times New Roman") == 0)
        return "DejaVu Serif";
    // No name: the program's default face is a Chinese one.
    return face.empty() ? "WenQuanYi Micro Hei" : GbkToUtf8(face);
}

// Fontconfig returns the nearest font it has, so the result may be of another family or lack the
// wanted style; out reports what was really found. False means that fontconfig did not start,
// nothing matched or the match names no file, and out is then left untouched.
bool MatchFace(const std::string& family, int weight, bool italic, bool chinese, CFaceFile& out)
{
    static const bool ready = [] {
        if (FcInit() == FcFalse)
            return false;
        std::atexit([] { FcFini(); });  // fontconfig keeps allocations until it is finished
        return true;
    }();
    if (!ready)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (chinese)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // Both substitutions have to run before FcFontMatch: they apply the configured aliases and
    // fill in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    FcChar8* file = nullptr;
    int index = 0, fcWeight = 0, slant = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        // The string belongs to match, so it is copied before the pattern is destroyed.
        out.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &fcWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        out.index = index;
        out.bold = fcWeight >= FC_WEIGHT_DEMIBOLD;
        // Anything but roman counts as italic, so an oblique face is not slanted a second time.
        out.italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return ok;
}

FT_Face OpenFace(const CFaceFile& file)
{
    // Keyed by path and face index. A file that fails to open is stored as null and not tried
    // again; an open face stays open, because several realised fonts may point to it.
    static std::map<std::pair<std::string, int>, FT_Face> faces;
    auto key = std::make_pair(file.path, file.index);
    auto it = faces.find(key);
    if (it != faces.end())
        return it->second;
    FT_Face face = nullptr;
    if (Library() == nullptr || FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0)
        face = nullptr;
    faces[key] = face;
    return face;
}

class CFreeTypeFont : public CFontInstance {
public:
    // Needs a main face; the Chinese fallback is optional and m_fallback stays null without it.
    // After false the object has no metrics and must not be used, so RealizeFont drops it.
    bool Open(const LOGFONT& lf)
    {
        m_logFont = lf;
        // The name may fill the whole array with no closing zero, hence the bounded length.
        std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
        CFaceFile main, cjk;
        if (!MatchFace(FamilyFor(face), lf.lfWeight, lf.lfItalic != 0, false, main))
            return false;
        m_file = main.path;
        m_face = OpenFace(main);
        if (m_face == nullptr)
            return false;
        if (MatchFace("WenQuanYi Micro Hei", lf.lfWeight, lf.lfItalic != 0, true, cjk))
            m_fallback = OpenFace(cjk);
        // Judged by the main face alone; Render applies the same imitation to glyphs taken from
        // the fallback.
        m_emboldenFake = lf.lfWeight >= FW_SEMIBOLD && !main.bold;
        m_italicFake = lf.lfItalic && !main.italic;
        SetupMetrics();
        return true;
    }

    std::string FileName() const override { return m_file; }

    const CGlyph& Glyph(char32_t code) override
    {
        // Most text is ASCII: those glyphs are found by their code without hashing.
        if (code < m_ascii.size() && m_ascii[code] != nullptr)
            return *m_ascii[code];
        auto it = m_glyphs.find(code);
        if (it != m_glyphs.end())
            return it->second;
        CGlyph& g = m_glyphs[code];  // stays where it is while the map grows
        // If rendering fails, the entry stays in the map as an empty glyph with no advance, so the
        // same code is not tried again.
        Render(code, g);
        if (code < m_ascii.size())
            m_ascii[code] = &g;
        return g;
    }

private:
    void SetupMetrics()
    {
        const FT_Face f = m_face;
        double upem = f->units_per_EM > 0 ? f->units_per_EM : 1000;
        // FreeType gives the descender as a negative number below the baseline; here it becomes a
        // positive depth.
        double ascender = f->ascender, descender = -f->descender;
        if (ascender + descender <= 0)
            ascender = upem * 0.8, descender = upem * 0.2;
        // Negative heights are em heights, positive ones cell heights.
        LONG h = m_logFont.lfHeight;
        // With 1000 units per em, ascender 900 and depth 300, height -12 gives em 12, while height
        // 24 gives 24 * 1000 / 1200 = 20. The latter leads to ascent 18, descent 6, cell height 24
        // and internal leading 4. Height 0 gives em 12.
        double em = h < 0 ? -h : (h > 0 ? h * upem / (ascender + descender) : 12.0);
        m_em = em < 1 ? 1 : em;
        m_xScale = 1.0;
        TEXTMETRIC& tm = m_metrics;
        tm.tmAscent = LONG(std::ceil(ascender * m_em / upem));
        tm.tmDescent = LONG(std::ceil(descender * m_em / upem));
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - LONG(std::lround(m_em)));
        tm.tmWeight = m_logFont.lfWeight == 0 ? FW_NORMAL : m_logFont.lfWeight;
        tm.tmItalic = m_logFont.lfItalic;
        tm.tmUnderlined = m_logFont.lfUnderline;
        tm.tmStruckOut = m_logFont.lfStrikeOut;
        tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = '?';
        tm.tmBreakChar = ' ';
        tm.tmPitchAndFamily = FT_IS_FIXED_WIDTH(f) ? 0 : 1;
        tm.tmCharSet = m_logFont.lfCharSet;
        // The average width is the narrow width; a width request scales glyphs horizontally.
        LONG natural = std::max(1, Glyph('x').advance);
        // The width of 'x' was measured at scale 1. A natural width of 8 and a request for 6 give
        // scale 0.75, so glyphs rendered so far are stale. m_ascii points into m_glyphs and has to
        // be emptied with it.
        if (m_logFont.lfWidth > 0 && m_logFont.lfWidth != natural) {
            m_xScale = double(m_logFont.lfWidth) / natural;
            m_glyphs.clear();
            m_ascii.fill(nullptr);
            natural = m_logFont.lfWidth;
        }
        tm.tmAveCharWidth = natural;
        tm.tmMaxCharWidth = std::max<LONG>(natural, Glyph(0x4E2D).advance);
        tm.tmOverhang = 0;
        m_underlinePos = std::max(1, int(std::lround(tm.tmDescent / 2.0)));
        m_lineThickness = std::max(1, int(std::lround(m_em / 14.0)));
    }

    void Render(char32_t code, CGlyph& g)
    {
        FT_Face face = m_face;
        FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 means that the face lacks the character. The fallback is used only if it has it;
        // otherwise the main face draws its own missing-glyph picture.
        if (index == 0 && m_fallback != nullptr) {
            FT_UInt other = FT_Get_Char_Index(m_fallback, code);
            if (other != 0) {
                face = m_fallback;
                index = other;
            }
        }
        // Sizes are in 1/64 point, and at 72 dpi a point is a pixel. The face is shared, so
        // another font may have left a different size or transform on it.
        FT_Set_Char_Size(face, FT_F26Dot6(std::lround(m_em * m_xScale * 64)), FT_F26Dot6(std::lround(m_em * 64)), 72, 72);
        // Tenths of a degree to radians: 900 becomes a quarter turn counter-clockwise. The matrix
        // is 16.16 fixed point, where 65536 stands for 1.
        double angle = m_logFont.lfEscapement * M_PI / 1800.0;
        FT_Matrix matrix{FT_Fixed(std::cos(angle) * 65536), FT_Fixed(-std::sin(angle) * 65536),
                         FT_Fixed(std::sin(angle) * 65536), FT_Fixed(std::cos(angle) * 65536)};
        // Slants upright letters: without rotation, a point 10 pixels above the baseline moves 2
        // to the right.
        if (m_italicFake)
            matrix.xy += FT_Fixed(0.2 * 65536 * std::cos(angle));
        FT_Set_Transform(face, &matrix, nullptr);
        // Embedded bitmaps are refused because the transform and the emboldening work on outlines
        // only.
        FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
        if (FT_Load_Glyph(face, index, flags) != 0)
            return;
        // Has to come before FT_Render_Glyph, which replaces the outline by a bitmap. The strength
        // is em / 24 pixels, so one pixel at em 24; the advance below grows by one pixel to match.
        if (m_emboldenFake && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&face->glyph->outline, FT_Pos(m_em * 64 / 24));
        bool mono = m_logFont.lfQuality == NONANTIALIASED_QUALITY;
        if (FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            return;
        FT_GlyphSlot slot = face->glyph;
        // Advance along the baseline, measured before rotation.
        double advance = std::hypot(double(slot->advance.x), double(slot->advance.y)) / 64.0;
        g.advance = int(std::lround(advance)) + (m_emboldenFake ? 1 : 0);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.height = int(slot->bitmap.rows);
        g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
        for (int y = 0; y < g.height; ++y) {
            // Rows are pitch bytes apart, which can be more than the width needs.
            const BYTE* row = slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch;
            for (int x = 0; x < g.width; ++x) {
                // Mono bitmaps hold eight pixels per byte, leftmost in the highest bit: x = 10 is
                // bit 5 of byte 1. They are widened to 0 or 255 so that both modes share one
                // coverage format.
                BYTE v = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
                g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = v;
            }
        }
    }

    FT_Face m_face = nullptr;
    FT_Face m_fallback = nullptr;
    std::string m_file;
    bool m_emboldenFake = false;
    bool m_italicFake = false;
    double m_em = 12;
    double m_xScale = 1;
    std::unordered_map<char32_t, CGlyph> m_glyphs;
    std::array<const CGlyph*, 0x80> m_ascii{};  // into m_glyphs
};

// The raw bytes of the LOGFONT are the key. Whatever follows the end of the name is zeroed first,
// or two equal fonts with different leftovers there would be realised twice.
std::string CacheKey(const LOGFONT& lf)
{
    LOGFONT copy = lf;
    size_t n = strnlen(copy.lfFaceName, LF_FACESIZE);
    std::memset(copy.lfFaceName + n, 0, LF_FACESIZE - n);
    return std::string(reinterpret_cast<const char*>(&copy), sizeof(copy));
}

bool WantsTestFont(const LOGFONT& lf)
{
    return g_testFontForAll.load() || strncmp(lf.lfFaceName, TEST_FONT_FACE, LF_FACESIZE) == 0;
}

}  // namespace

void GdiUseTestFont(BOOL all) { g_testFontForAll.store(all != FALSE); }
BOOL GdiUsingTestFont() { return g_testFontForAll.load() ? TRUE : FALSE; }

// The cache owns the font and drops nothing, so the pointer stays valid and callers must not
// delete it.
CFontInstance* RealizeFont(const LOGFONT& logFont)
{
    static std::unordered_map<std::string, std::unique_ptr<CFontInstance>> cache;
    bool test = WantsTestFont(logFont);
    // The prefix keeps the test font and the real font of one LOGFONT apart when GdiUseTestFont is
    // switched during a run.
    std::string key = (test ? "T" : "F") + CacheKey(logFont);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    std::unique_ptr<CFontInstance> instance;
    if (!test) {
        auto ft = std::make_unique<CFreeTypeFont>();
        if (ft->Open(logFont))
            instance = std::move(ft);
    }
    // No usable face (no fonts installed): the test font keeps text measurable and visible.
    if (!instance)
        instance = std::make_unique<CTestFont>(logFont);
    CFontInstance* raw = instance.get();
    // A test font standing in for a face that failed to open is stored under the "F" key too, so
    // the search is not repeated for this LOGFONT.
    cache.emplace(key, std::move(instance));
    return raw;
}

std::mutex& FontLock() { return g_fontLock; }

CGbkChar GbkCharAt(const char* text, int length, int i)
{
    const BYTE b = BYTE(text[i]);
    if (b >= 0x81 && b <= 0xFE && i + 1 < length && text[i + 1] != 0) {
        static std::unordered_map<WORD, char32_t> codes;  // under FontLock()
        const WORD pair = WORD(b << 8 | BYTE(text[i + 1]));
        auto found = codes.find(pair);
        if (found == codes.end()) {
            // The bytes D6 D0 form the key 0xD6D0 and give U+4E2D. A pair that does not convert to
            // exactly one code point is remembered as '?', and still takes two bytes.
            std::u32string cp = GbkToUtf32(std::string_view(text + i, 2));
            found = codes.emplace(pair, cp.size() == 1 ? cp[0] : char32_t('?')).first;
        }
        return CGbkChar{2, found->second};
    }
    // A lone lead byte, 0x80 and 0xFF become '?' and take one byte, so a caller's loop moves on
    // with any input.
    return CGbkChar{1, b < 0x80 ? char32_t(b) : char32_t('?')};
}
