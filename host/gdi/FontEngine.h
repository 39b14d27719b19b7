#pragma once
// Realised fonts: metrics and rendered glyphs of a LOGFONT, from FreeType or the test font.
// Realised fonts are cached for the life of the process and used from the UI thread; the cache
// itself is locked so a render thread may measure too.

#include "host/gdi/wingdi.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct CGlyph {
    int advance = 0;  // pixels along the baseline
    int left = 0;     // bitmap offset from the pen position
    int top = 0;      // bitmap top above the baseline
    int width = 0;
    int height = 0;
    std::vector<BYTE> coverage;  // width x height, 0..255
};

class CFontInstance {
public:
    virtual ~CFontInstance() = default;
    const TEXTMETRIC& Metrics() const { return m_metrics; }
    const LOGFONT& LogFont() const { return m_logFont; }
    // Glyph of one character (a code point); never null.
    virtual const CGlyph& Glyph(char32_t codePoint) = 0;
    // The font file drawn from; empty for the test font.
    virtual std::string FileName() const { return {}; }
    // Escapement in tenths of degrees, counter-clockwise.
    int Escapement() const { return m_logFont.lfEscapement; }
    int UnderlinePosition() const { return m_underlinePos; }  // below the baseline
    int LineThickness() const { return m_lineThickness; }

protected:
    TEXTMETRIC m_metrics{};
    LOGFONT m_logFont{};
    int m_underlinePos = 1;
    int m_lineThickness = 1;
};

// Held by every text call: realised fonts and their glyph caches are shared.
std::mutex& FontLock();

// The realised font for a logical font (the test font when it is asked for or forced).
CFontInstance* RealizeFont(const LOGFONT& logFont);

// One character of GBK text: its byte length (1 or 2) and code point.
struct CGbkChar {
    int bytes;
    char32_t code;
};
// The character that starts at byte i of text (i below length); a lead byte without a trail (or
// followed by a zero) stands alone. Callers hold FontLock(). Text is read one character at a time
// so that measuring or drawing a long line needs no memory that grows with it.
CGbkChar GbkCharAt(const char* text, int length, int i);
