// The skin's resource package: a package file of the fuzzer's bytes opened read-only and writable
// (which cuts a torn tail), every entry listed and read, then an entry added, one removed and the
// package compacted and saved under another name.

#include "fuzz/support/FuzzSupport.h"
#include "odctrl/package/KQResPackage.h"
#include "platform/BuiltinModuleProvider.h"

#include <cstdio>
#include <cstdlib>

namespace {

void ReadAll(CKQResPackage& package)
{
    int pos = package.GetHeadPosition();
    for (int guard = 0; pos != 0 && guard < 10000; ++guard) {
        std::unique_ptr<KQRESFILEINFO> info = package.GetNext(pos);
        if (!info)
            break;
        BYTE* bytes = nullptr;
        DWORD size = 0;
        BYTE* second = nullptr;
        DWORD secondSize = 0;
        if (package.LoadFile(info->szName, &bytes, &size, &second, &secondSize)) {
            std::free(bytes);
            std::free(second);
        }
        package.Exists(info->szName);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static bool installed = (InstallBuiltinModuleProvider(), true);  // compressed entries
    (void)installed;
    static const std::string path = FuzzScratchPath("skin.pak");
    static const std::string copy = FuzzScratchPath("skin-copy.pak");
    CFuzzInput input(data, size);
    const bool writable = input.Bool();
    std::string name = input.Text(40);
    std::vector<uint8_t> entry = input.Bytes(512);
    const bool compress = input.Bool();
    std::vector<uint8_t> bytes = input.Rest();
    std::remove(path.c_str());
    std::remove((path + ".bak").c_str());
    std::remove(copy.c_str());
    if (!FuzzWriteFile(path, bytes.data(), bytes.size()))
        return 0;
    CKQResPackage package;
    if (!package.Open(path.c_str(), writable))
        return 0;
    package.GetCount();
    ReadAll(package);
    if (!writable || package.IsReadOnly())
        return 0;
    if (!name.empty()) {
        package.AddFile(name.c_str(), entry.data(), DWORD(entry.size()), 1, nullptr, 0, compress);
        package.SetDescription(name.c_str());
        ReadAll(package);
        package.RemoveFile(name.c_str(), 1);
    }
    package.Compact();
    ReadAll(package);
    package.SaveAs(copy.c_str());
    ReadAll(package);
    return 0;
}
