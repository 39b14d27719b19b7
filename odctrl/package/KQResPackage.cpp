// Opening, the directory and reading entries.

#include "odctrl/package/KQResPackage.h"

#include "odctrl/package/KQFileBlock.h"
#include "host/base/gbk.h"
#include "host/kernel/paths.h"
#include "platform/compress/CompressDll.h"
#include "platform/log/LogFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CKQResPackage::CKQResPackage()
{
    // Close also fills in the default header, so a package that was never opened already reports a
    // valid magic, description and version.
    m_directory.reserve(10);
    Close();
}

CKQResPackage::~CKQResPackage()
{
    Close();
}

void CKQResPackage::ResetHeader()
{
    std::memset(&m_header, 0, sizeof(m_header));
    std::memcpy(m_header.szMagic, KQPACK_MAGIC, KQPACK_MAGIC_SIZE);
    lstrcpynA(m_header.szDescription, KQPACK_DEFAULT_DESCRIPTION, KQPACK_DESCRIPTION_SIZE);
    m_header.dwVersion = KQPACK_VERSION;
}

void CKQResPackage::Close()
{
    // Failure paths call Close freely, some after an inner call has already closed; the -1 check
    // keeps a handle from being closed twice.
    if (m_hFile != -1)
        close(m_hFile);
    m_hFile = -1;
    m_directory.clear();
    m_szPath[0] = '\0';
    ResetHeader();
    m_bReadOnly = TRUE;
    m_byWriting = 0;
}

BOOL CKQResPackage::Open(LPCSTR path, BOOL writable)
{
    // A copy first: the caller may pass GetPath(), which Close empties.
    const std::string given = path ? path : "";
    Close();
    if (!path) {
        TheLog().Printf("【CKQResPackage::Open】no path given");
        return FALSE;
    }
    // m_szPath holds MAX_PATH bytes with the terminator. OpenFile copies the path without a check
    // of its own and relies on this one.
    if (given.size() >= MAX_PATH) {
        TheLog().Printf("【CKQResPackage::Open】path too long (%zu bytes): %.64s...", given.size(), given.c_str());
        return FALSE;
    }
    return OpenFile(given.c_str(), writable);
}

BOOL CKQResPackage::OpenFile(LPCSTR path, BOOL writable)
{
    // Path and mode are set before the file is opened: ReadHeader names m_szPath in its messages,
    // and WriteHeader and ScanDirectory decide by m_bReadOnly.
    std::strcpy(m_szPath, path);
    m_bReadOnly = writable ? FALSE : TRUE;
    const std::string host = HostPath(path);
    int fd = open(host.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        // Only a package that is really missing is restored or created: a file we may not
        // open is never replaced.
        if (errno != ENOENT) {
            TheLog().Printf("【CKQResPackage::Open】cannot open %s: %s", path, std::strerror(errno));
            Close();
            return FALSE;
        }
        if (RestoreFromBackup(path))
            return Open(path, TRUE);
        fd = open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            TheLog().Printf("【CKQResPackage::Open】cannot create %s: %s", path, std::strerror(errno));
            Close();
            return FALSE;
        }
    }
    return ReadHeader(fd);
}

BOOL CKQResPackage::RestoreFromBackup(LPCSTR path)
{
    const std::string backup = HostPath(MakeBackupName(path));
    // Opened only to learn whether a readable backup exists; the handle is closed again before the
    // file is moved.
    int fd = open(backup.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    close(fd);
    if (!KQReplaceFile(backup, HostPath(path))) {
        TheLog().Printf("【CKQResPackage::Open】cannot move the backup of %s into place: %s", path,
                        std::strerror(errno));
        return FALSE;
    }
    TheLog().Printf("【CKQResPackage::Open】%s was missing; restored from its backup", path);
    return TRUE;
}

BOOL CKQResPackage::ReadHeader(int handle)
{
    if (handle == -1)
        return FALSE;
    // From here the object owns the handle, so each failure below releases it through Close.
    m_hFile = handle;
    const LONGLONG length = KQFileLength(handle);
    if (length < 0) {
        TheLog().Printf("【CKQResPackage::ReadHeader】cannot read the length of %s", m_szPath);
        Close();
        return FALSE;
    }
    // An empty file counts as a new package. The header still has the defaults from ResetHeader
    // and needs just a time stamp; writing it requires a writable open.
    if (length == 0) {
        m_header.dTimeStamp = KQOleDateNow();
        if (WriteHeader(-1))
            return TRUE;
        TheLog().Printf("【CKQResPackage::ReadHeader】%s is empty and cannot be initialised here", m_szPath);
        Close();
        return FALSE;
    }
    BYTE raw[KQPACK_HEADER_SIZE] = {};
    // The version decides how long the header is, so only the 136 bytes common to both versions
    // are read at first.
    if (!KQReadExact(handle, raw, KQPACK_LEGACY_HEADER_SIZE, 0)) {
        TheLog().Printf("【CKQResPackage::ReadHeader】%s: header cut short (%lld bytes)", m_szPath, (long long)length);
        Close();
        return FALSE;
    }
    KQPackDecodeHeader(raw, false, m_header);
    if (!KQPackMagicValid(m_header)) {
        TheLog().Printf("【CKQResPackage::ReadHeader】%s is not a resource package", m_szPath);
        Close();
        return FALSE;
    }
    if (m_header.dwVersion == KQPACK_VERSION_LEGACY) {
        // Legacy packages are read as they are; Upgrade rewrites them.
        m_header.dTimeStamp = KQOleDateNow();
        m_bReadOnly = TRUE;
    } else if (m_header.dwVersion == KQPACK_VERSION) {
        // The remaining 8 bytes land behind those already in raw, and the complete image is then
        // decoded again with its time stamp.
        if (!KQReadExact(handle, raw + KQPACK_LEGACY_HEADER_SIZE, 8, KQPACK_LEGACY_HEADER_SIZE)) {
            TheLog().Printf("【CKQResPackage::ReadHeader】%s: time stamp cut short", m_szPath);
            Close();
            return FALSE;
        }
        KQPackDecodeHeader(raw, true, m_header);
    } else {
        TheLog().Printf("【CKQResPackage::ReadHeader】%s: unknown version %u", m_szPath, m_header.dwVersion);
        Close();
        return FALSE;
    }
    const LONGLONG wipOffset = KQPackWipOffset(m_header.dwVersion);
    // A new package consists of its header alone: 144 bytes, with the write-in-progress byte due
    // at offset 144. Such a file has no entries and is complete as it is.
    if (length <= wipOffset)
        return TRUE;
    if (!KQReadExact(handle, &m_byWriting, 1, wipOffset)) {
        Close();
        return FALSE;
    }
    // A byte left set does not refuse the package. It is reported, and the scan below deals with a
    // torn end.
    if (m_byWriting != 0)
        TheLog().Printf("【CKQResPackage::ReadHeader】%s was being changed when last closed", m_szPath);
    return ScanDirectory();
}

BOOL CKQResPackage::ScanDirectory()
{
    const LONGLONG length = KQFileLength(m_hFile);
    if (length < 0) {
        Close();
        return FALSE;
    }
    // Entries have no index in the file; each one is found from the sizes of the one before. With
    // the first at 145 and 100 stored bytes, the next starts at 145 + 276 + 100 = 521.
    LONGLONG pos = KQPackFirstEntryOffset(m_header.dwVersion);
    BYTE raw[KQPACK_ENTRY_HEADER_SIZE];
    // Fewer than 276 bytes left cannot hold an entry header; they count as a torn end below.
    while (pos + KQPACK_ENTRY_HEADER_SIZE <= length) {
        if (!KQReadExact(m_hFile, raw, sizeof(raw), pos)) {
            TheLog().Printf("【CKQResPackage::ScanDirectory】%s: read failed at %lld", m_szPath, (long long)pos);
            Close();
            return FALSE;
        }
        KQPACKENTRYHEADER entry;
        const bool terminated = KQPackDecodeEntry(raw, entry);
        const LONGLONG end = pos + KQPACK_ENTRY_HEADER_SIZE + KQPackEntryPayload(entry);
        // Without a positive stored size and an end inside the file there is no next position to
        // trust. The loop stops with pos at the start of this entry, which is where a cut would be
        // made.
        if (entry.nStoredSize <= 0 || end > length || end > KQPACK_MAX_FILE_SIZE)
            break;
        KQRESDIRENTRY record{};
        if (!terminated || std::strlen(entry.szName) > size_t(KQPACK_MAX_NAME))
            TheLog().Printf("【CKQResPackage::ScanDirectory】%s: entry name at %lld cut to %d bytes", m_szPath, (long long)pos,
                            KQPACK_MAX_NAME);
        lstrcpynA(record.szName, entry.szName, MAX_PATH);
        record.dwOffset = DWORD(pos);
        record.byState = entry.byState;
        // Removed entries are recorded too, so the directory mirrors the file's order; the lookups
        // filter by state.
        m_directory.push_back(record);
        pos = end;
    }
    // Either the entries fill the file exactly, or the package is read-only, in which case
    // leftover bytes stay and the entries found so far are usable.
    if (pos >= length || m_bReadOnly)
        return TRUE;
    TheLog().Printf("【CKQResPackage::ScanDirectory】%s: cutting %lld bytes of a torn last entry at %lld", m_szPath,
                    (long long)(length - pos), (long long)pos);
    if (KQTruncateFile(m_hFile, pos))
        return TRUE;
    // Entries appended after the torn bytes could never be found again: refuse to go on.
    TheLog().Printf("【CKQResPackage::ScanDirectory】%s: cannot cut the torn entry: %s", m_szPath, std::strerror(errno));
    Close();
    return FALSE;
}

int CKQResPackage::GetCount() const
{
    if (!IsOpen())
        return -1;
    int count = 0;
    for (const KQRESDIRENTRY& record : m_directory) {
        if (record.byState != KQPACK_STATE_REMOVED)
            ++count;
    }
    return count;
}

const KQRESDIRENTRY* CKQResPackage::FindLive(LPCSTR name) const
{
    if (!name)
        return nullptr;
    for (const KQRESDIRENTRY& record : m_directory) {
        // Only state 0 matches here, while GetCount and the iteration accept anything but removed:
        // an entry in another state is listed yet not found by Exists or LoadFile. Case is ignored
        // and the first match in file order wins.
        if (record.byState == KQPACK_STATE_LIVE && lstrcmpiA(record.szName, name) == 0)
            return &record;
    }
    return nullptr;
}

KQRESDIRENTRY* CKQResPackage::FindNotRemoved(LPCSTR name)
{
    if (!name)
        return nullptr;
    for (KQRESDIRENTRY& record : m_directory) {
        // Looser than FindLive: any state but removed matches. The pointer leads into m_directory
        // and is invalid once the vector grows or is cleared.
        if (record.byState != KQPACK_STATE_REMOVED && lstrcmpiA(record.szName, name) == 0)
            return &record;
    }
    return nullptr;
}

BOOL CKQResPackage::Exists(LPCSTR name) const
{
    return FindLive(name) ? TRUE : FALSE;
}

int CKQResPackage::GetHeadPosition() const
{
    // Positions are the index plus one, which leaves 0 free to mean the end.
    for (size_t i = 0; i < m_directory.size(); ++i) {
        if (m_directory[i].byState != KQPACK_STATE_REMOVED)
            return int(i) + 1;
    }
    return 0;
}

std::unique_ptr<KQRESFILEINFO> CKQResPackage::GetNext(int& pos) const
{
    if (pos <= 0 || size_t(pos) > m_directory.size()) {
        pos = 0;
        return nullptr;
    }
    const KQRESDIRENTRY& record = m_directory[size_t(pos) - 1];
    int next = 0;
    // Being one-based, pos is already the index of the following record. With three records and
    // the second removed, pos 1 returns the first and becomes 3.
    for (size_t i = size_t(pos); i < m_directory.size() && next == 0; ++i) {
        if (m_directory[i].byState != KQPACK_STATE_REMOVED)
            next = int(i) + 1;
    }
    // Moved on before the read, so a caller that gets null for an unreadable entry can continue
    // with the next. A loop should therefore test pos, not the returned pointer.
    pos = next;
    KQPACKENTRYHEADER entry;
    if (!ReadEntryHeader(record.dwOffset, entry))
        return nullptr;
    auto info = std::make_unique<KQRESFILEINFO>();
    std::memcpy(info->szName, record.szName, MAX_PATH);
    info->dwSize = DWORD(entry.nStoredSize > 0 ? entry.nStoredSize : 0);
    info->dwCompressed = entry.dwCompressed;
    info->dwSecondSize = DWORD(entry.nSecondSize > 0 ? entry.nSecondSize : 0);
    return info;
}

BOOL CKQResPackage::ReadEntryHeader(DWORD offset, KQPACKENTRYHEADER& entry) const
{
    BYTE raw[KQPACK_ENTRY_HEADER_SIZE];
    if (!KQReadExact(m_hFile, raw, sizeof(raw), offset)) {
        TheLog().Printf("【CKQResPackage::ReadEntryHeader】%s: cannot read the entry at %u", m_szPath, offset);
        return FALSE;
    }
    // The result is ignored on purpose of the lookup: ScanDirectory has already reported a cut
    // name, and the callers here use the name from the directory.
    KQPackDecodeEntry(raw, entry);
    return TRUE;
}

BOOL CKQResPackage::LoadFile(LPCSTR name, BYTE** data, DWORD* size, BYTE** second, DWORD* secondSize)
{
    if (!name || !data || !size)
        return FALSE;
    *data = nullptr;
    *size = 0;
    // One second output without the other is ignored, and the second block is then not read at
    // all.
    const bool wantSecond = second && secondSize;
    if (wantSecond) {
        *second = nullptr;
        *secondSize = 0;
    }
    const KQRESDIRENTRY* record = FindLive(name);
    if (!record) {
        TheLog().Printf("【CKQResPackage::LoadFile】%s: no entry %s", m_szPath, name);
        return FALSE;
    }
    KQPACKENTRYHEADER entry;
    if (!ReadEntryHeader(record->dwOffset, entry) || entry.nStoredSize <= 0)
        return FALSE;
    // The directory stores the offset of the entry header; the data starts 276 bytes later.
    const LONGLONG dataOffset = LONGLONG(record->dwOffset) + KQPACK_ENTRY_HEADER_SIZE;
    BYTE* raw = ReadBlock(m_hFile, DWORD(entry.nStoredSize), dataOffset);
    if (!raw) {
        TheLog().Printf("【CKQResPackage::LoadFile】%s: data of %s cut short", m_szPath, name);
        return FALSE;
    }
    // Goes into UncompressBuffer as the stored size and is afterwards reported as the size of the
    // expanded data.
    DWORD length = DWORD(entry.nStoredSize);
    if (entry.dwCompressed) {
        BYTE* expanded = UncompressBuffer(raw, &length);
        // The stored bytes are finished with whether or not expansion worked; on success the
        // expanded buffer takes their place and passes to the caller.
        std::free(raw);
        if (!expanded) {
            TheLog().Printf("【CKQResPackage::LoadFile】%s: %s does not decompress", m_szPath, name);
            return FALSE;
        }
        raw = expanded;
    }
    *data = raw;
    *size = length;
    // The second block lies directly behind the stored data and is handed out as stored, never
    // decompressed. If it cannot be read the call still succeeds, with null and 0.
    if (wantSecond && entry.nSecondSize > 0) {
        *second = ReadBlock(m_hFile, DWORD(entry.nSecondSize), dataOffset + entry.nStoredSize);
        *secondSize = *second ? DWORD(entry.nSecondSize) : 0;
    }
    return TRUE;
}

BOOL CKQResPackage::WriteHeader(int handle)
{
    // The read-only check applies to the package's own file only; a caller that passes a handle
    // answers for it being writable. The check also protects version-1 packages, where the
    // 144-byte image would run over the entries that begin at 137.
    if (handle == -1) {
        if (m_bReadOnly || m_hFile == -1)
            return FALSE;
        handle = m_hFile;
    }
    BYTE raw[KQPACK_HEADER_SIZE];
    KQPackEncodeHeader(m_header, raw);
    return WriteBlock(handle, raw, sizeof(raw), 0);
}

BYTE* CKQResPackage::ReadBlock(int handle, DWORD size, LONGLONG offset, DWORD* read)
{
    if (read)
        *read = 0;
    const LONGLONG length = KQFileLength(handle);
    if (length < 0)
        return nullptr;
    LONGLONG start = offset;
    // In whole-file mode the offset is ignored. An empty file yields null, as does one whose
    // length exceeds the package limit.
    if (size == 0) {
        if (length == 0 || length > KQPACK_MAX_FILE_SIZE)
            return nullptr;
        start = 0;
        size = DWORD(length);
    } else if (offset < 0) {
        // A failed lseek gives -1, which the range check below turns into null.
        start = lseek(handle, 0, SEEK_CUR);
    }
    // The size comes from the file itself: it must name bytes that are really there.
    if (start < 0 || start + LONGLONG(size) > length)
        return nullptr;
    BYTE* buffer = static_cast<BYTE*>(std::malloc(size));
    if (!buffer)
        return nullptr;
    if (!KQReadExact(handle, buffer, size, start)) {
        std::free(buffer);
        return nullptr;
    }
    if (read)
        *read = size;
    return buffer;
}

BOOL CKQResPackage::WriteBlock(int handle, const void* data, DWORD size, LONGLONG offset)
{
    // Null data is accepted when size is 0.
    if (handle < 0 || (!data && size))
        return FALSE;
    return KQWriteExact(handle, data, size, offset) ? TRUE : FALSE;
}

std::string CKQResPackage::MakeBackupName(LPCSTR path)
{
    // The backup sits beside the package, so "a.kqs" pairs with "a.kqs.bak". A null path gives an
    // empty name.
    return path ? std::string(path) + ".bak" : std::string();
}
