// Small helpers many windows share: a PNG picture from the resources, the window screenshot, the
// compact-layout test and a bitmap's size.

#include "client/app/Notices.h"

#include "client/frame/MainFrame.h"
#include "host/afx/WinApp.h"
#include "host/base/codepage.h"
#include "host/base/gbk.h"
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
#include <string>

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

void TellChat(HWND hwnd, LPCSTR line)
{
    if (CMainFrame* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(hwnd)))
        frame->AppendChatLine(line, kSnapshotLineColour, kSnapshotLineSize);
}

// A screenshot that was not written says so in the log and on the chat panel.
int SnapshotFailed(HWND hwnd, LPCSTR cause, LPCSTR line)
{
    TheLog().Printf("【SaveWindowSnapshot】%s", cause);
    TellChat(hwnd, line);
    return 0;
}

// A bitmap the clipboard took is the clipboard's: its next emptying deletes it, so it is never
// deleted here (a handle deleted twice may by then name the next screenshot's bitmap). One the
// clipboard refused is still ours.
void GiveToClipboard(HBITMAP bitmap)
{
    if (CopyBitmapToClipboard(bitmap))
        return;
    TheLog().Printf("【SaveWindowSnapshot】the clipboard did not take the picture");
    DeleteObject(bitmap);
}

// The folder with every separator written '/', as the file system names it: the chat line shows
// one kind. The second byte of a double-byte character may be 0x5C and stays as it is.
std::string ForwardSlashes(LPCSTR folder)
{
    std::string path = folder != nullptr ? folder : "";
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsDBCSLeadByte(BYTE(path[i])) && i + 1 < path.size())
            ++i;
        else if (path[i] == '\\')
            path[i] = '/';
    }
    return path;
}

// "<folder>/<date and time to the millisecond>.jpg"
CString SnapshotName(LPCSTR folder)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::string base = ForwardSlashes(folder);
    if (base.empty() || base.back() != '/')
        base += '/';
    CString name;
    name.Format("%s%04d年%02d月%02d日%02d时%02d分%02d秒%03d.jpg", base.c_str(), now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return name;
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
    if (hwnd == nullptr) {
        TheLog().Printf("【SaveWindowSnapshot】no main window to take");
        return 0;
    }
    HBITMAP bitmap = CopyWindowArea(hwnd);
    if (bitmap == nullptr)
        return SnapshotFailed(hwnd, "the window could not be copied", "截图失败：无法复制窗口");
    HGLOBAL dib = DDBToDIB(bitmap, BI_RGB, nullptr);
    GiveToClipboard(bitmap);
    if (dib == nullptr)
        return SnapshotFailed(hwnd, "the picture could not be converted", "截图失败：无法转换图像");
    const CString name = SnapshotName(folder);
    std::error_code ignored;
    std::filesystem::create_directories(FileSystemName(folder), ignored);
    int saved = KQJpgWriteDibToJpeg(dib, FileSystemName(name).c_str(), kSnapshotQuality);
    GlobalFree(dib);
    if (!saved) {
        CString cause, line;
        cause.Format("%s could not be written", LPCSTR(name));
        line.Format("截图未能存储到%s", LPCSTR(name));
        return SnapshotFailed(hwnd, cause, line);
    }
    if (written)
        *written = name;
    CString line;
    line.Format("截图已存储到%s", LPCSTR(name));
    TellChat(hwnd, line);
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
