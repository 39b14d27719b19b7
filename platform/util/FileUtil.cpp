/*
 * Wraps file and folder work: finding, creating, reading, writing, renaming and deleting. Public
 * functions take program paths and pass them through HostPath before direct system calls, while
 * DeleteHostTree works on paths already converted. OpenOrCreateFile builds missing folders through
 * MakeDirectoryPath, and ChecksumFile builds on ReadFileRange. Failures are reported through the
 * return value, and a returned buffer or descriptor belongs to the caller.
 */
#include "platform/util/FileUtil.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"
#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"
#include "platform/util/Checksum.h"
#include "platform/util/PathUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// strnlen stops at MAX_PATH, so the longest path accepted has MAX_PATH - 1 bytes and still fits a
// MAX_PATH buffer with its zero.
bool TooLong(LPCSTR path)
{
    return path == nullptr || strnlen(path, MAX_PATH) >= MAX_PATH;
}

// Walks the path and creates each level that is missing; separators inside double-byte
// characters are passed over.
BOOL CreateLevels(LPCSTR path, LPCSTR caller)
{
    if (path == nullptr || *path == 0)
        return FALSE;
    if (TooLong(path)) {
        TheLog().Printf("【%s】path longer than %d bytes refused", caller, MAX_PATH - 1);
        return FALSE;
    }
    std::string copy(path);
    // "C:\a\b" yields the levels "C:", "C:\a" and "C:\a\b". The end of the text counts as a
    // separator, so the last level is made too.
    for (size_t i = 0;; i += size_t(GbkCharLength(copy.c_str() + i))) {
        bool end = i >= copy.size();
        if (!end && copy[i] != '\\' && copy[i] != '/')
            continue;
        std::string level = copy.substr(0, i);
        // The root and drive names ("C:") are not folders to make.
        bool skip = level.empty() || level.back() == ':' || IsDirectory(level.c_str());
        // The second IsDirectory accepts a folder that someone else created between the check and
        // the call.
        if (!skip && !CreateDirectoryA(level.c_str(), nullptr) && !IsDirectory(level.c_str()))
            return FALSE;
        if (end)
            break;
    }
    return TRUE;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

BOOL DeleteHostTree(const std::string& hostPath)
{
    struct stat st {};
    // lstat does not follow symbolic links, so a link is itself removed and the folder it points
    // to is left alone.
    if (lstat(hostPath.c_str(), &st) != 0)
        return FALSE;
    if (!S_ISDIR(st.st_mode))
        return unlink(hostPath.c_str()) == 0;
    DIR* dir = opendir(hostPath.c_str());
    if (dir == nullptr)
        return FALSE;
    BOOL ok = TRUE;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // The first failure ends the walk. Entries deleted before it stay deleted, and the folder
        // itself is kept.
        if (!DeleteHostTree(hostPath + "/" + entry->d_name)) {
            ok = FALSE;
            break;
        }
    }
    closedir(dir);
    return ok && rmdir(hostPath.c_str()) == 0;
}

} // namespace

LPSTR GetModuleFolder(LPSTR buffer)
{
    if (buffer == nullptr)
        return nullptr;
    // The buffer must hold MAX_PATH bytes; a longer folder name is cut.
    lstrcpynA(buffer, GetModuleFolder().c_str(), MAX_PATH);
    return buffer;
}

BOOL GetModuleFolderOf(HMODULE module, LPSTR buffer)
{
    if (buffer == nullptr)
        return FALSE;
    buffer[0] = 0;
    // Only the null module, standing for the program itself, is answered. Any other leaves an
    // empty text.
    if (module != nullptr)
        return FALSE;
    std::string folder = GetModuleFolder() + "/";
    if (folder.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return TRUE;
}

BOOL ChangeToFolder(LPCSTR folder)
{
    // A null folder means the program's own. The change applies to the whole process and so to
    // every relative path used later.
    std::string target = folder ? HostPath(folder) : GetModuleFolder();
    return chdir(target.c_str()) == 0;
}

LPCSTR GetCommandInterpreter()
{
    return "/bin/sh";
}

BOOL FileExists(LPCSTR path)
{
    return path != nullptr && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL IsDirectory(LPCSTR path)
{
    if (path == nullptr || *path == 0)
        return FALSE;
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL MakeDirectoryPath(LPCSTR path)
{
    return CreateLevels(path, "MakeDirectoryPath");
}

BOOL CreateDirectoryPath(LPCSTR path)
{
    return CreateLevels(path, "CreateDirectoryPath");
}

BOOL FileCanOpen(LPCSTR path)
{
    FILE* file = HostFopen(path, "rb");
    if (file == nullptr)
        return FALSE;
    std::fclose(file);
    return TRUE;
}

DWORD GetFileSize(LPCSTR path)
{
    if (path == nullptr)
        return 0;
    int fd = open(HostPath(path).c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    close(fd);
    if (!ok)
        return 0;
    // Sizes beyond 32 bits are reported as 0xFFFFFFFF. A result of 0 can mean an empty file or a
    // failure.
    return st.st_size > off_t(0xFFFFFFFF) ? 0xFFFFFFFF : DWORD(st.st_size);
}

// Returns a malloc block with head free bytes, then the data, then a zero byte; the caller frees
// it. The head bytes are not initialised. An offset at or past the end gives null, and so does an
// empty file.
BYTE* ReadFileRange(LPCSTR path, DWORD* size, DWORD head, DWORD tail, DWORD offset, DWORD maximum)
{
    if (size)
        *size = 0;
    if (path == nullptr)
        return nullptr;
    int fd = open(HostPath(path).c_str(), O_RDONLY);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    BYTE* buffer = nullptr;
    if (fstat(fd, &st) == 0 && ULONGLONG(st.st_size) > offset && ULONGLONG(st.st_size) <= 0xFFFFFFFFull) {
        ULONGLONG length = ULONGLONG(st.st_size);
        ULONGLONG count = length - offset;
        if (maximum != 0 && maximum < count)
            count = maximum;
        // Room is made for the whole file, not just the part read, and for at least one byte
        // behind it. A 10-byte file with head 4, offset 2, maximum 5 and tail 0 takes 15 bytes;
        // data fills 4 to 8 and the zero lands at 9.
        ULONGLONG total = ULONGLONG(head) + length + (tail > 0 ? tail : 1);
        if (total <= size_t(-1) / 2)
            buffer = static_cast<BYTE*>(std::malloc(size_t(total)));
        if (buffer && (lseek(fd, off_t(offset), SEEK_SET) < 0 || !ReadFully(fd, buffer + head, size_t(count)))) {
            std::free(buffer);
            buffer = nullptr;
        }
        if (buffer) {
            buffer[head + count] = 0;
            if (size)
                *size = DWORD(count);
        }
    }
    close(fd);
    return buffer;
}

int OpenOrCreateFile(LPCSTR path)
{
    if (path == nullptr || TooLong(path))
        return -1;
    std::string host = HostPath(path);
    int fd = open(host.c_str(), O_RDWR);
    if (fd >= 0)
        return fd;
    fd = open(host.c_str(), O_RDWR | O_CREAT, 0644);
    // With O_CREAT, ENOENT points to a missing folder, the one failure that creating folders can
    // cure.
    if (fd >= 0 || errno != ENOENT)
        return fd;
    char folder[MAX_PATH];
    if (!FolderOfPath(path, folder, sizeof(folder), FALSE) || !MakeDirectoryPath(folder))
        return -1;
    return open(HostPath(path).c_str(), O_RDWR | O_CREAT, 0644);
}

BOOL WriteWholeFile(LPCSTR path, const void* data, DWORD length)
{
    if (path == nullptr || (data == nullptr && length > 0))
        return FALSE;
    // Null data of length 0 becomes an empty view, which writes an empty file.
    return WriteFileAtomically(path, std::string_view(static_cast<const char*>(data ? data : ""), length));
}

LPCSTR AppendToFile(LPCSTR path, const void* data, DWORD length)
{
    if (path == nullptr || (data == nullptr && length > 0))
        return nullptr;
    int fd = open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return nullptr;
    bool ok = WriteFully(fd, data, length);
    // close stands first so that it runs even after a failed write.
    ok = close(fd) == 0 && ok;
    return ok ? path : nullptr;
}

BOOL DeleteTree(LPCSTR path)
{
    if (path == nullptr || *path == 0)
        return FALSE;
    return DeleteHostTree(HostPath(path));
}

BOOL RotateFileNames(LPCSTR path)
{
    // Leaves room for the two characters of a suffix such as ".9".
    if (path == nullptr || strnlen(path, MAX_PATH) + 2 >= MAX_PATH)
        return FALSE;
    std::string base(path);
    auto generation = [&](int n) { return base + "." + std::to_string(n); };
    unlink(HostPath(generation(9)).c_str());
    // Runs from the oldest down, so each name is vacated before the next file moves into it.
    // Upwards, ".1" would replace ".2" before that had moved.
    for (int n = 8; n >= 1; --n) {
        if (FileExists(generation(n).c_str()))
            RenameOver(generation(n), generation(n + 1));
    }
    // The result reflects this last step alone: with no file at path it is FALSE, although older
    // generations have moved up.
    return FileExists(path) && RenameOver(base, generation(1));
}

BOOL MoveToBackupName(LPCSTR path, LPCSTR suffix, BOOL append)
{
    if (path == nullptr || suffix == nullptr || !FileExists(path))
        return FALSE;
    std::string target(path);
    if (!append) {
        LPCSTR name = FileNamePart(path);
        // Cuts at the first dot of the name: "a.tar.gz" with ".bak" becomes "a.bak", or
        // "a.tar.gz.bak" when appending.
        LPCSTR dot = std::strchr(name, '.');
        if (dot)
            target.resize(size_t(dot - path));
    }
    target += suffix;
    // An unchanged name must be refused, as the unlink below would otherwise delete the very file
    // to be kept.
    if (target.size() >= MAX_PATH || target == path)
        return FALSE;
    unlink(HostPath(target).c_str());
    return RenameOver(path, target);
}

BOOL ChecksumFile(LPCSTR path, DWORD* checksum)
{
    if (checksum == nullptr || !FileCanOpen(path))
        return FALSE;
    DWORD size = 0;
    BYTE* data = ReadFileRange(path, &size, 0, 0, 0, 0);
    // An empty file also arrives here as null. Its size of 0 turns that into success with checksum
    // 0.
    if (data == nullptr) {
        *checksum = 0;
        return GetFileSize(path) == 0;
    }
    *checksum = Checksum32(data, size);
    std::free(data);
    return TRUE;
}
