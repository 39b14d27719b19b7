#include "platform/util/FindFile.h"

#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// The longest chain of sub-folders followed: a tree deeper than this ends the descent rather than
// the stack.
constexpr int kMaxDepth = 64;

// A folder as the file system knows it, whatever path or link led to it.
struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId& other) const { return device == other.device && inode == other.inode; }
};

struct FolderEntry {
    std::string name;
    bool directory;
    ULONGLONG size;
    bool readOnly;
    FolderId id;
};

// Wildcard match, * any run and ? one byte, ASCII letters without regard to case.
bool Matches(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool ListFolder(const std::string& hostFolder, std::vector<FolderEntry>& entries)
{
    DIR* dir = opendir(hostFolder.c_str());
    if (dir == nullptr)
        return false;
    while (dirent* item = readdir(dir)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const std::string path = hostFolder + "/" + item->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))
            entries.push_back({item->d_name, S_ISDIR(st.st_mode), ULONGLONG(st.st_size), access(path.c_str(), W_OK) != 0,
                               FolderId{st.st_dev, st.st_ino}});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

// Every folder searched so far, by device and inode: a folder reached again, through a link back
// up or a second link to it, was searched once already, so each is listed once however many paths
// lead there.
struct FolderIdHash {
    size_t operator()(const FolderId& id) const
    {
        return std::hash<ino_t>()(id.inode) * 31 + std::hash<dev_t>()(id.device);
    }
};
using SearchedFolders = std::unordered_set<FolderId, FolderIdHash>;

// TRUE when the search stopped at a match.
bool Search(const std::string& folder, KQFindFileTest test, LPCSTR fileName, void* context, bool recurse, int depth,
            SearchedFolders& searched, bool* readable)
{
    std::vector<FolderEntry> entries;
    if (!ListFolder(HostPath(folder), entries)) {
        *readable = false;
        return false;
    }
    if (recurse && depth < kMaxDepth) {
        for (const FolderEntry& entry : entries) {
            if (!entry.directory || entry.name[0] == '.' || !searched.insert(entry.id).second)
                continue;
            bool ignored = true;
            if (Search(folder + "\\" + entry.name, test, fileName, context, true, depth + 1, searched, &ignored))
                return true;
        }
    }
    for (const FolderEntry& entry : entries) {
        if (entry.directory || entry.name.size() >= MAX_PATH || !Matches(fileName, entry.name.c_str()))
            continue;
        KQFINDRECORD record{};
        std::memcpy(record.szName, entry.name.c_str(), entry.name.size() + 1);
        record.dwAttributes = FILE_ATTRIBUTE_NORMAL | (entry.readOnly ? FILE_ATTRIBUTE_READONLY : 0);
        record.ullSize = entry.size;
        if (test == nullptr || test(folder.c_str(), &record, context) == 0)
            return true;
    }
    return false;
}

} // namespace

BOOL FindFileInTree(LPCSTR folder, KQFindFileTest test, LPCSTR fileName, void* context, BOOL recurse, BOOL* found)
{
    if (found)
        *found = FALSE;
    if (folder == nullptr || *folder == '\0' || fileName == nullptr || *fileName == '\0' ||
        std::strlen(folder) >= MAX_PATH) {
        TheLog().Printf("【FindFileInTree】no folder or no file name to look for");
        return FALSE;
    }
    std::string start(folder);
    while (start.size() > 1 && (start.back() == '\\' || start.back() == '/'))
        start.pop_back();
    bool readable = true;
    SearchedFolders searched;
    struct stat st {};
    if (stat(HostPath(start).c_str(), &st) == 0)
        searched.insert(FolderId{st.st_dev, st.st_ino});
    const bool stopped = Search(start, test, fileName, context, recurse != FALSE, 0, searched, &readable);
    if (!readable) {
        TheLog().Printf("【FindFileInTree】folder %s cannot be read", folder);
        return FALSE;
    }
    if (found)
        *found = stopped ? TRUE : FALSE;
    return TRUE;
}
