// Small helpers many windows share: a PNG picture from the resources, the window screenshot, the
// compact-layout test and a bitmap's size.

#include "client/app/Notices.h"

#include "client/frame/MainFrame.h"
#include "host/afx/WinApp.h"
#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/kernel/clock.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/paths.h"
#include "host/kernel/resource.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLibraries.h"
#include "uikit/images/ImageLoaders.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr COLORREF kSnapshotLineColour = 0xFF0000;
constexpr int kSnapshotLineSize = 8;
constexpr int kSnapshotQuality = 100;

HWND MainWindowHandle()
{
    CWinApp* app = AfxGetApp();
    HWND hwnd = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

// The window with its frame, in a new device bitmap the caller deletes.
HBITMAP CopyWindowArea(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    HDC windowDC = GetWindowDC(hwnd);
    if (windowDC == nullptr)
        return nullptr;
    HDC memory = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(windowDC, width, height) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, windowDC, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    ReleaseDC(hwnd, windowDC);
    return bitmap;
}

// The program's names are GBK; the file system's are UTF-8.
std::string FileSystemName(LPCSTR gbk)
{
    return HostPath(GbkToUtf8(gbk));
}

} // namespace

Gdiplus::Bitmap* LoadPngResource(UINT id, LPCSTR type)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC resource = FindResource(module, MAKEINTRESOURCE(id), type);
    if (resource == nullptr)
        return nullptr;
    DWORD size = SizeofResource(module, resource);
    const void* bytes = LockResource(LoadResource(module, resource));
    if (bytes == nullptr || size == 0)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (block == nullptr)
        return nullptr;
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK || stream == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream);
    stream->Release();
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

int SaveWindowSnapshot(LPCSTR folder, CString* written)
{
    HWND hwnd = MainWindowHandle();
    if (hwnd == nullptr)
        return 0;
    HBITMAP bitmap = CopyWindowArea(hwnd);
    if (bitmap == nullptr)
        return 0;
    CopyBitmapToClipboard(bitmap);
    HGLOBAL dib = DDBToDIB(bitmap, BI_RGB, nullptr);
    DeleteObject(bitmap);
    if (dib == nullptr)
        return 0;
    std::error_code ignored;
    std::filesystem::create_directories(FileSystemName(folder), ignored);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString name;
    name.Format("%s\\%04d年%02d月%02d日%02d时%02d分%02d秒%03d.jpg", folder, now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
    int saved = KQJpgWriteDibToJpeg(dib, FileSystemName(name).c_str(), kSnapshotQuality);
    GlobalFree(dib);
    if (!saved) {
        TheLog().Printf("【SaveWindowSnapshot】%s could not be written", LPCSTR(name));
        return 0;
    }
    if (written)
        *written = name;
    CString line;
    line.Format("截图已存储到%s", LPCSTR(name));
    if (CMainFrame* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(hwnd)))
        frame->AppendChatLine(line, kSnapshotLineColour, kSnapshotLineSize);
    return 1;
}

int IsSmallLayoutSize(int width, int height)
{
    if (width >= 1240 && height >= 951)
        return 0;
    return (width < 1400 || height < 827) ? 1 : 0;
}

int IsSmallLayout()
{
    HWND hwnd = MainWindowHandle();
    if (hwnd == nullptr)
        return 0;
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return IsSmallLayoutSize(rect.right - rect.left, rect.bottom - rect.top);
}
