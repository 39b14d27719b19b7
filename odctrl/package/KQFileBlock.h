#pragma once
// Whole-block reads and writes on POSIX file descriptors: a block is read or written entirely
// or the call fails, with interrupted and partial transfers continued.

#include "host/base/windef.h"

#include <string>

// Length of the open file, -1 when it cannot be read.
LONGLONG KQFileLength(int fd);
// Reads size bytes at offset (at the current position when offset is negative).
bool KQReadExact(int fd, void* buffer, size_t size, LONGLONG offset);
// Writes size bytes at offset (at the current position when offset is negative).
bool KQWriteExact(int fd, const void* data, size_t size, LONGLONG offset);
bool KQTruncateFile(int fd, LONGLONG length);
// Flushes the file's data to the disk.
bool KQSyncFile(int fd);
// Renames from over to (both POSIX paths) in one step and flushes the folder, so after a crash
// either the old or the new file stands under the name.
bool KQReplaceFile(const std::string& from, const std::string& to);
// True when the POSIX path names an existing file or folder.
bool KQPathExists(const std::string& path);
