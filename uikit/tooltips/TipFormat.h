#pragma once
// printf-style formatting into a string, for the markup the tooltips build.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string TipFormat(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
inline std::string TipFormat(const char* pattern, ...)
{
    char small[512];
    va_list args;
    va_start(args, pattern);
    int n = std::vsnprintf(small, sizeof(small), pattern, args);
    va_end(args);
    if (n < 0)
        return {};
    if (size_t(n) < sizeof(small))
        return std::string(small, size_t(n));
    std::string out(size_t(n) + 1, '\0');
    va_start(args, pattern);
    std::vsnprintf(out.data(), out.size(), pattern, args);
    va_end(args);
    out.resize(size_t(n));
    return out;
}


// A handle as markup carries it: every bit of the pointer, in hexadecimal with "0x".
inline std::string TipHandle(const void* handle, int digits = 1)
{
    return TipFormat("0x%0*llX", digits, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
}
