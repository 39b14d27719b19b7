// odskingen: draws the control library's default skins and writes them, in four colour variants,
// in both forms the library reads:
//
//   odskingen OUTPUT-FOLDER
//
//   TORVA_skn<n>.ini        the skin ini (every section and key the control classes read)
//   ODCtrlRes_skn<n>.dll    its resource module: images, the link cursor, the message and wait
//                           dialog templates
//   TORVA_skn<n>.pkg        the same skin as a resource package (KQTheme.ini and the files)

#include "host/kernel/resource.h"
#include "host/kernel/respack.h"
#include "odctrl/package/KQResPackage.h"
#include "tools/odskingen/SkinSections.h"
#include "tools/rc/ResourceCompiler.h"
#include "tools/ToolUsage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace odskin;
namespace fs = std::filesystem;

// The dialogs the message and wait dialogs are made from. UTF-8, as the resource compiler reads.
constexpr char8_t kDialogScript[] = u8R"(
dialog 1 0, 0, 220, 86 {
    style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
    caption "提示"
    font 9 "宋体"
    ltext "" 1001 12, 12, 24, 24
    ltext "" 1002 44, 14, 164, 36
    defpushbutton "确定" 1 26, 62, 40, 14
    pushbutton "取消" 2 70, 62, 40, 14
    pushbutton "是" 6 114, 62, 40, 14
    pushbutton "否" 7 158, 62, 40, 14
}
dialog 2 0, 0, 200, 80 {
    style WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
    caption "请稍候"
    font 9 "宋体"
    ltext "" 1001 10, 10, 24, 24
    ltext "正在处理，请稍候……" 1002 42, 14, 150, 16
    control "" 1003 "msctls_progress32" 42, 36, 146, 10
    pushbutton "取消" 2 75, 56, 50, 14
}
)";

// Replaces the whole file. Binary mode matters for the ini text as well as for the images, since
// its CR LF line ends are already in the bytes.
bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Checked once, after close: a failed open or write leaves the stream in a failed state, and
    // close flushes the buffer, so an error that shows only at that point, such as a full disk, is
    // caught too.
    if (!out) {
        std::fprintf(stderr, "odskingen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// BuildModule writes files under these names, ModuleScript refers to them and WritePackage reuses
// them below "images\", so the three agree only by going through here.
std::string ImageFile(int id)
{
    return "img" + std::to_string(id) + ".bmp";
}

// The resource script of the module: the images by number, the cursor, the dialogs.
std::string ModuleScript(const std::vector<SkinImage>& images)
{
    // The literal is char8_t, which std::string does not accept; the cast keeps the UTF-8 bytes
    // unchanged.
    std::string script(reinterpret_cast<const char*>(kDialogScript));
    for (const SkinImage& image : images) {
        const std::string file = "\"" + ImageFile(image.id) + "\"\n";
        // Image 5 becomes either bitmap 5 "img5.bmp", which the compiler stores without the
        // 14-byte file header, or data "KQImage" 5 "img5.bmp", which keeps the file whole.
        script += image.bitmapResource ? "bitmap " + std::to_string(image.id) + " " + file
                                       : "data \"KQImage\" " + std::to_string(image.id) + " " + file;
    }
    script += "cursor " + std::to_string(kLinkCursor) + " \"link.cur\"\n";
    return script;
}

// Compiles the module from files drawn into work; its bytes in module.
bool BuildModule(const fs::path& work, const std::vector<SkinImage>& images, const std::string& cursor,
                 std::vector<BYTE>& module)
{
    // All files have to be on disk before CompileText runs, because the script names them relative
    // to work and the compiler reads them while parsing.
    for (const SkinImage& image : images) {
        if (!WriteFile(work / ImageFile(image.id), image.pixmap.Bmp()))
            return false;
    }
    if (!WriteFile(work / "link.cur", cursor))
        return false;
    CResourceCompiler compiler;
    if (!compiler.CompileText(ModuleScript(images), work.string(), "odskin.rc")) {
        std::fprintf(stderr, "odskingen: %s\n", compiler.GetError().c_str());
        return false;
    }
    module = compiler.Build();
    return true;
}

// A dialog template of the module, for the package.
std::string DialogBytes(const std::vector<BYTE>& module, DWORD id)
{
    // Reads the finished module back instead of compiling the dialogs again, so the package holds
    // the same template bytes as the module. An empty result means the module could not be parsed
    // or has no such dialog, and WritePackage turns that into an error.
    CResourcePackReader reader;
    if (!reader.Parse(module))
        return {};
    for (const ResEntry& entry : reader.Entries()) {
        if (entry.type.id == RT_ID_DIALOG && entry.name.id == id)
            return std::string(reinterpret_cast<const char*>(reader.Data(entry)), entry.size);
    }
    return {};
}

// Variant("ODCtrlRes_skn", 2, ".dll") gives "ODCtrlRes_skn2.dll".
std::string Variant(const char* prefix, int n, const char* suffix)
{
    return prefix + std::to_string(n) + suffix;
}

// Collects all contents in memory before the package is opened. Each image, cursor and dialog is
// entered twice, as a key of the Resource section and as a file, both under the same name; that
// shared name is how the ini finds the file.
bool WritePackage(const fs::path& path, const std::vector<SkinSection>& sections, const std::vector<SkinImage>& images,
                  const std::string& cursor, const std::vector<BYTE>& module)
{
    SkinSection resource{"Resource", {}};
    std::vector<std::pair<std::string, std::string>> files;
    for (const SkinImage& image : images) {
        std::string name = "images\\" + ImageFile(image.id);
        resource.keys.push_back({"KQImage" + std::to_string(image.id), name});
        files.push_back({name, image.pixmap.Bmp()});
    }
    resource.keys.push_back({"Cursor" + std::to_string(kLinkCursor), "cursors\\link.cur"});
    files.push_back({"cursors\\link.cur", cursor});
    // The dialogs in kDialogScript must carry these two numbers, otherwise DialogBytes comes back
    // empty and the package is refused.
    for (int dialog : {kMsgDialog, kWaitDialog}) {
        std::string name = "dialogs\\dialog" + std::to_string(dialog) + ".dlg";
        resource.keys.push_back({"Dialog" + std::to_string(dialog), name});
        files.push_back({name, DialogBytes(module, DWORD(dialog))});
    }
    std::vector<SkinSection> all{resource};
    all.insert(all.end(), sections.begin(), sections.end());
    // Comes last because its text needs the finished Resource section.
    files.push_back({"KQTheme.ini", IniText(all)});

    // Keeps the contents of an earlier run out of the new package. A path that does not exist is
    // no error here.
    fs::remove(path);
    CKQResPackage package;
    if (!package.Open(path.string().c_str(), TRUE))
        return false;
    for (const auto& [name, bytes] : files) {
        // Empty contents are refused before AddFile: they are how a missing dialog template shows
        // up.
        if (bytes.empty() || !package.AddFile(name.c_str(), reinterpret_cast<const BYTE*>(bytes.data()),
                                              DWORD(bytes.size()), 0, nullptr, 0, TRUE)) {
            std::fprintf(stderr, "odskingen: cannot store %s in %s\n", name.c_str(), path.c_str());
            return false;
        }
    }
    package.Close();
    return true;
}

// Draws everything once and uses it for both forms, so module and package cannot differ in their
// pictures. The module has to be built first, as WritePackage takes the dialogs from it.
bool WriteVariant(const fs::path& folder, int n)
{
    const SkinPalette& palette = Palette(n);
    std::vector<SkinImage> images = DrawSkinImages(palette);
    std::string cursor = DrawLinkCursor(palette).Cursor(kLinkHotX, kLinkHotY);
    fs::path work = folder / Variant(".odskingen-", n, "");
    std::error_code ignored;
    // Clears what an interrupted run may have left; the error code overload keeps a missing folder
    // from mattering.
    fs::remove_all(work, ignored);
    fs::create_directories(work);
    std::vector<BYTE> module;
    bool built = BuildModule(work, images, cursor, module);
    // Runs before built is tested, so the working folder goes away after a failed build too.
    fs::remove_all(work, ignored);
    if (!built)
        return false;

    const std::string moduleName = Variant("ODCtrlRes_skn", n, ".dll");
    std::vector<SkinSection> sections = MakeSkinSections(palette);
    // The ini form needs only the module's file name in its Resource section; the package form
    // gets its own Resource section in WritePackage, which is why sections is passed there without
    // this one.
    std::vector<SkinSection> withModule{{"Resource", {{"ResFile", moduleName}}}};
    withModule.insert(withModule.end(), sections.begin(), sections.end());
    // Stops at the first failure, and files already written stay in the folder.
    return WriteFile(folder / moduleName, std::string(module.begin(), module.end())) &&
           WriteFile(folder / Variant("TORVA_skn", n, ".ini"), IniText(withModule)) &&
           WritePackage(folder / Variant("TORVA_skn", n, ".pkg"), sections, images, cursor, module);
}

}  // namespace

// Exit codes are 2 for a wrong number of arguments and 1 when the folder or a variant fails.
int main(int argc, char** argv)
{
    const char* usage = "usage: odskingen OUTPUT-FOLDER";
    // A result of 0 or more is an exit code and ends the run; a negative one means carry on.
    if (const int code = CheckToolCommandLine(argc, argv, "odskingen", usage, {}); code >= 0)
        return code;
    if (argc != 2) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    fs::path folder(argv[1]);
    std::error_code error;
    // An existing folder is not an error, so the tool can be run again into the same place.
    fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "odskingen: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (int n = 0; n < kVariantCount; ++n) {
        if (!WriteVariant(folder, n))
            return 1;
    }
    return 0;
}
