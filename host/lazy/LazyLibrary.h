#pragma once
// A shared library that only some runs need (the display and sound output, the web page
// transfers), opened on first use instead of at start-up: a headless run never pays for loading
// and relocating it and what it pulls in. Its entry points are defined in this layer under their
// own names (SdlEntries.cpp, MixerEntries.cpp, CurlEntries.cpp), so code calls them as usual.
//
// Whoever starts using a library calls Load first and refuses with the cause when it fails (the
// display falls back to headless, the sound to the silent device, a page fetch reports an error).
// An entry that only releases or asks about what the library made does nothing while the library
// was never opened; any other entry opens it, and a library that cannot be opened there ends the
// process with the cause, since its callers were to load it first.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class CLazyLibrary {
public:
    // file: the name the dynamic loader finds the library by; names: the entry points, every one
    // of which the library must have.
    CLazyLibrary(const char* file, const char* const* names, size_t count);
    CLazyLibrary(const CLazyLibrary&) = delete;
    CLazyLibrary& operator=(const CLazyLibrary&) = delete;

    // Opens the library and finds every entry point, once per process; later calls give the first
    // answer. False with the cause in error (may be null) when it cannot be used.
    bool Load(std::string* error);
    bool IsOpen() const { return m_open.load(std::memory_order_acquire); }
    const char* File() const { return m_file; }

    // The entry point at index: opens the library when needed unless quiet; null when quiet and
    // the library is not open.
    void* Entry(size_t index, bool quiet);

private:
    const char* m_file;
    const char* const* m_names;
    size_t m_count;
    std::mutex m_lock;  // guards the fields below and the opening
    bool m_tried = false;
    std::string m_error;
    std::vector<void*> m_entries;  // filled before m_open is set, never changed after
    std::atomic<bool> m_open{false};
};

// The display backend's and the sound output's libraries and the web page transfer library.
CLazyLibrary& SdlLibrary();
CLazyLibrary& MixerLibrary();
CLazyLibrary& CurlLibrary();

// What an entry gives while its library is not open: nothing, zero or null.
template <typename R> R LazyNothing()
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

// Defines one entry point from an X-macro row (quiet, result, name, (parameters), (arguments)).
#define TORVA_LAZY_INDEX(quiet, result, name, params, args) kEntry_##name,
#define TORVA_LAZY_NAME(quiet, result, name, params, args) #name,
#define TORVA_LAZY_ENTRY(library, quiet, result, name, params, args)                 \
    extern "C" result name params                                                  \
    {                                                                              \
        void* entry = library().Entry(kEntry_##name, quiet);                        \
        if (!entry)                                                                \
            return LazyNothing<result>();                                          \
        return reinterpret_cast<decltype(&name)>(entry) args;                      \
    }
