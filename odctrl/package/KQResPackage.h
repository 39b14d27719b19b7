#pragma once
// The skin's resource package: one file of named binary entries (see KQPackageFormat.h).
// Changes only ever append entries or rewrite single bytes in place; removed entries keep their
// space until Compact. A write that stops half-way leaves a torn last entry, which the next
// writable open cuts off; a package lost while being replaced comes back from its ".bak" copy.
// Used from one thread: no locking.

#include "odctrl/package/KQPackageFormat.h"

#include <memory>
#include <string>
#include <vector>

// One entry of the directory, in file order.
struct KQRESDIRENTRY {
    char szName[MAX_PATH];
    DWORD dwOffset;  // of the entry header in the file
    BYTE byState;
};

// What GetNext reports of an entry.
struct KQRESFILEINFO {
    char szName[MAX_PATH];
    DWORD dwSize;        // stored size (compressed size when compressed)
    DWORD dwCompressed;  // non-zero when the data is a compressed block
    DWORD dwSecondSize;
};

class CKQResPackage {
public:
    // Points at which a writing operation may stop half-way; OnWriteStep sees each.
    enum WriteStep {
        StepCopyHeaderWritten = 1,  // SaveAs: the new file holds its header
        StepCopyEntryWritten,       // SaveAs: one more live entry copied
        StepCopyDone,               // SaveAs: all entries copied and flushed
        StepCompactClosed,          // Compact/Upgrade: the copy is complete and closed
        StepCompactReplaced,        // Compact/Upgrade: the copy stands under the package's name
    };

    CKQResPackage();
    virtual ~CKQResPackage();
    CKQResPackage(const CKQResPackage&) = delete;
    CKQResPackage& operator=(const CKQResPackage&) = delete;

    // Opens or creates the package and reads its directory. A missing package is restored from
    // path + ".bak" (then opened writable) or, failing that, created.
    BOOL Open(LPCSTR path, BOOL writable);
    void Close();
    BOOL IsOpen() const { return m_hFile != -1; }
    // -1 when closed; else the number of entries not removed.
    int GetCount() const;
    BOOL Exists(LPCSTR name) const;

    // Iteration over the live entries in file order: 0 is the end.
    int GetHeadPosition() const;
    // The entry at pos (null on a read failure) and pos moved on; null at the end.
    std::unique_ptr<KQRESFILEINFO> GetNext(int& pos) const;

    // A new buffer (free it with free) with the entry's bytes, decompressed. With both second
    // outputs given, the second block too (null and 0 when there is none or it cannot be read).
    BOOL LoadFile(LPCSTR name, BYTE** data, DWORD* size, BYTE** second = nullptr, DWORD* secondSize = nullptr);
    // Appends an entry. replaceMode 0 refuses an existing name; 1-3 replace it. Compression is
    // kept only when it makes the data smaller.
    BOOL AddFile(LPCSTR name, const BYTE* data, DWORD size, int replaceMode, const BYTE* second = nullptr,
                 DWORD secondSize = 0, BOOL compress = FALSE);
    BOOL AddFileFromDisk(LPCSTR name, LPCSTR path, int replaceMode, LPCSTR secondPath = nullptr,
                         BOOL compress = FALSE);
    // Marks the first live entry of that name removed (mode 1, 2 or 3).
    BOOL RemoveFile(LPCSTR name, int mode);

    BOOL SetDescription(LPCSTR text);
    LPCSTR GetDescription() const { return m_header.szDescription; }
    DWORD GetVersion() const { return m_header.dwVersion; }
    double GetTimeStamp() const { return m_header.dTimeStamp; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    // The write-in-progress byte as last read or written.
    BYTE GetWriteInProgress() const { return m_byWriting; }
    LPCSTR GetPath() const { return m_szPath; }

    // Copies the live entries into a new version-257 file and continues on that file.
    BOOL SaveAs(LPCSTR path);
    // Drops removed entries: the copy goes to path + ".bak" and then replaces the package.
    BOOL Compact();
    BOOL NeedsUpgrade() const { return m_header.dwVersion < KQPACK_VERSION; }
    // Rewrites a version-1 package as version 257 (read-only until then).
    BOOL Upgrade();

    // Writes the 144-byte header image at offset 0 of handle (-1: the package's own file,
    // refused when read-only).
    BOOL WriteHeader(int handle);
    // A new buffer (free it with free) of size bytes at offset (current position when negative);
    // size 0 reads the whole file from offset 0. Null on any shortfall or when the block does
    // not lie inside the file. *read, when given, receives the byte count.
    static BYTE* ReadBlock(int handle, DWORD size, LONGLONG offset, DWORD* read = nullptr);
    // 1 only when all bytes were written.
    static BOOL WriteBlock(int handle, const void* data, DWORD size, LONGLONG offset);
    // The one backup name of a package: its path with ".bak" appended.
    static std::string MakeBackupName(LPCSTR path);

protected:
    // Called at each WriteStep; returning 0 stops the operation right there, leaving the files
    // as they are (tests stand in for a crash with it).
    virtual BOOL OnWriteStep(WriteStep) { return TRUE; }

private:
    BOOL OpenFile(LPCSTR path, BOOL writable);
    BOOL RestoreFromBackup(LPCSTR path);
    BOOL ReadHeader(int handle);
    BOOL ScanDirectory();
    void ResetHeader();
    const KQRESDIRENTRY* FindLive(LPCSTR name) const;
    KQRESDIRENTRY* FindNotRemoved(LPCSTR name);
    BOOL ReadEntryHeader(DWORD offset, KQPACKENTRYHEADER& entry) const;
    BOOL SetWriteInProgress(BYTE value);
    BOOL MarkRemoved(KQRESDIRENTRY& record);
    BOOL AppendEntry(LPCSTR name, const BYTE* data, DWORD size, DWORD compressed, const BYTE* second,
                     DWORD secondSize, DWORD& offset);
    BOOL CopyLiveEntries(int target, bool& stopped);
    BOOL CopyBytes(int target, LONGLONG from, LONGLONG count);
    BOOL ReplaceWithBackup(const std::string& backup, const std::string& path);

    BYTE m_byWriting = 0;  // write-in-progress byte as last read or written
    int m_hFile = -1;
    char m_szPath[MAX_PATH] = {};
    KQRESHEADER m_header = {};
    std::vector<KQRESDIRENTRY> m_directory;  // in file order
    BOOL m_bReadOnly = TRUE;
};
