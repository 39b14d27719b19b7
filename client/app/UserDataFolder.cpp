/*
 * Builds the path of the game's data folder under the user's documents and creates the folder on
 * the way.
 */
#include "client/app/UserDataFolder.h"

#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"

CString GetTorvaDataFolder()
{
    std::string documents = GetDocumentsFolder();
    if (documents.empty()) {
        TheLog().Printf("【GetTorvaDataFolder】得到我的文档路径失败！");
        return CString();
    }
    std::string folder = documents + "/TORVA";
    // Fails when the folder already exists, which is the normal case after the first run.
    CreateDirectoryA(folder.c_str(), nullptr);
    return CString(folder.c_str());
}
