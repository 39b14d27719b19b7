/*
 * Opens a shared library once, under a lock, and hands out its entry points by index. The outcome
 * is kept: a failed first attempt is not retried, and m_error stays empty only on success. Entry
 * reads the table without the lock once m_open is set.
 */
#include "host/lazy/LazyLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

CLazyLibrary::CLazyLibrary(const char* file, const char* const* names, size_t count)
    : m_file(file), m_names(names), m_count(count)
{
}

bool CLazyLibrary::Load(std::string* error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_tried) {
        m_tried = true;
        // Kept open for the life of the process: its threads and callbacks may outlive any user.
        void* handle = dlopen(m_file, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* cause = dlerror();
            m_error = cause ? cause : std::string(m_file) + " cannot be opened";
        }
        // The table is built aside, so a library lacking one name leaves m_entries empty.
        std::vector<void*> entries(m_count, nullptr);
        for (size_t i = 0; handle && i < m_count; ++i) {
            entries[i] = dlsym(handle, m_names[i]);
            if (!entries[i]) {
                m_error = std::string(m_file) + " has no " + m_names[i];
                dlclose(handle);
                handle = nullptr;
            }
        }
        if (handle) {
            m_entries = std::move(entries);
            // The release store pairs with the acquire in IsOpen, so a thread that sees true also
            // sees the filled table.
            m_open.store(true, std::memory_order_release);
        }
    }
    if (error && !m_error.empty())
        *error = m_error;
    return m_error.empty();
}

void* CLazyLibrary::Entry(size_t index, bool quiet)
{
    if (index >= m_count)
        return nullptr;
    if (IsOpen())
        return m_entries[index];
    if (quiet)
        return nullptr;
    std::string error;
    if (!Load(&error)) {
        std::fprintf(stderr, "\xE3\x80\x90" "CLazyLibrary::Entry" "\xE3\x80\x91%s is needed for %s: %s\n", m_file,
                     m_names[index], error.c_str());
        std::abort();
    }
    return m_entries[index];
}
