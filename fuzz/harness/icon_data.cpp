// Icon data that reaches the program from resources and files: single icon and cursor images,
// animated cursors and .ico file images, turned into icons, drawn step by step, greyed and
// resized.

#include "fuzz/support/FuzzCanvas.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/gdi/icon.h"
#include "uikit/images/IconFiles.h"

namespace {

void Draw(HICON icon)
{
    CFuzzCanvas canvas(64, 64);
    const int steps = GdiIconStepCount(icon);
    for (int step = 0; step < steps && step < 8; ++step)
        DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, UINT(step), nullptr, DI_NORMAL);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    CFuzzInput input(data, size);
    const UINT mode = input.U8() % 3;
    const std::vector<uint8_t> bytes = input.Rest();
    const DWORD length = DWORD(bytes.size());
    HICON icon = nullptr;
    if (mode == 2)
        icon = LoadIconFromIcoData(bytes.data(), length);
    else
        icon = CreateIconFromResourceEx(bytes.data(), length, mode == 0, ICON_RESOURCE_VERSION, 0, 0, 0);
    if (icon == nullptr)
        return 0;
    Draw(icon);
    for (HICON made : {CreateGrayIcon(icon), CopyIcon(icon, 24, 40)}) {
        if (made != nullptr) {
            Draw(made);
            DestroyIcon(made);
        }
    }
    DestroyIcon(icon);
    return 0;
}
