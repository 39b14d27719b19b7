// The rich-text markup: a style sheet and a markup text of the fuzzer's bytes, measured at a width
// and drawn, with the test font.

#include "fuzz/support/FuzzCanvas.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/gdi/text.h"
#include "uikit/richtext/HtmlTextRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static CFuzzCanvas* canvas = [] {
        GdiUseTestFont(TRUE);
        return new CFuzzCanvas(160, 120);
    }();
    CFuzzInput input(data, size);
    const int maxWidth = input.U16() % 400;
    const bool breaks = input.Bool();
    std::string sheet = input.Bool() ? input.Text(400) : std::string();
    std::vector<uint8_t> bytes = input.Rest();
    std::string markup(bytes.begin(), bytes.end());

    CHtmlTextRenderer renderer;
    renderer.SetLinkOpener([](const std::string&) { return true; });
    renderer.SetMaxWidth(maxWidth);
    renderer.SetConvertLineBreaks(breaks);
    if (!sheet.empty())
        renderer.SetStyleSheet(sheet.c_str());
    SIZE measured{};
    renderer.Measure(canvas->dc(), markup.c_str(), &measured);
    RECT rect{0, 0, measured.cx, measured.cy};
    renderer.Draw(canvas->dc(), &rect);
    renderer.TrackMouse(POINT{measured.cx / 2, measured.cy / 2});
    return 0;
}
