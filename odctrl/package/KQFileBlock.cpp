/*
 * Wraps descriptor and path calls so that failure comes back as false or -1. Descriptors passed in
 * stay open and belong to the caller. Positioned transfers move the descriptor's own file
 * position, so users sharing one must take turns.
 */
#include "odctrl/package/KQFileBlock.h"

#include "host/kernel/paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SeekTo(int fd, LONGLONG offset)
{
    if (offset < 0)
        return true;
    return lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

void SyncFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The rename has already happened, so a failed folder flush is not reported.
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

LONGLONG KQFileLength(int fd)
{
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        return -1;
    return LONGLONG(st.st_size);
}

bool KQReadExact(int fd, void* buffer, size_t size, LONGLONG offset)
{
    return fd >= 0 && SeekTo(fd, offset) && ReadFully(fd, buffer, size);
}

bool KQWriteExact(int fd, const void* data, size_t size, LONGLONG offset)
{
    return fd >= 0 && SeekTo(fd, offset) && WriteFully(fd, data, size);
}

bool KQTruncateFile(int fd, LONGLONG length)
{
    return fd >= 0 && length >= 0 && ftruncate(fd, off_t(length)) == 0;
}

bool KQSyncFile(int fd)
{
    return fd >= 0 && fsync(fd) == 0;
}

// Only the folder is flushed here; the contents of from need KQSyncFile beforehand.
bool KQReplaceFile(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SyncFolderOf(to);
    return true;
}

bool KQPathExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}
