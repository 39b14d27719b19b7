#pragma once
// Skin files for the control library's tests: small images and cursors as file bytes, resource
// modules compiled from a script, and resource packages.

#include "host/base/windef.h"
#include "tests/support/TempDir.h"

#include <map>
#include <string>

namespace skinfiles {

// A 24-bit BMP file of one colour (0x00BBGGRR, a COLORREF); the top-left pixel may differ.
std::string Bmp(int width, int height, COLORREF color, COLORREF topLeft);
inline std::string Bmp(int width, int height, COLORREF color)
{
    return Bmp(width, height, color, color);
}
// A 16 x 16 32-bit cursor file with its hot spot at (hotX, hotY).
std::string Cursor(int hotX, int hotY);

// Compiles the resource script (files named in it are looked up in dir) and writes the module
// as dir/name; returns its path, "" with a test failure when the script does not compile.
std::string WriteModule(const CTempDir& dir, const std::string& name, const std::string& script);
// Writes a resource package at path holding the files (name -> bytes); false when it cannot.
bool WritePackage(const std::string& path, const std::map<std::string, std::string>& files);

}  // namespace skinfiles
