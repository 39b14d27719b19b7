/*
 * Gives memory-backed file mappings on top of POSIX shared memory. Creating or opening a block
 * yields a descriptor, which is wrapped in a CFileMapping and registered as a kernel object behind
 * the returned handle. MapViewOfFile finds that object again, checks the request against its
 * access and real size, and records the view's length in a process-wide table. UnmapViewOfFile
 * needs that record, as it is given just an address. Failures set the last error and return null
 * or FALSE.
 */
#include "host/kernel/sharedmem.h"

#include "host/base/lasterror.h"
#include "host/kernel/kobject.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns the descriptor, and for the creator of a named block also the name. Views already mapped
// stay usable after destruction, since POSIX keeps the memory until the last mapping goes.
class CFileMapping final : public CKernelObject {
public:
    CFileMapping(int fd, std::string name, bool owner, bool writable)
        : m_fd(fd), m_name(std::move(name)), m_owner(owner), m_writable(writable)
    {
    }
    ~CFileMapping() override
    {
        close(m_fd);
        if (m_owner && !m_name.empty())
            shm_unlink(m_name.c_str());
    }
    int Fd() const { return m_fd; }
    bool Writable() const { return m_writable; }

private:
    int m_fd;
    std::string m_name;
    bool m_owner;
    bool m_writable;
};

// Maps the base address of each live view to its length, which munmap requires.
struct CViewTable {
    std::mutex lock;  // guards views
    std::map<const void*, size_t> views;
};

CViewTable& Views()
{
    static CViewTable table;
    return table;
}

// Unlisted errors, such as running out of descriptors, are reported as ERROR_NOT_ENOUGH_MEMORY.
DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

// An unnamed block still needs a POSIX name for a moment; it is removed at once.
std::string UniqueTemporaryName()
{
    // The process id keeps processes apart, and the atomic counter keeps threads and successive
    // calls apart.
    static std::atomic<unsigned> counter{0};
    return "/torva.anon." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

} // namespace

// Separators are replaced because a portable POSIX name has a single leading slash. "Local\Map/1"
// becomes "/torva.Local_Map_1", and "a/b" and "a\b" name the same block.
std::string SharedMemoryObjectName(LPCSTR name)
{
    std::string result = "/torva.";
    for (const char* p = name; p && *p; ++p)
        result += (*p == '/' || *p == '\\') ? '_' : *p;
    return result;
}

HANDLE CreateFileMappingA(HANDLE file, void*, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                          LPCSTR name)
{
    ULONGLONG size = (ULONGLONG(maximumSizeHigh) << 32) | maximumSizeLow;
    if (file != INVALID_HANDLE_VALUE || size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY))
        return Fail(ERROR_INVALID_PARAMETER);
    bool named = name != nullptr && *name != 0;
    std::string posixName = named ? SharedMemoryObjectName(name) : UniqueTemporaryName();
    bool existed = false;
    // O_EXCL makes creation and the test for an existing block one atomic step, so just one of
    // several racing callers becomes the creator.
    int fd = shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST && named) {
        existed = true;
        fd = shm_open(posixName.c_str(), O_RDWR, 0600);
    }
    if (fd < 0)
        return Fail(ErrorFromErrno(errno));
    // A new object has length 0 and must be given its size. An existing block keeps its own size,
    // and the requested one is ignored.
    if (!existed && ftruncate(fd, off_t(size)) != 0) {
        // Taken before the cleanup calls, which may overwrite errno.
        DWORD error = ErrorFromErrno(errno);
        close(fd);
        shm_unlink(posixName.c_str());
        return Fail(error);
    }
    // The open descriptor keeps the memory alive without a name.
    if (!named)
        shm_unlink(posixName.c_str());
    bool owner = named && !existed;
    HANDLE handle = RegisterKernelObject(
        std::make_shared<CFileMapping>(fd, owner ? posixName : std::string(), owner, protect == PAGE_READWRITE));
    // Set on success too, because callers tell a new block from an existing one by the last error
    // alone.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL, LPCSTR name)
{
    if (name == nullptr || *name == 0)
        return Fail(ERROR_INVALID_PARAMETER);
    // FILE_MAP_ALL_ACCESS contains the write bit, so it opens for writing as well.
    bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
    int fd = shm_open(SharedMemoryObjectName(name).c_str(), writable ? O_RDWR : O_RDONLY, 0);
    if (fd < 0)
        return Fail(ErrorFromErrno(errno));
    // Not an owner: closing this handle leaves the name in place.
    return RegisterKernelObject(std::make_shared<CFileMapping>(fd, std::string(), false, writable));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    auto object = FindKernelObjectOf<CFileMapping>(mapping);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !object->Writable())
        return Fail(ERROR_ACCESS_DENIED);
    ULONGLONG offset = (ULONGLONG(offsetHigh) << 32) | offsetLow;
    if (offset % ULONGLONG(sysconf(_SC_PAGESIZE)) != 0)
        return Fail(ERROR_MAPPED_ALIGNMENT);
    // The size is asked of the object itself, since a handle that joined an existing block doesn't
    // know it.
    struct stat st {};
    if (fstat(object->Fd(), &st) != 0)
        return Fail(ErrorFromErrno(errno));
    ULONGLONG total = ULONGLONG(st.st_size);
    // Also keeps total - offset below from wrapping. For a block of 8192 bytes and offset 4096,
    // bytes 0 maps 4096 bytes, while 5000 is refused.
    if (offset >= total)
        return Fail(ERROR_ACCESS_DENIED);
    ULONGLONG length = bytes == 0 ? total - offset : ULONGLONG(bytes);
    if (length > total - offset)
        return Fail(ERROR_ACCESS_DENIED);
    int protection = PROT_READ | (write ? PROT_WRITE : 0);
    void* base = mmap(nullptr, size_t(length), protection, MAP_SHARED, object->Fd(), off_t(offset));
    if (base == MAP_FAILED)
        return Fail(ErrorFromErrno(errno));
    CViewTable& views = Views();
    std::lock_guard<std::mutex> guard(views.lock);
    views.views[base] = size_t(length);
    return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    size_t length = 0;
    {
        CViewTable& views = Views();
        std::lock_guard<std::mutex> guard(views.lock);
        // Only the exact address MapViewOfFile returned is found; a pointer inside the view, or a
        // view already unmapped, fails.
        auto it = views.views.find(baseAddress);
        if (it == views.views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        length = it->second;
        // Erased before munmap: once the address is free, another thread may map a view there, and
        // a later erase would drop that new record.
        views.views.erase(it);
    }
    munmap(const_cast<void*>(baseAddress), length);
    return TRUE;
}
