/*
 * Turns a folder tree into one byte stream and back. Packing walks the tree recursively, and each
 * piece goes through Add, which either appends it or only counts its length. Extraction mirrors
 * this: each recursion level reads entries until its folder's end mark and hands the advanced
 * position back to the level above. UnpackFolderArchive first expands the stream where needed. A
 * failure part-way leaves what was already appended or written to disk in place.
 */
#include "platform/compress/FolderArchive.h"

#include "host/kernel/paths.h"
#include "platform/compress/CompressDll.h"
#include "platform/compress/PieceBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Spare room added at each growth, so that the many small pieces (marks, names, sizes) don't each
// cause a reallocation.
constexpr DWORD kGrowExtra = 1024;
constexpr BYTE kDirectoryEntry = 0;
constexpr BYTE kFileEntry = 1;
constexpr BYTE kFolderEnd = 2;

// A folder as the file system knows it (device, inode), whatever link led to it.
using FolderId = std::pair<dev_t, ino_t>;

struct Entry {
    std::string name;
    bool directory;
    FolderId id;
};

// Sorted by name because readdir gives no fixed order; an unchanged tree thus gives the same
// stream each time. A folder that cannot be opened yields no entries.
std::vector<Entry> ListFolder(const std::string& folder)
{
    std::vector<Entry> entries;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return entries;
    while (dirent* item = readdir(dir)) {
        struct stat st {};
        std::string path = folder + "/" + item->d_name;
        // stat follows links, so a link is listed as what it points to, and a dangling one is
        // skipped.
        if (stat(path.c_str(), &st) != 0)
            continue;
        bool directory = S_ISDIR(st.st_mode);
        // Drops "." and "..", which would lead the walk back to itself or upwards, and with them
        // the other folders whose names start with a dot. Files with such names are kept.
        if (directory && item->d_name[0] == '.')
            continue;
        if (directory || S_ISREG(st.st_mode))
            entries.push_back({item->d_name, directory, FolderId{st.st_dev, st.st_ino}});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

BOOL Add(BYTE** buffer, DWORD* used, DWORD* capacity, BOOL countOnly, const void* data, int length)
{
    // Must return before the buffer is touched: when only counting, buffer and capacity may be
    // null.
    if (countOnly) {
        *used += length < 0 ? DWORD(std::strlen(static_cast<const char*>(data))) : DWORD(length);
        return TRUE;
    }
    return AppendPiece(buffer, used, capacity, data, length, kGrowExtra);
}

// The file is read in full even when only counting, since its size is taken from the contents.
BOOL PackFile(const std::string& path, const std::string& name, BYTE** buffer, DWORD* used, DWORD* capacity,
              BOOL countOnly)
{
    std::string contents;
    if (!ReadWholeFile(path.c_str(), contents) || contents.size() > 0xFFFFFFFFu)
        return FALSE;
    BYTE head[5] = {kFileEntry};
    BYTE size[4];
    DWORD length = DWORD(contents.size());
    // Low byte first: a size of 300 is stored as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        size[i] = BYTE(length >> (8 * i));
    return Add(buffer, used, capacity, countOnly, head, 1) &&
           Add(buffer, used, capacity, countOnly, name.c_str(), int(name.size() + 1)) &&
           Add(buffer, used, capacity, countOnly, size, 4) &&
           Add(buffer, used, capacity, countOnly, contents.data(), int(contents.size()));
}

// packed holds every folder packed so far or being packed: a link back up to one of them, or a
// second link to one, would pack it again (for ever, for a link to a folder above).
BOOL PackTree(const std::string& folder, BYTE** buffer, DWORD* used, DWORD* capacity, BOOL countOnly,
              std::set<FolderId>& packed)
{
    // A folder holding just a file "a" of 2 bytes takes 10 bytes: mark 1, name and zero 2, size 4,
    // contents 2, end mark 1.
    for (const Entry& entry : ListFolder(folder)) {
        std::string path = folder + "/" + entry.name;
        if (!entry.directory) {
            if (!PackFile(path, entry.name, buffer, used, capacity, countOnly))
                return FALSE;
            continue;
        }
        // A folder seen before is left out entirely, without even an empty entry.
        if (!packed.insert(entry.id).second)
            continue;
        BYTE mark = kDirectoryEntry;
        if (!Add(buffer, used, capacity, countOnly, &mark, 1) ||
            !Add(buffer, used, capacity, countOnly, entry.name.c_str(), int(entry.name.size() + 1)) ||
            !PackTree(path, buffer, used, capacity, countOnly, packed))
            return FALSE;
    }
    BYTE end = kFolderEnd;
    return Add(buffer, used, capacity, countOnly, &end, 1);
}

// The name is joined to the target path, so it must be a single plain component; otherwise an
// entry could land outside the folder.
bool SafeName(const char* name)
{
    return name[0] != 0 && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
           std::strpbrk(name, "/\\") == nullptr;
}

// Creates missing parents from the top down. The recursion ends at the first path that exists, at
// a name without a slash, or just below the root. An existing path that is not a folder fails.
bool EnsureFolder(const std::string& folder)
{
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !EnsureFolder(folder.substr(0, slash)))
        return false;
    return mkdir(folder.c_str(), 0755) == 0;
}

} // namespace

BOOL PackFolderTree(LPCSTR folder, BYTE** buffer, DWORD* used, DWORD* capacity, BOOL countOnly)
{
    if (folder == nullptr || used == nullptr || (!countOnly && (buffer == nullptr || capacity == nullptr)))
        return FALSE;
    const std::string start = HostPath(folder);
    std::set<FolderId> packed;
    struct stat st {};
    // The starting folder is recorded too, so that a link inside the tree leading back to it is
    // not followed.
    if (stat(start.c_str(), &st) == 0)
        packed.insert(FolderId{st.st_dev, st.st_ino});
    return PackTree(start, buffer, used, capacity, countOnly, packed);
}

BOOL ExtractFolderTree(LPCSTR folder, const BYTE** position, const BYTE* end)
{
    if (folder == nullptr || position == nullptr || *position == nullptr || end == nullptr)
        return FALSE;
    std::string base = HostPath(folder);
    if (!EnsureFolder(base))
        return FALSE;
    // Works on a copy, so *position moves only once the folder's end mark has been reached.
    const BYTE* p = *position;
    while (p < end) {
        BYTE kind = *p++;
        if (kind == kFolderEnd) {
            *position = p;
            return TRUE;
        }
        char name[MAX_PATH];
        // Keeps at most MAX_PATH - 2 = 258 characters of a name, but moves past the whole field.
        p = ReadTextField(p, end, name, sizeof(name));
        if (p == nullptr || !SafeName(name) || (kind != kFileEntry && kind != kDirectoryEntry))
            return FALSE;
        std::string path = base + "/" + name;
        if (kind == kDirectoryEntry) {
            // The inner call moves p past the sub-folder's end mark, so this loop resumes at the
            // next entry of its own folder.
            if (!ExtractFolderTree(path.c_str(), &p, end))
                return FALSE;
            continue;
        }
        DWORD size = 0;
        p = ReadU32Field(p, end, &size);
        // Compared with the bytes left, rather than by adding size to p, which could run past the
        // end of the buffer.
        if (p == nullptr || size > DWORD(end - p))
            return FALSE;
        if (!WriteFileAtomically(path.c_str(), std::string_view(reinterpret_cast<const char*>(p), size)))
            return FALSE;
        p += size;
    }
    return FALSE;  // the folder's end mark is missing
}

BOOL UnpackFolderArchive(LPCSTR folder, const BYTE* archive, DWORD length)
{
    if (archive == nullptr || length < 1)
        return FALSE;
    // The first byte is skipped in both forms; any value but the stored marker means that a
    // compressed block follows.
    const BYTE* entries = archive + 1;
    if (archive[0] == kArchiveStoredMarker)
        return ExtractFolderTree(folder, &entries, archive + length);
    // Goes in as the block's length and comes back as the uncompressed length, which then bounds
    // the extraction.
    DWORD size = length - 1;
    BYTE* unpacked = UncompressBuffer(archive + 1, &size);
    if (unpacked == nullptr)
        return FALSE;
    const BYTE* position = unpacked;
    BOOL ok = ExtractFolderTree(folder, &position, unpacked + size);
    std::free(unpacked);
    return ok;
}
