/*
 * Maps the program's paths, with backslashes and differing letter case, onto the host's file
 * system and builds file calls on that. Calls that take a path pass it through HostPath before the
 * POSIX call and report failure by their result, some also by the last error. ReadFully and
 * WriteFully work on an open descriptor and loop until the full count is done. WriteFileAtomically
 * joins these parts, writing a temporary file and renaming it over the target.
 */
#include "host/kernel/paths.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring ASCII case; empty when none.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (_stricmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

std::string HostPath(std::string_view path)
{
    std::string posix(path);
    for (char& c : posix) {
        if (c == '\\')
            c = '/';
    }
    // A path that exists as written is returned at once, so an exact match wins over one differing
    // in case and no folder is scanned.
    if (posix.empty() || Exists(posix))
        return posix;

    std::string resolved;
    size_t start = 0;
    if (posix[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // Set at the first component with no match; what follows is then kept as written. With folders
    // data/pic on disk, "Data\Pic\New.bmp" becomes "data/pic/New.bmp", which lets a caller create
    // that file.
    bool missing = false;
    while (start <= posix.size()) {
        size_t end = posix.find('/', start);
        if (end == std::string::npos)
            end = posix.size();
        std::string name = posix.substr(start, end - start);
        if (!name.empty()) {
            std::string candidate = resolved + name;
            if (!missing && !Exists(candidate) && name != "." && name != "..") {
                std::string match = FindNoCase(resolved, name);
                if (match.empty())
                    missing = true;
                else
                    candidate = resolved + match;
            }
            resolved = candidate;
            if (end < posix.size())
                resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

FILE* HostFopen(LPCSTR path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    return std::fopen(HostPath(path).c_str(), mode);
}

DWORD GetFileAttributesA(LPCSTR path)
{
    struct stat st {};
    // stat follows links, unlike Exists, so a link without its target is reported as not found.
    if (path == nullptr || stat(HostPath(path).c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Judged by the owner's write bit alone, whoever the process runs as.
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL CreateDirectoryA(LPCSTR path, void*)
{
    // mkdir makes only the last folder, so the parent must exist. A null path stops before the
    // call, which is why errno is not consulted for it.
    if (path == nullptr || mkdir(HostPath(path).c_str(), 0755) != 0) {
        SetLastError(path ? ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (path == nullptr || unlink(HostPath(path).c_str()) != 0) {
        SetLastError(path ? ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

bool ReadFully(int fd, void* buffer, size_t count)
{
    BYTE* out = static_cast<BYTE*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = read(fd, out + done, count - done);
        // A signal that interrupts the read is no failure. Reaching the end before count bytes is
        // one, and buffer then holds only part of the data.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool WriteFully(int fd, const void* data, size_t count)
{
    const BYTE* in = static_cast<const BYTE*>(data);
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, in + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool ReadWholeFile(LPCSTR path, std::string& contents)
{
    FILE* file = HostFopen(path, "rb");
    if (file == nullptr)
        return false;
    contents.clear();
    // Room for the whole file at once: growing by blocks copies a large picture many times over.
    struct stat info {};
    // The size only guides reserve; the loop reads to the end whatever it says, so a file
    // reporting 0 is read too.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        contents.reserve(size_t(info.st_size));
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
        contents.append(block, got);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool WriteFileAtomically(LPCSTR path, std::string_view contents)
{
    if (path == nullptr)
        return false;
    std::string target = HostPath(path);
    // The temporary file sits beside the target because rename cannot cross file systems. The
    // process id keeps two processes from sharing one.
    std::string temp = target + ".tmp" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    // fsync comes before rename so that the new name does not reach the disk ahead of its data.
    bool ok = WriteFully(fd, contents.data(), contents.size()) && fsync(fd) == 0;
    // close stands first in the test so that the descriptor is closed even when the write failed.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return true;
    SetLastError(ERROR_WRITE_FAULT);
    unlink(temp.c_str());
    return false;
}

std::string GetModuleFolder()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return ".";
    std::string exe(buffer, size_t(n));
    size_t slash = exe.rfind('/');
    // An executable directly in the root gives an empty folder, to which "/" and a name can still
    // be added.
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

std::string GetDocumentsFolder()
{
    // Here and below, a variable that is set but empty counts as unset, and the next choice is
    // tried.
    if (const char* home = std::getenv("TORVA_HOME"); home && *home)
        return home;
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs)
        return docs;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0)
        return {};
    std::string documents = std::string(home) + "/Documents";
    return Exists(documents) ? documents : std::string(home);
}
