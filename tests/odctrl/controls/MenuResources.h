#pragma once
// Menu, toolbar and bitmap resources a program would carry, compiled into a module that serves as
// the resource module while the object lives; and the bitmaps of 16 x 15 cells they are made of.

#include "host/kernel/module.h"
#include "tests/support/TempDir.h"

#include <string>
#include <utility>
#include <vector>

// A 24-bit bitmap file of 16 x 15 cells on the mask grey RGB(192,192,192), cell i holding a
// 10 x 9 block of colours[i].
std::string CellsBmp(const std::vector<COLORREF>& colours);

class CMenuResources {
public:
    CMenuResources() = default;
    ~CMenuResources();
    CMenuResources(const CMenuResources&) = delete;
    CMenuResources& operator=(const CMenuResources&) = delete;

    // Writes the files next to the script, compiles it and makes the module the resource module.
    // Empty on success, else what failed.
    std::string Load(const char* script, const std::vector<std::pair<std::string, std::string>>& files);

private:
    CTempDir m_dir;
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};
