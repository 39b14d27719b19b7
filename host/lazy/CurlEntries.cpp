// The transfer library's entry points the page fetcher uses, opened on first use.

#include "host/lazy/LazyLibrary.h"

// The header's checking macros would stand in for the two entries defined by hand below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

namespace {

// quiet: releases that mean nothing while the library was never opened. The two entries that
// take a variable argument follow by hand.
#define TORVA_CURL_ENTRIES(X)                                                                        \
    X(false, CURLcode, curl_global_init, (long flags), (flags))                                     \
    X(false, CURL*, curl_easy_init, (void), ())                                                     \
    X(true, void, curl_easy_cleanup, (CURL * handle), (handle))                                     \
    X(false, const char*, curl_easy_strerror, (CURLcode code), (code))                              \
    X(false, CURLM*, curl_multi_init, (void), ())                                                   \
    X(false, CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* handle), (multi, handle))     \
    X(true, CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* handle), (multi, handle))   \
    X(false, CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))       \
    X(true, CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))                                \
    X(false, CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left))           \
    X(false, CURLMcode, curl_multi_poll,                                                            \
      (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready),    \
      (multi, extra, count, timeoutMs, ready))                                                      \
    X(true, CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi))

#define TORVA_CURL_VARIADIC(X) X(curl_easy_setopt) X(curl_easy_getinfo)
#define TORVA_CURL_VARIADIC_INDEX(name) kEntry_##name,
#define TORVA_CURL_VARIADIC_NAME(name) #name,

enum : size_t { TORVA_CURL_ENTRIES(TORVA_LAZY_INDEX) TORVA_CURL_VARIADIC(TORVA_CURL_VARIADIC_INDEX) kCurlEntries };
const char* const kCurlNames[] = {TORVA_CURL_ENTRIES(TORVA_LAZY_NAME) TORVA_CURL_VARIADIC(TORVA_CURL_VARIADIC_NAME)};

}  // namespace

CLazyLibrary& CurlLibrary()
{
    // Never destroyed: threads still running at exit may call an entry.
    static CLazyLibrary* library = new CLazyLibrary(TORVA_SONAME_CURL, kCurlNames, kCurlEntries);
    return *library;
}

#define TORVA_CURL_ENTRY(quiet, result, name, params, args) \
    TORVA_LAZY_ENTRY(CurlLibrary, quiet, result, name, params, args)
TORVA_CURL_ENTRIES(TORVA_CURL_ENTRY)

// An option's number tells the type of its value: below 10000 a long, then an object or string
// pointer, a function pointer, a curl_off_t, and from 40000 a blob pointer.
extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    auto entry = reinterpret_cast<decltype(&curl_easy_setopt)>(CurlLibrary().Entry(kEntry_curl_easy_setopt, false));
    va_list values;
    va_start(values, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = entry(handle, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT || option >= CURLOPTTYPE_BLOB)
        code = entry(handle, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = entry(handle, option, va_arg(values, void (*)()));
    else
        code = entry(handle, option, va_arg(values, curl_off_t));
    va_end(values);
    return code;
}

// Every piece of information is written through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    auto entry = reinterpret_cast<decltype(&curl_easy_getinfo)>(CurlLibrary().Entry(kEntry_curl_easy_getinfo, false));
    va_list values;
    va_start(values, info);
    void* out = va_arg(values, void*);
    va_end(values);
    return entry(handle, info, out);
}
