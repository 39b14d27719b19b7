#pragma once
// Small helpers shared by the package tests.

#include "odctrl/package/KQResPackage.h"

#include <cstdlib>
#include <string>

namespace fixture {

// The entry's bytes, or "<none>" when LoadFile fails.
inline std::string Load(CKQResPackage& package, const char* name)
{
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!package.LoadFile(name, &data, &size))
        return "<none>";
    std::string out(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return out;
}

// The entry's second block, "<none>" when there is none, "<fail>" when LoadFile fails.
inline std::string LoadSecond(CKQResPackage& package, const char* name)
{
    BYTE* data = nullptr;
    BYTE* second = nullptr;
    DWORD size = 0, secondSize = 0;
    if (!package.LoadFile(name, &data, &size, &second, &secondSize))
        return "<fail>";
    std::free(data);
    if (!second)
        return secondSize == 0 ? "<none>" : "<size without data>";
    std::string out(reinterpret_cast<const char*>(second), secondSize);
    std::free(second);
    return out;
}

inline BOOL Add(CKQResPackage& package, const char* name, const std::string& data, int replaceMode = 0,
                BOOL compress = FALSE, const std::string& second = std::string())
{
    return package.AddFile(name, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()), replaceMode,
                           second.empty() ? nullptr : reinterpret_cast<const BYTE*>(second.data()),
                           DWORD(second.size()), compress);
}

}  // namespace fixture
