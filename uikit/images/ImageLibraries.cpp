/*
 * Binds the exports of the three built-in image components on first use and forwards the wrapper
 * calls to them. One CImageLibrary object per component holds a table of procedure pointers,
 * indexed by an enum that follows the order of its export names. A wrapper asks Get for its
 * pointer, which runs Load when nothing is bound yet, and returns its failure value if the pointer
 * is null. CGifTgaHandle works the same way while owning one decoder handle, which it closes
 * before opening another and on destruction. A failed load sticks until ResetImageLibraries clears
 * it.
 */
#include "uikit/images/ImageLibraries.h"

#include "host/gdi/gdi.h"
#include "platform/compress/CompressDll.h"
#include "platform/log/LogFile.h"
#include "uikit/images/KQGifImage.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One library: its exports in declaration order, bound all or none.
class CImageLibrary {
public:
    // m_procs takes its size from m_names because the parameter has been moved from by then; this
    // relies on m_names being declared before m_procs.
    CImageLibrary(const char* moduleName, std::vector<const char*> exportNames)
        : m_moduleName(moduleName), m_names(std::move(exportNames)), m_procs(m_names.size(), nullptr)
    {
    }

    // The flags are first tested without the lock, so settled libraries cost no locking. One
    // thread does the binding while others wait at the lock and then pick up its result.
    bool Load()
    {
        if (m_loaded.load())
            return true;
        if (m_failed.load())
            return false;
        std::lock_guard<std::mutex> guard(m_lock);
        // Another thread may have finished between the tests above and taking the lock; without
        // this second look the module would be loaded and bound again.
        if (m_loaded.load() || m_failed.load())
            return m_loaded.load();
        RegisterImageComponents();
        CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
        const std::string folder = GetCompressDllFolder();
        const std::string path = folder.empty() ? std::string(m_moduleName) : folder + "\\" + m_moduleName;
        HMODULE module = registry.Load(path.c_str());
        if (!module) {
            TheLog().Printf("【CImageLibrary::Load】%s not found", path.c_str());
            // Later calls return at the unlocked test, so a missing module is logged once and not
            // on every wrapper call.
            m_failed = true;
            return false;
        }
        for (size_t i = 0; i < m_names.size(); ++i) {
            m_procs[i] = registry.GetExport(module, m_names[i]);
            if (!m_procs[i]) {
                TheLog().Printf("【CImageLibrary::Load】%s lacks %s", path.c_str(), m_names[i]);
                // Pointers bound earlier in the loop are dropped too: if the fourth name is
                // missing, the first three go back to null.
                std::fill(m_procs.begin(), m_procs.end(), nullptr);
                m_failed = true;
                return false;
            }
        }
        // Set last, once the table is complete: a thread that sees true in the unlocked test goes
        // straight on to read m_procs.
        m_loaded = true;
        return true;
    }

    // Puts the library back to its initial state, so the next Get binds it again. Get reads
    // m_procs without the lock, so no other thread may be calling wrappers during a reset.
    void Reset()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_loaded = false;
        m_failed = false;
        std::fill(m_procs.begin(), m_procs.end(), nullptr);
    }

    // The index is not range-checked and the cast is not verified: F must be the signature of the
    // export at that position in m_names.
    template <typename F>
    F Get(size_t index)
    {
        return Load() ? reinterpret_cast<F>(m_procs[index]) : nullptr;
    }

private:
    const char* m_moduleName;
    std::vector<const char*> m_names;
    std::vector<BUILTINPROC> m_procs;  // written under m_lock before m_loaded is set
    std::mutex m_lock;
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_failed{false};
};

// Values are positions in the name list in Jpg(): kFreeDataHandle is 9, and FreeDataHandle is the
// tenth name. Moving a name in one list but not the other would call a different export through
// the wrong signature. The PNG and GIF enums follow the same rule.
enum JpgExport { kLoadJpgFileImageData, kLoadJpgImageDataFromMem, kLoadJpgFile, kLoadJpgFromMem, kWriteBitmapToJpeg,
                 kWriteDibToJpeg, kWriteDibToJpegMEM, kGetPointerFromHandleLock, kUnLockDataHandle, kFreeDataHandle };
enum PngExport { kLoadPNGFile, kLoadPNGFromMem, kWriteBmpToPNGMem, kWriteBmpToPNGFile, kWriteImageDataToPNGMem };
enum GifExport { kGetNextRawFrameData, kGetGlobalColorIndexData, kGetGlobalColorIndexTotal, kGetNextImage,
                 kGetImageSize, kCloseGifHandle, kLoadGifFromMem, kLoadGifFile, kReset, kCreateCurrentBmp };

CImageLibrary& Jpg()
{
    static CImageLibrary library(KQJPG_MODULE_NAME,
                                 {"LoadJpgFileImageData", "LoadJpgImageDataFromMem", "LoadJpgFile", "LoadJpgFromMem",
                                  "WriteBitmapToJpeg", "WriteDibToJpeg", "WriteDibToJpegMEM",
                                  "GetPointerFromHandleLock", "UnLockDataHandle", "FreeDataHandle"});
    return library;
}

CImageLibrary& Png()
{
    static CImageLibrary library(KQPNG_MODULE_NAME, {"LoadPNGFile", "LoadPNGFromMem", "WriteBmpToPNGMem",
                                                     "WriteBmpToPNGFile", "WriteImageDataToPNGMem"});
    return library;
}

CImageLibrary& Gif()
{
    // The eleven TGA names at the end have no GifExport value, yet Load demands them as well: a
    // module lacking one of them fails for GIFs too.
    static CImageLibrary library(
        KQGIFTGA_MODULE_NAME,
        {"GetNextRawFrameData", "GetGlobalColorIndexData", "GetGlobalColorIndexTotal", "GetNextImage", "GetImageSize",
         "CloseGifHandle", "LoadGifFromMem", "LoadGifFile", "Reset", "CreateCurrentBmp", "LoadTGAFile",
         "LoadTgaFromMem", "CreateBitmapFromTGA", "CloseTGAHandle", "GetTgaWidth", "GetTgaHeight", "GetTgaPalNum",
         "GetTgaPixelDepth", "GetTgaGetImageData", "GetTgaGetImagePalData", "GetTgaGetImageAlphaData"});
    return library;
}

}  // namespace

BOOL LoadKQJpgLibrary()
{
    return Jpg().Load();
}

BOOL LoadKQPngLibrary()
{
    return Png().Load();
}

BOOL LoadKQGifTgaLibrary()
{
    return Gif().Load();
}

void ResetImageLibraries()
{
    Jpg().Reset();
    Png().Reset();
    Gif().Reset();
}

// ---- KQJPG.dll ----

int LoadJpgFromMem(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    // f is null when the library could not be bound. The out values are then left untouched, and
    // the 0 looks the same to the caller as a failed decode.
    auto f = Jpg().Get<PFN_LoadJpgFromMem>(kLoadJpgFromMem);
    return f ? f(data, size, bitmap, palette, width, height) : 0;
}

int LoadJpgFile(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    auto f = Jpg().Get<PFN_LoadJpgFile>(kLoadJpgFile);
    return f ? f(path, bitmap, palette, width, height) : 0;
}

int LoadJpgImageDataFromMem(const void* data, DWORD size, HGLOBAL* pixels, int* width, int* height, int* bitsPerPixel,
                            int* pitch, int flags, int reserved)
{
    auto f = Jpg().Get<PFN_LoadJpgImageDataFromMem>(kLoadJpgImageDataFromMem);
    return f ? f(data, size, pixels, width, height, bitsPerPixel, pitch, flags, reserved) : 0;
}

int LoadJpgFileImageData(LPCSTR path, HGLOBAL* pixels, int* width, int* height, int* bitsPerPixel, int* pitch,
                         int flags, int reserved)
{
    auto f = Jpg().Get<PFN_LoadJpgFileImageData>(kLoadJpgFileImageData);
    return f ? f(path, pixels, width, height, bitsPerPixel, pitch, flags, reserved) : 0;
}

int WriteDibToJpeg(HGLOBAL dib, LPCSTR path, int quality)
{
    auto f = Jpg().Get<PFN_WriteDibToJpeg>(kWriteDibToJpeg);
    return f ? f(dib, path, quality) : 0;
}

int WriteDibToJpegMEM(HGLOBAL dib, int quality, HGLOBAL* out)
{
    auto f = Jpg().Get<PFN_WriteDibToJpegMEM>(kWriteDibToJpegMEM);
    return f ? f(dib, quality, out) : 0;
}

int WriteBitmapToJpeg(HBITMAP bitmap, LPCSTR path, int quality, int x, int y, int width, int height, int reserved)
{
    auto f = Jpg().Get<PFN_WriteBitmapToJpeg>(kWriteBitmapToJpeg);
    return f ? f(bitmap, path, quality, x, y, width, height, reserved) : 0;
}

void* GetPointerFromHandleLock(HGLOBAL handle)
{
    auto f = Jpg().Get<PFN_GetPointerFromHandleLock>(kGetPointerFromHandleLock);
    return f ? f(handle) : nullptr;
}

int UnLockDataHandle(HGLOBAL handle)
{
    auto f = Jpg().Get<PFN_UnLockDataHandle>(kUnLockDataHandle);
    return f ? f(handle) : 0;
}

int FreeDataHandle(HGLOBAL handle)
{
    auto f = Jpg().Get<PFN_FreeDataHandle>(kFreeDataHandle);
    return f ? f(handle) : 0;
}

// ---- KQPNG.dll ----

int LoadPNGFromMem(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    auto f = Png().Get<PFN_LoadPNGFromMem>(kLoadPNGFromMem);
    return f ? f(data, size, bitmap, palette, width, height) : 0;
}

int LoadPNGFile(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    auto f = Png().Get<PFN_LoadPNGFile>(kLoadPNGFile);
    return f ? f(path, bitmap, palette, width, height) : 0;
}

int WriteBmpToPNGMem(HBITMAP bitmap, HGLOBAL* out)
{
    auto f = Png().Get<PFN_WriteBmpToPNGMem>(kWriteBmpToPNGMem);
    return f ? f(bitmap, out) : 0;
}

int WriteBmpToPNGFile(HBITMAP bitmap, LPCSTR path)
{
    auto f = Png().Get<PFN_WriteBmpToPNGFile>(kWriteBmpToPNGFile);
    return f ? f(bitmap, path) : 0;
}

int WriteImageDataToPNGMem(const void* pixels, int width, int height, int pitch, int bitsPerPixel, HGLOBAL* out,
                           int flags)
{
    auto f = Png().Get<PFN_WriteImageDataToPNGMem>(kWriteImageDataToPNGMem);
    return f ? f(pixels, width, height, pitch, bitsPerPixel, out, flags) : 0;
}

// ---- KQGIFTGA.dll ----

CGifTgaHandle::~CGifTgaHandle()
{
    Close();
}

// Does nothing without a handle, so the load calls and the destructor can run it freely. m_hGif is
// cleared even when the export is unavailable, so a second call cannot close the same handle
// again.
void CGifTgaHandle::Close()
{
    if (!m_hGif)
        return;
    if (auto f = Gif().Get<PFN_CloseGifHandle>(kCloseGifHandle))
        f(m_hGif);
    m_hGif = nullptr;
}

// Closing first means an object holds at most one GIF, and that a failed load has already given up
// the previous one. m_hGif is null when its address goes to the export.
int CGifTgaHandle::LoadGifFromMem(const void* data, DWORD size, int flag)
{
    Close();
    auto f = Gif().Get<PFN_LoadGifFromMem>(kLoadGifFromMem);
    return f ? f(&m_hGif, data, size, flag) : CKQGifImage::kFailed;
}

int CGifTgaHandle::LoadGifFile(LPCSTR path)
{
    Close();
    auto f = Gif().Get<PFN_LoadGifFile>(kLoadGifFile);
    return f ? f(&m_hGif, path) : CKQGifImage::kFailed;
}

int CGifTgaHandle::GetImageSize(int* width, int* height, COLORREF* background)
{
    auto f = Gif().Get<PFN_GetImageSize>(kGetImageSize);
    return f ? f(m_hGif, width, height, background) : 0;
}

int CGifTgaHandle::GetGlobalColorIndexTotal(int* backgroundIndex)
{
    auto f = Gif().Get<PFN_GetGlobalColorIndexTotal>(kGetGlobalColorIndexTotal);
    return f ? f(m_hGif, backgroundIndex) : 0;
}

int CGifTgaHandle::GetGlobalColorIndexData(BYTE* buffer, int size)
{
    auto f = Gif().Get<PFN_GetGlobalColorIndexData>(kGetGlobalColorIndexData);
    return f ? f(m_hGif, buffer, size) : 0;
}

void* CGifTgaHandle::GetNextRawFrameData()
{
    auto f = Gif().Get<PFN_GetNextRawFrameData>(kGetNextRawFrameData);
    return f ? f(m_hGif) : nullptr;
}

// The overload is chosen by the type of the eighth argument, so a bare nullptr there would be
// ambiguous; pass a typed pointer.
int CGifTgaHandle::GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                                COLORREF* transparentColor, HPALETTE* palette, int* disposal, int* delay)
{
    auto f = Gif().Get<PFN_GetNextImage>(kGetNextImage);
    return f ? f(m_hGif, left, top, width, height, bitmap, transparent, transparentColor, palette, disposal, delay)
             : CKQGifImage::kError;
}

int CGifTgaHandle::GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                                COLORREF* transparentIndex, HBITMAP* mask, int* disposal, int* delay)
{
    // Cleared before the checks, so an early return leaves no stale handle in the caller's
    // variable.
    if (mask)
        *mask = nullptr;
    // The handle is one of our own decoders: its mask form answers directly.
    if (!m_hGif || !Gif().Load())
        return CKQGifImage::kError;
    // This goes round the export table, whose GetNextImage takes a palette in that position. The
    // cast depends on m_hGif being set by nothing but the two load exports.
    return static_cast<CKQGifImage*>(m_hGif)->GetNextImage(left, top, width, height, bitmap, transparent,
                                                           transparentIndex, mask, disposal, delay);
}

int CGifTgaHandle::Reset()
{
    auto f = Gif().Get<PFN_GifReset>(kReset);
    return f ? f(m_hGif) : 0;
}

HBITMAP CGifTgaHandle::CreateCurrentBmp()
{
    auto f = Gif().Get<PFN_CreateCurrentBmp>(kCreateCurrentBmp);
    return f ? f(m_hGif) : nullptr;
}
