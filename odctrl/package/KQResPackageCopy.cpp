// Rewriting the package into a new file: SaveAs, and Compact and Upgrade built on it. The copy
// is complete and flushed before it replaces anything, and it replaces the package in one rename,
// so at every moment a whole package stands under the package's name.

#include "odctrl/package/KQResPackage.h"

#include "odctrl/package/KQFileBlock.h"
#include "host/base/gbk.h"
#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kCopyChunk = 64 * 1024;

bool SameFile(int a, int b)
{
    struct stat sa {}, sb {};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

BOOL CKQResPackage::CopyBytes(int target, LONGLONG from, LONGLONG count)
{
    std::vector<BYTE> chunk(size_t(count < LONGLONG(kCopyChunk) ? count : LONGLONG(kCopyChunk)));
    for (LONGLONG done = 0; done < count;) {
        const size_t step = size_t(count - done < LONGLONG(chunk.size()) ? count - done : LONGLONG(chunk.size()));
        if (!KQReadExact(m_hFile, chunk.data(), step, from + done) || !KQWriteExact(target, chunk.data(), step, -1))
            return FALSE;
        done += LONGLONG(step);
    }
    return TRUE;
}

// Copies every live entry the directory scan accepts, headers unchanged, behind the target's
// write-in-progress byte. stopped tells a stop at a write step from a failure.
BOOL CKQResPackage::CopyLiveEntries(int target, bool& stopped)
{
    const LONGLONG length = KQFileLength(m_hFile);
    LONGLONG pos = KQPackFirstEntryOffset(m_header.dwVersion);
    LONGLONG out = KQPackFirstEntryOffset(KQPACK_VERSION);
    BYTE raw[KQPACK_ENTRY_HEADER_SIZE];
    while (length >= 0 && pos + KQPACK_ENTRY_HEADER_SIZE <= length) {
        if (!KQReadExact(m_hFile, raw, sizeof(raw), pos))
            return FALSE;
        KQPACKENTRYHEADER entry;
        KQPackDecodeEntry(raw, entry);
        const LONGLONG payload = KQPackEntryPayload(entry);
        if (entry.nStoredSize <= 0 || pos + KQPACK_ENTRY_HEADER_SIZE + payload > length)
            break;
        if (entry.byState != KQPACK_STATE_REMOVED) {
            if (!KQWriteExact(target, raw, sizeof(raw), out) ||
                !CopyBytes(target, pos + KQPACK_ENTRY_HEADER_SIZE, payload))
                return FALSE;
            out += KQPACK_ENTRY_HEADER_SIZE + payload;
            if (!OnWriteStep(StepCopyEntryWritten)) {
                stopped = true;
                return FALSE;
            }
        }
        pos += KQPACK_ENTRY_HEADER_SIZE + payload;
    }
    return length >= 0 ? TRUE : FALSE;
}

BOOL CKQResPackage::SaveAs(LPCSTR path)
{
    if (!IsOpen() || !path || std::strlen(path) >= MAX_PATH) {
        TheLog().Printf("【CKQResPackage::SaveAs】refused: %s", path ? path : "(null)");
        return FALSE;
    }
    if (_stricmp(path, m_szPath) == 0)
        return TRUE;
    const std::string host = HostPath(path);
    int fd = open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        TheLog().Printf("【CKQResPackage::SaveAs】cannot open %s: %s", path, std::strerror(errno));
        return FALSE;
    }
    // Another name for the package's own file: truncating it would destroy the source.
    if (SameFile(fd, m_hFile)) {
        close(fd);
        return TRUE;
    }
    KQRESHEADER header = m_header;
    header.dwVersion = KQPACK_VERSION;
    header.dTimeStamp = KQOleDateNow();
    BYTE raw[KQPACK_HEADER_SIZE];
    KQPackEncodeHeader(header, raw);
    const BYTE writing = 1, done = 0;
    const LONGLONG wipOffset = KQPackWipOffset(KQPACK_VERSION);
    bool stopped = false;
    bool ok = KQTruncateFile(fd, 0) && KQWriteExact(fd, raw, sizeof(raw), 0) && KQWriteExact(fd, &writing, 1, wipOffset);
    if (ok && !OnWriteStep(StepCopyHeaderWritten))
        stopped = true;
    ok = ok && !stopped && CopyLiveEntries(fd, stopped) && KQWriteExact(fd, &done, 1, wipOffset) && KQSyncFile(fd);
    if (ok && !OnWriteStep(StepCopyDone))
        stopped = true;
    if (!ok || stopped) {
        if (!stopped) {
            // An incomplete copy must not pass for a package.
            TheLog().Printf("【CKQResPackage::SaveAs】copying %s into %s failed: %s", m_szPath, path, std::strerror(errno));
            unlink(host.c_str());
        }
        close(fd);
        return FALSE;
    }
    close(m_hFile);
    m_hFile = fd;
    std::strcpy(m_szPath, path);
    m_bReadOnly = FALSE;
    m_byWriting = 0;
    // The object now holds a version-257 file; its header and directory say so.
    m_header.dwVersion = KQPACK_VERSION;
    m_header.dTimeStamp = header.dTimeStamp;
    m_directory.clear();
    return ScanDirectory();
}

BOOL CKQResPackage::ReplaceWithBackup(const std::string& backup, const std::string& path)
{
    if (!OnWriteStep(StepCompactClosed))
        return FALSE;
    if (!KQReplaceFile(HostPath(backup), HostPath(path))) {
        TheLog().Printf("【CKQResPackage::ReplaceWithBackup】cannot put %s in place of %s: %s", backup.c_str(),
                        path.c_str(), std::strerror(errno));
        Open(path.c_str(), TRUE);
        return FALSE;
    }
    if (!OnWriteStep(StepCompactReplaced))
        return FALSE;
    return Open(path.c_str(), TRUE);
}

BOOL CKQResPackage::Compact()
{
    if (m_bReadOnly || !IsOpen()) {
        TheLog().Printf("【CKQResPackage::Compact】package %s is not open for writing", m_szPath);
        return FALSE;
    }
    bool anyRemoved = false;
    for (const KQRESDIRENTRY& record : m_directory)
        anyRemoved = anyRemoved || record.byState == KQPACK_STATE_REMOVED;
    if (!anyRemoved)
        return TRUE;
    const std::string path = m_szPath;
    const std::string backup = MakeBackupName(m_szPath);
    if (!SaveAs(backup.c_str()))
        return FALSE;
    Close();
    return ReplaceWithBackup(backup, path);
}

BOOL CKQResPackage::Upgrade()
{
    if (!NeedsUpgrade())
        return TRUE;
    const std::string path = m_szPath;
    const std::string backup = MakeBackupName(m_szPath);
    if (!SaveAs(backup.c_str()))
        return FALSE;
    Close();
    // The side file of a legacy package; it means nothing to version 257.
    const std::string index = HostPath(path + ".idx");
    if (KQPathExists(index) && unlink(index.c_str()) != 0) {
        TheLog().Printf("【CKQResPackage::Upgrade】cannot delete %s: %s; the package stays as it was", index.c_str(),
                        std::strerror(errno));
        Open(path.c_str(), TRUE);
        return FALSE;
    }
    return ReplaceWithBackup(backup, path);
}
