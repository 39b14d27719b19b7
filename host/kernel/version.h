#pragma once
// The version API over the version block (verblock.h) of a module file or of the executable,
// whose block is among the resources compiled into it.

#include "host/base/windef.h"
#include "host/kernel/verblock.h"

#include <vector>

// Components built into the program stand for library files that do not exist on disk; a
// provider answers their version blocks by file name when no resource module of that name loads.
class IBuiltinVersionProvider {
public:
    virtual ~IBuiltinVersionProvider() = default;
    // False when no built-in component stands for path.
    virtual bool VersionBlock(LPCSTR path, std::vector<BYTE>& block) = 0;
};
// Installs the provider (null removes it).
void SetBuiltinVersionProvider(IBuiltinVersionProvider* provider);

// Bytes needed for the file's version block; 0 when the file has none or it is damaged (last
// error set). handle, when given, is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle);
inline DWORD GetFileVersionInfoSize(LPCSTR file, LPDWORD handle) { return GetFileVersionInfoSizeA(file, handle); }
// Copies the whole block; FALSE when size is smaller than the block (nothing is copied then, so
// a later VerQueryValue never reads past the buffer) or the file has no sound block.
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, LPVOID data);
inline BOOL GetFileVersionInfo(LPCSTR file, DWORD handle, DWORD size, LPVOID data)
{
    return GetFileVersionInfoA(file, handle, size, data);
}
// "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the (language, code page) words,
// "\StringFileInfo\%04x%04x\Name" a GBK text; value points into block.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);
inline BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length)
{
    return VerQueryValueA(block, subBlock, value, length);
}
