/*
 * Catches the theme store's messages in a list and builds the skin folder that the theme tests
 * load. CShownMessages puts Record into the store's static reporter and restores the previous one
 * when destroyed. The list is shared by the whole process and cleared at both ends, so two
 * catchers alive at once would disturb each other.
 */
#include "tests/odctrl/core/ThemeTestSupport.h"

const char kNoIniMessage[] = "无法找到配置文件，初始化自绘控件类库失败！";
const char kNoModuleMessage[] = "无法找到资源文件，初始化自绘控件类库失败！";
const char kNoPackageIniMessage[] = "无法在资源包中找到配置文件，初始化自绘控件类库失败！";

namespace {

std::vector<std::string>& Shown()
{
    static std::vector<std::string> shown;
    return shown;
}

void Record(LPCSTR text)
{
    Shown().push_back(text);
}

constexpr char kModuleScript[] = R"(
data "KQImage" 101 "strip.bmp"
bitmap 102 "small.bmp"
cursor 7 "arrow.cur"
dialog 300 0, 0, 120, 60 {
    caption "Skin"
    pushbutton "OK" 1 10, 10, 40, 14
}
)";

}  // namespace

CShownMessages::CShownMessages() : m_previous(CODTheme::s_pfnReport)
{
    Shown().clear();
    CODTheme::s_pfnReport = &Record;
}

CShownMessages::~CShownMessages()
{
    CODTheme::s_pfnReport = m_previous;
    Shown().clear();
}

const std::vector<std::string>& CShownMessages::Texts() const
{
    return Shown();
}

void CShownMessages::Clear()
{
    Shown().clear();
}

CSkinFolder::CSkinFolder(const std::string& iniText)
{
    // The images are written before WriteModule runs, because the module script refers to them by
    // file name.
    dir.Write("strip.bmp", skinfiles::Bmp(40, 10, 0x00FF00, 0x0000FF));
    dir.Write("small.bmp", skinfiles::Bmp(8, 6, 0x123456));
    dir.Write("arrow.cur", skinfiles::Cursor(3, 5));
    module = skinfiles::WriteModule(dir, OD_DEFAULT_RESFILE, kModuleScript);
    ini = dir.Write("skin.ini", iniText);
}
