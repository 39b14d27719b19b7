// Changes in place: adding and removing entries, the description. Each change raises the
// write-in-progress byte while it writes; a change that fails part-way puts the file back as it
// was, as far as it can, and leaves the directory untouched.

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

namespace {

// Entries are added by writing header and payload at the end of the file, removed by overwriting
// one state byte, and the description is rewritten in its fixed place. AddFile sets the order:
// raise the byte, append, retire the entry being replaced, lower the byte, and only then record
// the new entry in m_directory. RemoveFile wraps MarkRemoved in the same raise and lower, while
// AddFileFromDisk loads its files and hands them to AddFile. Blocks that must go back through
// free() are held in a BlockPtr, so early returns release them.
struct FreeBlock {
    void operator()(BYTE* p) const { std::free(p); }
};
using BlockPtr = std::unique_ptr<BYTE, FreeBlock>;

// The whole file at path, or null when it is missing, empty or too large.
BlockPtr ReadDiskFile(LPCSTR path, DWORD& size, bool& opened)
{
    size = 0;
    int fd = open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    // Reported apart from the result, so a caller can tell a file that would not open from one
    // that opened but gave no data.
    opened = fd >= 0;
    if (!opened)
        return nullptr;
    BlockPtr data(CKQResPackage::ReadBlock(fd, 0, 0, &size));
    close(fd);
    return data;
}

}  // namespace

BOOL CKQResPackage::SetWriteInProgress(BYTE value)
{
    // The byte's place depends on the version of the open package, not on the newest format.
    const LONGLONG offset = KQPackWipOffset(m_header.dwVersion);
    const LONGLONG length = KQFileLength(m_hFile);
    // A file that ends before the byte's offset gets its header written first; otherwise the byte
    // would land beyond the end and leave a gap.
    if (length >= 0 && length < offset && !WriteHeader(-1))
        return FALSE;
    if (!WriteBlock(m_hFile, &value, 1, offset)) {
        TheLog().Printf("【CKQResPackage::SetWriteInProgress】%s: cannot write the byte: %s", m_szPath,
                        std::strerror(errno));
        return FALSE;
    }
    // The member follows the disk: after a failed write it keeps its former value.
    m_byWriting = value;
    return TRUE;
}

BOOL CKQResPackage::MarkRemoved(KQRESDIRENTRY& record)
{
    const BYTE removed = KQPACK_STATE_REMOVED;
    // The state is the first byte of the entry, so one write at dwOffset retires it. The payload
    // stays in the file until Compact copies the live entries elsewhere. The record changes only
    // after the write succeeds.
    if (!WriteBlock(m_hFile, &removed, 1, record.dwOffset))
        return FALSE;
    record.byState = KQPACK_STATE_REMOVED;
    return TRUE;
}

BOOL CKQResPackage::AppendEntry(LPCSTR name, const BYTE* data, DWORD size, DWORD compressed, const BYTE* second,
                                DWORD secondSize, DWORD& offset)
{
    const LONGLONG end = KQFileLength(m_hFile);
    // Summed in 64 bits, so two large DWORD sizes cannot wrap round and slip under the limit
    // below.
    const LONGLONG total = LONGLONG(KQPACK_ENTRY_HEADER_SIZE) + size + secondSize;
    if (end < 0 || end + total > KQPACK_MAX_FILE_SIZE) {
        TheLog().Printf("【CKQResPackage::AddFile】%s: no room for %s (%lld bytes)", m_szPath, name, (long long)total);
        return FALSE;
    }
    KQPACKENTRYHEADER entry{};
    entry.byState = KQPACK_STATE_LIVE;
    // Unchecked copy: AddFile has already refused names longer than KQPACK_MAX_NAME.
    std::strcpy(entry.szName, name);
    entry.nStoredSize = LONG(size);
    entry.dwCompressed = compressed;
    entry.nSecondSize = LONG(secondSize);
    BYTE raw[KQPACK_ENTRY_HEADER_SIZE];
    KQPackEncodeEntry(entry, raw);
    // Only the header gets an explicit offset; the payload and the second block follow on directly
    // behind it.
    bool ok = WriteBlock(m_hFile, raw, sizeof(raw), end) && WriteBlock(m_hFile, data, size, -1);
    if (ok && secondSize)
        ok = WriteBlock(m_hFile, second, secondSize, -1);
    // On success the file must end exactly at end + total. On failure it is cut back to end, so no
    // partial entry remains for a directory scan to meet.
    if (!ok || !KQTruncateFile(m_hFile, end + total)) {
        TheLog().Printf("【CKQResPackage::AddFile】%s: writing %s failed: %s", m_szPath, name, std::strerror(errno));
        KQTruncateFile(m_hFile, end);
        return FALSE;
    }
    offset = DWORD(end);
    return TRUE;
}

BOOL CKQResPackage::AddFile(LPCSTR name, const BYTE* data, DWORD size, int replaceMode, const BYTE* second,
                            DWORD secondSize, BOOL compress)
{
    if (m_bReadOnly || !IsOpen()) {
        TheLog().Printf("【CKQResPackage::AddFile】package %s is not open for writing", m_szPath);
        return FALSE;
    }
    if (!name || !data || size == 0 || std::strlen(name) > size_t(KQPACK_MAX_NAME) || replaceMode < 0 ||
        replaceMode > 3 || size > DWORD(KQPACK_MAX_FILE_SIZE) || secondSize > DWORD(KQPACK_MAX_FILE_SIZE)) {
        TheLog().Printf("【CKQResPackage::AddFile】refused: name %.64s, size %u, replace mode %d", name ? name : "(null)",
                        size, replaceMode);
        return FALSE;
    }
    // Mode 0 refuses a name already present; modes 1 to 3 append first and then retire the entry
    // found under that name, if there is one.
    if (replaceMode == 0 && Exists(name)) {
        TheLog().Printf("【CKQResPackage::AddFile】%s already holds %s", m_szPath, name);
        return FALSE;
    }
    // A size without data would make the header claim bytes that are not there.
    if (!second)
        secondSize = 0;
    const BYTE* stored = data;
    DWORD storedSize = size;
    DWORD compressed = 0;
    BlockPtr block;
    if (compress) {
        DWORD length = size;
        block.reset(CompressBuffer(data, &length, -1, 0));
        // Compressed data is used only when it is strictly shorter. With size 1000, a result of
        // 600 is stored with the compress value in the header; a result of 1000 is dropped and the
        // raw bytes are stored with 0. block must live until AppendEntry returns, since stored may
        // point into it.
        if (block && length < size) {
            stored = block.get();
            storedSize = length;
            compressed = DWORD(compress);
        }
    }
    if (!SetWriteInProgress(1))
        return FALSE;
    // Measured after the byte is raised, because SetWriteInProgress may itself write a header into
    // a short file. The rollback cuts back to this length.
    const LONGLONG before = KQFileLength(m_hFile);
    DWORD offset = 0;
    if (!AppendEntry(name, stored, storedSize, compressed, second, secondSize, offset)) {
        SetWriteInProgress(0);
        return FALSE;
    }
    // The old entry is retired only once the new one is whole, so a failure keeps the old data.
    KQRESDIRENTRY* old = replaceMode ? FindNotRemoved(name) : nullptr;
    const BYTE oldState = old ? old->byState : 0;
    if ((old && !MarkRemoved(*old)) || !SetWriteInProgress(0)) {
        TheLog().Printf("【CKQResPackage::AddFile】%s: finishing %s failed; taking it back", m_szPath, name);
        // The old entry is revived only if MarkRemoved had changed it, and its record only if the
        // disk write succeeds. Truncating then drops the appended entry.
        if (old && old->byState != oldState && WriteBlock(m_hFile, &oldState, 1, old->dwOffset))
            old->byState = oldState;
        KQTruncateFile(m_hFile, before);
        SetWriteInProgress(0);
        return FALSE;
    }
    KQRESDIRENTRY record{};
    std::strcpy(record.szName, name);
    record.dwOffset = offset;
    record.byState = KQPACK_STATE_LIVE;
    m_directory.push_back(record);
    return TRUE;
}

BOOL CKQResPackage::AddFileFromDisk(LPCSTR name, LPCSTR path, int replaceMode, LPCSTR secondPath, BOOL compress)
{
    if (m_bReadOnly || !name || !path) {
        TheLog().Printf("【CKQResPackage::AddFileFromDisk】refused for %s", name ? name : "(null)");
        return FALSE;
    }
    DWORD size = 0;
    bool opened = false;
    BlockPtr data = ReadDiskFile(path, size, opened);
    // There is no return here: data stays null and AddFile refuses it below.
    if (!data)
        TheLog().Printf("【CKQResPackage::AddFileFromDisk】%s is missing, empty or too large", path);
    DWORD secondSize = 0;
    BlockPtr second;
    if (secondPath) {
        second = ReadDiskFile(secondPath, secondSize, opened);
        // A second file that cannot be opened is tolerated and the entry is added without it; one
        // that opens but yields no data stops the whole call.
        if (opened && !second) {
            TheLog().Printf("【CKQResPackage::AddFileFromDisk】second file %s is empty or unreadable", secondPath);
            return FALSE;
        }
    }
    return AddFile(name, data.get(), size, replaceMode, second.get(), secondSize, compress);
}

BOOL CKQResPackage::RemoveFile(LPCSTR name, int mode)
{
    if (m_bReadOnly || !IsOpen() || !name || mode < 1 || mode > 3) {
        TheLog().Printf("【CKQResPackage::RemoveFile】refused for %s (mode %d)", name ? name : "(null)", mode);
        return FALSE;
    }
    KQRESDIRENTRY* record = FindNotRemoved(name);
    if (!record)
        return FALSE;
    // Kept so that the entry can be restored if lowering the byte fails after it was marked.
    const BYTE state = record->byState;
    if (!SetWriteInProgress(1))
        return FALSE;
    if (!MarkRemoved(*record)) {
        TheLog().Printf("【CKQResPackage::RemoveFile】%s: cannot mark %s removed", m_szPath, name);
        SetWriteInProgress(0);
        return FALSE;
    }
    if (!SetWriteInProgress(0)) {
        if (WriteBlock(m_hFile, &state, 1, record->dwOffset))
            record->byState = state;
        return FALSE;
    }
    return TRUE;
}

BOOL CKQResPackage::SetDescription(LPCSTR text)
{
    if (!text)
        return FALSE;
    if (m_bReadOnly || !IsOpen()) {
        TheLog().Printf("【CKQResPackage::SetDescription】package %s is not open for writing", m_szPath);
        return FALSE;
    }
    // Zero-filled and written at full width, so nothing of a longer earlier description survives.
    // lstrcpynA cuts the text to leave room for the terminator.
    char field[KQPACK_DESCRIPTION_SIZE] = {};
    lstrcpynA(field, text, KQPACK_DESCRIPTION_SIZE);
    if (!WriteBlock(m_hFile, field, sizeof(field), KQPACK_DESCRIPTION_OFFSET)) {
        TheLog().Printf("【CKQResPackage::SetDescription】%s: write failed: %s", m_szPath, std::strerror(errno));
        return FALSE;
    }
    std::memcpy(m_header.szDescription, field, sizeof(field));
    return TRUE;
}
