// The skin file of the skinned dialogs, of the fuzzer's bytes: every key the skinned windows read
// through the skin readers (own section, then KQDLG, then the default), the images its values
// name loaded from the theme folder (or, in the resource mode, as "id,type" from a module), and a
// skinned dialog with a skinned button created from it, hit-tested, resized, painted and closed.
// The theme folder holds a few small pictures the seeds name.
//
// Input: one byte of choices, the dialog's skin name (length-prefixed), then the skin file.

#include "fuzz/support/FuzzSupport.h"
#include "host/afx/afxwin.h"
#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/module.h"
#include "platform/settings/GamePaths.h"
#include "tests/host/user/TemplateBuilder.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQBitmap.h"
#include "uikit/skin/CoolButton.h"
#include "uikit/skin/SkinConfig.h"
#include "uikit/skin/SkinDialog.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

constexpr UINT kButtonId = 1001;

void WritePicture(const std::string& path, int width, int height, const std::function<DWORD(int, int)>& pixel)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(width, height, 32, &bits);
    if (!bitmap)
        std::abort();
    DWORD* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[y * width + x] = pixel(x, y);
    HGLOBAL dib = DDBToDIB(bitmap, 0, nullptr);
    if (!dib || !WriteDIBToBmpFile(path.c_str(), dib))
        std::abort();
    GlobalFree(dib);
    DeleteObject(bitmap);
}

// The game's paths point at a folder of the process's own; its theme folder gets the pictures.
std::string SetUpTheme()
{
    const std::string root = FuzzScratchPath("skin");
    std::error_code error;
    std::filesystem::create_directories(root + "/Theme", error);
    if (!InitGamePathsFor((root + "/torva.exe").c_str(), "TORVA", FALSE, root.c_str()))
        std::abort();
    // A 3 x 3 background with key-coloured corners, a four-frame strip and a five-frame shaped strip.
    WritePicture(root + "/Theme/bk.bmp", 30, 30, [](int x, int y) -> DWORD {
        return ((x < 3 || x >= 27) && (y < 3 || y >= 27)) ? 0x00FF00FF : 0x00203060;
    });
    WritePicture(root + "/Theme/close.bmp", 64, 14, [](int x, int) -> DWORD { return 0x00C03030 + DWORD(x / 16); });
    WritePicture(root + "/Theme/btn.bmp", 100, 20, [](int x, int y) -> DWORD {
        return (x >= 80 && (y < 2 || x % 20 < 2)) ? 0x00FF00FF : 0x00406080 + DWORD(x / 20);
    });
    return root + "/TORVA.thm";
}

const char* const kKeys[] = {
    "backgrdbmp", "backgrdbmpNA", "AnomalyFrame", "Resize", "usetitlemax", "ctrlcolor", "ctrltextcolor",
    "BorderWidth", "CaptionHeight", "titlealign", "title", "titlefont", "titlecolor", "titlemax",
    "titlerestore", "titleclose", "SysBtnRight", "SysBtnTop", "okbutton",
};

void ReadEveryKey(LPCSTR section)
{
    for (const char* key : kKeys) {
        CString value;
        SkinReadString(section, key, "default.bmp", value);
        SkinReadInt(section, key, 7);
        SkinReadColor(section, key, RGB(1, 2, 3));
        CString after = SkinAfterComma(value);
        CKQBitmap bitmap;
        if (SkinLoadImage(bitmap, value)) {
            SIZE size{};
            if (!bitmap.GetSize(&size) || size.cx < 1 || size.cy < 1)
                std::abort();
        }
        if (after != value)
            SkinLoadImage(bitmap, after);
    }
}

class CFuzzSkinDialog : public CSkinDialog {
public:
    explicit CFuzzSkinDialog(const std::string& name) : CSkinDialog(0)
    {
        SetSkinName(name.c_str());
        CTemplateBuilder t(WS_POPUP | DS_SETFONT, 0, 0, 150, 80, "Skinned");
        t.Item(0x80, "OK", WORD(kButtonId), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 30, 60, 14);
        m_template = t.Bytes();
    }
    BOOL Make() { return CreateIndirect(m_template.data(), m_template.size(), nullptr); }

private:
    std::vector<BYTE> m_template;
};

void RunDialog(const std::string& name, bool maximize)
{
    CFuzzSkinDialog dialog(name);
    if (dialog.Make()) {
        CCoolButton button;
        button.LoadSkin(&dialog, kButtonId, dialog.GetSkinSection(), "okbutton", 0, 0, TRUE);
        RECT window{};
        dialog.GetWindowRect(&window);
        for (int i = 0; i < 6; ++i)
            dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + i * 9, window.top + i * 5));
        dialog.MoveWindow(0, 0, 200 + name.size(), 120, TRUE);
        if (maximize)
            dialog.ToggleMaximize();
        dialog.ShowWindow(SW_SHOW);
        dialog.UpdateWindow();
        dialog.DestroyWindow();
    }
    // Dispatched, not dropped: a window's leftover messages belong to this input.
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static const std::string skinFile = SetUpTheme();
    CFuzzInput input(data, size);
    const uint8_t choices = input.U8();
    const std::string name = input.Text(24);
    const std::vector<uint8_t> text = input.Rest();
    if (!FuzzWriteFile(skinFile, text.data(), text.size()))
        return 0;
    // The resource mode reads "id,type" values from a module (here the program itself).
    SetSkinThemeModule((choices & 1) ? GetModuleHandle(nullptr) : nullptr);
    const std::string section = "KQDLG_" + name;
    ReadEveryKey(section.c_str());
    ReadEveryKey(nullptr);
    RunDialog(name, choices & 2);
    SetSkinThemeModule(nullptr);
    return 0;
}
