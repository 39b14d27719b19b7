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
#include <unordered_map>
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

struct FolderIdHash {
    size_t operator()(const FolderId& id) const
    {
        return std::hash<ino_t>()(id.inode) * 31 + std::hash<dev_t>()(id.device);
    }
};

// The folders met so far, by device and inode, whatever path or link led to each. A folder is
// searched again only from a shallower depth than before: its sub-folders then reach deeper below
// the depth limit, which may have cut them off before, while a loop back up, a second link at the
// same depth or deeper, or a folder being searched lists nothing twice. Each folder's own files are
// offered to the test once.
struct SearchedFolders {
    std::unordered_map<FolderId, int, FolderIdHash> shallowest;
    std::unordered_set<FolderId, FolderIdHash> filesTested;
    // True when the folder is to be searched from depth; it is then recorded at that depth.
    bool Enter(const FolderId& id, int depth)
    {
        auto [it, added] = shallowest.emplace(id, depth);
        if (added)
            return true;
        if (it->second <= depth)
            return false;
        it->second = depth;
        return true;
    }
};

// TRUE when the search stopped at a match.
bool Search(const std::string& folder, const FolderId& id, KQFindFileTest test, LPCSTR fileName, void* context,
            bool recurse, int depth, SearchedFolders& searched, bool* readable)
{
    std::vector<FolderEntry> entries;
    if (!ListFolder(HostPath(folder), entries)) {
        *readable = false;
        return false;
    }
    if (recurse && depth < kMaxDepth) {
        for (const FolderEntry& entry : entries) {
            if (!entry.directory || entry.name[0] == '.' || !searched.Enter(entry.id, depth + 1))
                continue;
            bool ignored = true;
            if (Search(folder + "\\" + entry.name, entry.id, test, fileName, context, true, depth + 1, searched,
                       &ignored))
                return true;
        }
    }
    if (!searched.filesTested.insert(id).second)
        return false;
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
    FolderId id{};
    if (stat(HostPath(start).c_str(), &st) == 0) {
        id = FolderId{st.st_dev, st.st_ino};
        searched.Enter(id, 0);
    }
    const bool stopped = Search(start, id, test, fileName, context, recurse != FALSE, 0, searched, &readable);
    if (!readable) {
        TheLog().Printf("【FindFileInTree】folder %s cannot be read", folder);
        return FALSE;
    }
    if (found)
        *found = stopped ? TRUE : FALSE;
    return TRUE;
}
