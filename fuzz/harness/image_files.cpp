// Image files the program loads from disk: bitmaps (.bmp), icons (.ico) and cursors (.cur) of the
// fuzzer's bytes, each loaded at a few sizes and drawn.

#include "fuzz/support/FuzzCanvas.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/gdi/ResourceImages.h"
#include "host/gdi/icon.h"
#include "host/kernel/resource.h"

// The leading bytes pick the image type, size and flags, and the rest becomes the scratch file
// that LoadImageA reads. Bitmaps reach the canvas through a memory DC, while icons and cursors
// share the DrawIconEx path. A failed write or load ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static bool installed = (GdiInstallResourceImages(), true);
    (void)installed;
    static const std::string path = FuzzScratchPath("image.bin");
    CFuzzInput input(data, size);
    // Gives 0, 1 or 2, the values of IMAGE_BITMAP, IMAGE_ICON and IMAGE_CURSOR.
    const UINT type = input.U8() % 3;
    const int cx = input.U8() % 70, cy = input.U8() % 70;
    const UINT flags = LR_LOADFROMFILE | (input.Bool() ? LR_CREATEDIBSECTION : 0) | (input.Bool() ? LR_DEFAULTSIZE : 0);
    std::vector<uint8_t> bytes = input.Rest();
    if (!FuzzWriteFile(path, bytes.data(), bytes.size()))
        return 0;
    HANDLE image = LoadImageA(nullptr, path.c_str(), type, cx, cy, flags);
    if (!image)
        return 0;
    CFuzzCanvas canvas(80, 80);
    if (type == IMAGE_BITMAP) {
        HDC source = CreateCompatibleDC(canvas.dc());
        HGDIOBJ old = SelectObject(source, image);
        BitBlt(canvas.dc(), 0, 0, 80, 80, source, 0, 0, SRCCOPY);
        // The bitmap must leave the DC first, as DeleteObject fails on a selected one.
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(image);
    } else {
        HICON icon = static_cast<HICON>(image);
        DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, 3);
        ICONINFO info{};
        if (GetIconInfo(icon, &info)) {
            // GetIconInfo creates both bitmaps for the caller, so they would leak on each run.
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        DestroyIcon(icon);
    }
    return 0;
}
