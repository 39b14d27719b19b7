/*
 * Keeps zero-filled memory blocks in a table keyed by handle, under one mutex. A handle is the
 * address of the block's record, not of its bytes, so it stays the same when a resize moves the
 * bytes. GlobalLock gives the data pointer and counts a lock, which GlobalUnlock takes back.
 */
#include "host/kernel/globalmem.h"

#include "host/base/lasterror.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct CGlobalBlock {
    std::vector<BYTE> bytes;
    int locks = 0;
};

struct CGlobalHeap {
    std::mutex lock;  // guards blocks
    std::map<HGLOBAL, std::unique_ptr<CGlobalBlock>> blocks;
};

CGlobalHeap& Heap()
{
    static CGlobalHeap* heap = new CGlobalHeap;  // blocks may be freed by static destructors
    return *heap;
}

// The caller must hold Heap().lock and keep it while using the result, as GlobalFree can destroy
// the block once the mutex is free.
CGlobalBlock* Find(HGLOBAL block)
{
    auto it = Heap().blocks.find(block);
    return it == Heap().blocks.end() ? nullptr : it->second.get();
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    if (bytes > kGlobalMaxBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = std::make_unique<CGlobalBlock>();
    block->bytes.assign(bytes, 0);
    HGLOBAL handle = block.get();
    std::lock_guard<std::mutex> guard(Heap().lock);
    Heap().blocks.emplace(handle, std::move(block));
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT)
{
    std::lock_guard<std::mutex> guard(Heap().lock);
    CGlobalBlock* block = Find(handle);
    if (!block || block->locks > 0 || bytes > kGlobalMaxBytes) {
        SetLastError(block ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Resizing can move the bytes and leave a pointer from GlobalLock dangling, hence the refusal
    // above while locks is not 0.
    block->bytes.resize(bytes, 0);
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> guard(Heap().lock);
    CGlobalBlock* block = Find(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    // An empty block still gives a pointer, as its handle is live.
    return block->bytes.empty() ? static_cast<LPVOID>(block) : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> guard(Heap().lock);
    CGlobalBlock* block = Find(handle);
    if (!block || block->locks == 0)
        return FALSE;
    // After two GlobalLock calls the first unlock returns TRUE with 1 left, the second FALSE.
    return --block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    std::lock_guard<std::mutex> guard(Heap().lock);
    CGlobalBlock* block = Find(handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    // Declared before the guard, so destroyed after it: the bytes are freed with the mutex already
    // released.
    std::unique_ptr<CGlobalBlock> doomed;
    std::lock_guard<std::mutex> guard(Heap().lock);
    auto it = Heap().blocks.find(handle);
    if (it == Heap().blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    doomed = std::move(it->second);
    Heap().blocks.erase(it);
    return nullptr;
}
