// The built-in GIF/TGA library "KQGIFTGA.dll": its GIF half runs on the client's own decoder
// (CKQGifImage); a handle is one open decoder. Nothing in the program decodes TGA pictures: the
// TGA exports are present, as the loader requires, and refuse every call.
#include "uikit/images/ImageComponents.h"

#include "platform/log/LogFile.h"
#include "uikit/images/KQGifImage.h"

namespace {

// Flat functions over the GIF decoder, listed in a table by name. The two load functions create a
// CKQGifImage and give it out as an untyped handle; the other GIF functions cast that handle back
// and forward to the decoder, which keeps the open picture and the reading position between calls
// until GifClose deletes it. Functions that read through a handle answer a null one with 0 or
// null. RegisterImageComponents enters this table, beside the JPEG and PNG ones, into the module
// registry.
CKQGifImage* Of(void* handle)
{
    return static_cast<CKQGifImage*>(handle);
}

int GifLoadFromMem(void** handle, const void* data, DWORD size, int flag)
{
    if (!handle)
        return CKQGifImage::kFailed;
    auto* gif = new CKQGifImage;
    // A decoder that could not open its data is deleted here and the handle becomes null, so after
    // kFailed the caller has nothing to close.
    if (gif->LoadGifFromMem(data, size, flag) != CKQGifImage::kOk) {
        delete gif;
        *handle = nullptr;
        return CKQGifImage::kFailed;
    }
    *handle = gif;
    return CKQGifImage::kOk;
}

int GifLoadFile(void** handle, LPCSTR path)
{
    if (!handle)
        return CKQGifImage::kFailed;
    auto* gif = new CKQGifImage;
    if (gif->LoadGifFile(path) != CKQGifImage::kOk) {
        delete gif;
        *handle = nullptr;
        return CKQGifImage::kFailed;
    }
    *handle = gif;
    return CKQGifImage::kOk;
}

int GifClose(void* handle)
{
    // Deleting null does nothing, so a null handle also returns 1. Any copy of the handle is
    // invalid afterwards.
    delete Of(handle);
    return 1;
}

int GifImageSize(void* handle, int* width, int* height, COLORREF* background)
{
    return handle ? Of(handle)->GetImageSize(width, height, background) : 0;
}

int GifGlobalTotal(void* handle, int* backgroundIndex)
{
    return handle ? Of(handle)->GetGlobalColorIndexTotal(backgroundIndex) : 0;
}

int GifGlobalData(void* handle, BYTE* buffer, int size)
{
    return handle ? Of(handle)->GetGlobalColorIndexData(buffer, size) : 0;
}

void* GifNextRaw(void* handle)
{
    // The record leaves as void*; it must be cast back to CGifRawFrame before deletion, or its
    // destructor would not run.
    return handle ? Of(handle)->GetNextRawFrameData() : nullptr;
}

int GifNextImage(void* handle, int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                 COLORREF* transparentColor, HPALETTE* palette, int* disposal, int* delay)
{
    // The HPALETTE* in eighth place picks the palette overload, not the mask one. A null handle
    // gives kError, the same 0 as a damaged image.
    return handle ? Of(handle)->GetNextImage(left, top, width, height, bitmap, transparent, transparentColor, palette,
                                             disposal, delay)
                  : CKQGifImage::kError;
}

int GifReset(void* handle)
{
    if (!handle)
        return 0;
    Of(handle)->Reset();
    return 1;
}

HBITMAP GifCurrentBmp(void* handle)
{
    return handle ? Of(handle)->CreateCurrentBmp() : nullptr;
}

int TgaRefuse()
{
    TheLog().Printf("【KQGIFTGA】TGA pictures are not supported");
    return 0;
}

template <typename F>
BUILTINPROC Proc(F f)
{
    // Only the address is kept: a caller must cast it back to the function's exact signature
    // before calling.
    return reinterpret_cast<BUILTINPROC>(f);
}

const BuiltinExport kExports[] = {
    {"GetNextRawFrameData", Proc(&GifNextRaw)},
    {"GetGlobalColorIndexData", Proc(&GifGlobalData)},
    {"GetGlobalColorIndexTotal", Proc(&GifGlobalTotal)},
    {"GetNextImage", Proc(&GifNextImage)},
    {"GetImageSize", Proc(&GifImageSize)},
    {"CloseGifHandle", Proc(&GifClose)},
    {"LoadGifFromMem", Proc(&GifLoadFromMem)},
    {"LoadGifFile", Proc(&GifLoadFile)},
    {"Reset", Proc(&GifReset)},
    {"CreateCurrentBmp", Proc(&GifCurrentBmp)},
    {"LoadTGAFile", Proc(&TgaRefuse)},
    {"LoadTgaFromMem", Proc(&TgaRefuse)},
    {"CreateBitmapFromTGA", Proc(&TgaRefuse)},
    {"CloseTGAHandle", Proc(&TgaRefuse)},
    {"GetTgaWidth", Proc(&TgaRefuse)},
    {"GetTgaHeight", Proc(&TgaRefuse)},
    {"GetTgaPalNum", Proc(&TgaRefuse)},
    {"GetTgaPixelDepth", Proc(&TgaRefuse)},
    {"GetTgaGetImageData", Proc(&TgaRefuse)},
    {"GetTgaGetImagePalData", Proc(&TgaRefuse)},
    {"GetTgaGetImageAlphaData", Proc(&TgaRefuse)},
};

}  // namespace

const BuiltinExport* GetKQGifTgaExports()
{
    return kExports;
}

int GetKQGifTgaExportCount()
{
    return int(sizeof(kExports) / sizeof(kExports[0]));
}

void RegisterImageComponents()
{
    // The initialiser of a local static runs once, so repeated calls register nothing twice.
    static const bool registered = [] {
        CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
        registry.Register(KQJPG_MODULE_NAME, GetKQJpgExports(), GetKQJpgExportCount());
        registry.Register(KQPNG_MODULE_NAME, GetKQPngExports(), GetKQPngExportCount());
        registry.Register(KQGIFTGA_MODULE_NAME, GetKQGifTgaExports(), GetKQGifTgaExportCount());
        InstallGdiplusImageDecoder();
        return true;
    }();
    (void)registered;
}
