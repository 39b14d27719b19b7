// The private-profile calls over an ini file of the fuzzer's bytes: every read form with small
// and large buffers, then writes of the fuzzer's names and values and the reads again.

#include "fuzz/support/FuzzSupport.h"
#include "host/kernel/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static const std::string path = FuzzScratchPath("profile.ini");
    CFuzzInput input(data, size);
    std::string section = input.Text(24);
    std::string key = input.Text(24);
    std::string value = input.Text(48);
    const DWORD room = 1 + input.U16() % 300;
    std::vector<uint8_t> text = input.Rest();
    FuzzWriteFile(path, text.data(), text.size());

    auto readAll = [&] {
        std::vector<char> buffer(room);
        GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), room, path.c_str());
        GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), room, path.c_str());
        GetPrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), buffer.data(), room, path.c_str());
        GetPrivateProfileSectionA(section.c_str(), buffer.data(), room, path.c_str());
        GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, path.c_str());
    };
    readAll();
    WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
    readAll();
    WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path.c_str());
    WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path.c_str());
    readAll();
    return 0;
}
