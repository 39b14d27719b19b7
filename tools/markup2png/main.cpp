// markup2png: lays a markup file out with the rich-text renderer and saves the picture as PNG.
//
//   markup2png [--width N] [--test-font] [--margin N] INPUT.txt OUTPUT.png
//
// INPUT is UTF-8 (it is turned into the program's GBK text). The picture is the measured size
// plus the margin on every side, on the tip background colour with a one-pixel frame, the way
// the table's help tip shows it. --width sets the renderer's maximum width (wrapping); --test-font
// uses the fixed test font instead of the real faces.

#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/gdi/text.h"
#include "tools/ToolUsage.h"
#include "uikit/richtext/HtmlTextRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct COptions {
    int width = 0;
    int margin = 12;
    bool testFont = false;
    const char* input = nullptr;
    const char* output = nullptr;
};

bool ParseOptions(int argc, char** argv, COptions* out)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc) {
            out->width = std::atoi(argv[++i]);
            if (out->width < 0 || out->width > 4000)
                return false;
        } else if (std::strcmp(argv[i], "--margin") == 0 && i + 1 < argc) {
            out->margin = std::atoi(argv[++i]);
            if (out->margin < 0 || out->margin > 200)
                return false;
        } else if (std::strcmp(argv[i], "--test-font") == 0) {
            out->testFont = true;
        } else if (out->input == nullptr) {
            out->input = argv[i];
        } else if (out->output == nullptr) {
            out->output = argv[i];
        } else {
            return false;
        }
    }
    return out->input != nullptr && out->output != nullptr;
}

// A memory DC with a top-down 32-bit DIB section selected.
struct CCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    CCanvas(int w, int h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~CCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: markup2png [--width N] [--margin N] [--test-font] INPUT.txt OUTPUT.png";
    const int code = CheckToolCommandLine(argc, argv, "markup2png", usage,
                                          {{"--width", true}, {"--margin", true}, {"--test-font", false}});
    if (code >= 0)
        return code;
    COptions options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    std::ifstream file(options.input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "markup2png: cannot read %s\n", options.input);
        return 1;
    }
    std::stringstream content;
    content << file.rdbuf();
    std::string markup = Utf8ToGbk(content.str());
    if (options.testFont)
        GdiUseTestFont(TRUE);

    CHtmlTextRenderer renderer;
    renderer.SetMaxWidth(options.width);
    SIZE size{};
    {
        CCanvas probe(1, 1);
        renderer.Measure(probe.dc, markup.c_str(), &size);
    }
    int m = options.margin;
    int w = std::max<int>(size.cx + 2 * m, 1), h = std::max<int>(size.cy + 2 * m, 1);
    CCanvas canvas(w, h);
    RECT all{0, 0, w, h};
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    FillRect(canvas.dc, &all, back);
    DeleteObject(back);
    HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
    FrameRect(canvas.dc, &all, edge);
    DeleteObject(edge);
    // Measure again on the canvas so that drawing meets records of the same context.
    renderer.Measure(canvas.dc, markup.c_str(), &size);
    RECT text{m, m, m + size.cx, m + size.cy};
    renderer.Draw(canvas.dc, &text);
    if (!GdiSaveDCPng(canvas.dc, options.output)) {
        std::fprintf(stderr, "markup2png: cannot write %s\n", options.output);
        return 1;
    }
    std::printf("%s: %ld x %ld text, %d x %d picture\n", options.output, long(size.cx), long(size.cy), w, h);
    return 0;
}
