/*
 * Works out where a game's ini, theme folder and theme file lie and expands path macros.
 * InitGamePaths finds the executable's folder and passes it to InitGamePathsFor, which derives the
 * paths and stores them in g_paths. The getters and the %game% macro read that state, so
 * initialisation should come first; until then the paths are empty and the skin is off.
 */
#include "platform/settings/GamePaths.h"

#include "host/base/gbk.h"
#include "host/kernel/paths.h"
#include "host/kernel/registry.h"
#include "platform/log/LogFile.h"
#include "platform/settings/SharedRegistry.h"
#include "platform/util/PathUtil.h"
#include "platform/util/TextReplace.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_lock;  // guards g_paths
GamePathState g_paths{};

bool Store(char (&field)[MAX_PATH], const std::string& value, const char* what)
{
    // The field must also hold the terminating zero, so 259 bytes is the longest value. A longer
    // one is refused, not cut, since a shortened path would name something else.
    if (value.size() >= MAX_PATH) {
        TheLog().Printf("【InitGamePaths】%s longer than %d bytes: %s", what, MAX_PATH - 1, value.c_str());
        return false;
    }
    std::memcpy(field, value.c_str(), value.size() + 1);
    return true;
}

std::string Lower(std::string text)
{
    GbkMakeLower(text.data(), text.size());
    return text;
}

// The share root for the share layout, or empty when the path has no "Game\<name>" part.
std::string ShareRoot(const std::string& exePath, const std::string& name)
{
    // The slashes are unified in a copy used only for the search. Each replacement is one byte for
    // one, so the position found also holds in exePath.
    std::string path = exePath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    size_t at = Lower(path).find(Lower("game\\" + name));
    if (at == std::string::npos)
        return {};
    // For "D:\Host\Game\Foo\Foo.exe" and the name "Foo" the match is at 8, giving
    // "D:\Host\Game\Share\".
    return exePath.substr(0, at) + "Game\\Share\\";
}

void LogStoreNotice()
{
    std::string notice = TakeRegistryStoreNotice();
    if (!notice.empty())
        TheLog().Printf("【InitGamePaths】%s", notice.c_str());
}

} // namespace

BOOL InitGamePathsFor(LPCSTR exePath, LPCSTR name, BOOL shareLayout, LPCSTR info)
{
    char folder[MAX_PATH];
    if (exePath == nullptr || name == nullptr || !FolderOfPath(exePath, folder, sizeof(folder), FALSE) || !*folder) {
        TheLog().Printf("【InitGamePaths】no executable folder in \"%s\"", exePath ? exePath : "");
        return FALSE;
    }
    // An empty root, because the layout was not asked for or the path does not match it, leads to
    // the plain layout below.
    std::string root = shareLayout ? ShareRoot(exePath, name) : std::string();
    std::string themeFolder;
    std::string themeFile;
    if (!root.empty()) {
        themeFolder = root + "Theme\\share\\";
        themeFile = root + "Theme\\" + name + ".thm";
    } else {
        // info moves only the theme paths; the ini path stays in the executable's folder.
        std::string base = (info && *info) ? info : folder;
        themeFolder = base + "\\Theme\\";
        themeFile = base + "\\" + name + ".thm";
    }
    // Filled locally and published in one assignment at the end, so a value that does not fit
    // leaves the earlier state whole.
    GamePathState paths{};
    if (!Store(paths.m_szExeFolder, folder, "executable folder") ||
        !Store(paths.m_szIniPath, std::string(folder) + "\\" + name + ".ini", "game ini path") ||
        !Store(paths.m_szGameName, name, "game name") || !Store(paths.m_szThemeFolder, themeFolder, "theme folder") ||
        !Store(paths.m_szThemeFile, themeFile, "theme file"))
        return FALSE;
    paths.m_bSkin = TRUE;
    std::lock_guard<std::mutex> guard(g_lock);
    g_paths = paths;
    return TRUE;
}

BOOL InitGamePaths(LPCSTR name, BOOL shareLayout, LPCSTR info)
{
    LogStoreNotice();
    std::string folder = GetModuleFolder();
    if (folder.empty() || folder == ".") {
        TheLog().Printf("【InitGamePaths】the executable's path cannot be read");
        return FALSE;
    }
    // The file part only serves to be cut off again.
    return InitGamePathsFor((folder + "/" + (name ? name : "")).c_str(), name, shareLayout, info);
}

const GamePathState& GetGamePaths()
{
    // This refers to the live state, not a copy: a later successful initialisation changes what
    // the holder sees.
    return g_paths;
}

BOOL IsSkinEnabled()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_paths.m_bSkin;
}

BOOL ExpandPathMacros(LPSTR path, size_t capacity)
{
    if (path == nullptr || capacity == 0)
        return FALSE;
    std::string text(path, strnlen(path, capacity));
    // Without a zero inside capacity, strnlen returns capacity itself, and the buffer is refused
    // as unterminated.
    if (text.size() >= capacity)
        return FALSE;
    std::string share(GetSharePath().GetString());
    std::string program = GetModuleFolder();
    // Falls back to the program's folder while no game folder has been stored.
    std::string game = g_paths.m_szExeFolder[0] ? g_paths.m_szExeFolder : program;
    const std::pair<const char*, std::string> macros[] = {
        {"%system%", program},
        {"%Windows%", program},
        {"%Room%", GetRegString(kShareKey, "WorldPath", "").GetString()},
        {"%game%", game},
        {"%advert%", share + "\\Advert"},
        {"%LRC", share + "\\LangRsc.ini"},
    };
    // The macros are applied in table order to the whole text, so a macro inside an inserted value
    // is expanded too if its entry comes later.
    for (const auto& [macro, value] : macros)
        ReplaceAllNoCase(text, macro, value);
    // The check comes before the copy, so on failure the caller's path keeps its unexpanded text.
    // A capacity of 260 takes at most 259 bytes and the zero.
    if (text.size() >= capacity) {
        TheLog().Printf("【ExpandPathMacros】%zu bytes do not fit %zu", text.size() + 1, capacity);
        return FALSE;
    }
    std::memcpy(path, text.c_str(), text.size() + 1);
    return TRUE;
}
