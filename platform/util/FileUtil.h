#pragma once
// Files and folders by program path (see host/kernel/paths.h: "\" separators, names found
// without regard to letter case). Paths are at most 259 bytes; longer ones are refused.

#include "host/base/handles.h"
#include "host/base/windef.h"

// The running executable's folder without a trailing separator, into a 260-byte buffer.
LPSTR GetModuleFolder(LPSTR buffer);
// As GetModuleFolder with the trailing separator kept. Only the executable (module null) has a
// folder on Linux: the program's components are built in. 0 otherwise (buffer emptied).
BOOL GetModuleFolderOf(HMODULE module, LPSTR buffer);
// Makes a folder (the program folder when null) the current folder.
BOOL ChangeToFolder(LPCSTR folder);
// "/bin/sh": the command interpreter of this system.
LPCSTR GetCommandInterpreter();

// 1 when the attributes can be read (a folder counts); 0 for null.
BOOL FileExists(LPCSTR path);
// 1 for an existing folder; 0 for null, empty or missing.
BOOL IsDirectory(LPCSTR path);
// Creates every missing folder of the path, level by level, then the path itself. 0 for a null,
// empty or too long path, or at the first folder that cannot be made (those made so far stay).
BOOL MakeDirectoryPath(LPCSTR path);
// The same, skipping levels that exist when creating them fails.
BOOL CreateDirectoryPath(LPCSTR path);
// 1 when the file can be opened for reading.
BOOL FileCanOpen(LPCSTR path);
// The length in bytes (0xFFFFFFFF beyond that), 0 when it cannot be opened.
DWORD GetFileSize(LPCSTR path);

// Reads min(maximum, length - offset) bytes (maximum 0: all) from offset into a new buffer of
// head + length + max(tail, 1) bytes, at position head, with a zero byte after the data. Null when
// the file cannot be opened, is shorter than or as long as the offset, or is too large to hold.
// *size (may be null) gets the bytes read. Free the buffer with free().
BYTE* ReadFileRange(LPCSTR path, DWORD* size, DWORD head, DWORD tail, DWORD offset, DWORD maximum);
// A descriptor open for reading and writing, creating the file (and its missing folders) when
// needed; -1 on failure. Close it with close().
int OpenOrCreateFile(LPCSTR path);
// Replaces the file with the buffer (atomically: the old file stays when the write fails).
// 1 when every byte was written.
BOOL WriteWholeFile(LPCSTR path, const void* data, DWORD length);
// Appends to the file, creating it; the path on success, null when it cannot be written.
LPCSTR AppendToFile(LPCSTR path, const void* data, DWORD length);
// Deletes a file, or a folder with everything below it (links are removed, not followed); stops
// at the first failure with 0.
BOOL DeleteTree(LPCSTR path);
// Keeps nine generations "%s.1" to "%s.9": .9 is deleted, .8 becomes .9 and so on, the file
// itself becomes .1. 1 when the file was moved.
BOOL RotateFileNames(LPCSTR path);
// Moves the file to a backup name: suffix appended (append) or put in place of everything from the
// first "." of the file name (added when there is none); a file of that name is replaced.
BOOL MoveToBackupName(LPCSTR path, LPCSTR suffix, BOOL append);
// Checksum32 of the whole file (0 for an empty file); 0 when it cannot be read.
BOOL ChecksumFile(LPCSTR path, DWORD* checksum);
