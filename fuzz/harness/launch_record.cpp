// The launch record: the room process's command-line values or its shared block, then the login
// request built from what was accepted.

#include "fuzz/support/FuzzSupport.h"
#include "host/kernel/kobject.h"
#include "host/kernel/sharedmem.h"
#include "platform/net/LaunchRecord.h"
#include "platform/net/LoginRequest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The arguments as the bytes give them: values split at zero bytes.
std::vector<std::string> SplitArguments(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> args{"client"};
    std::string current;
    for (uint8_t byte : bytes) {
        if (byte == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(byte));
        }
    }
    args.push_back(current);
    return args;
}

void FromSharedBlock(CFuzzInput& input)
{
    // The block may be shorter or longer than the record.
    DWORD size = input.U16() % 1024;
    std::vector<uint8_t> bytes = input.Rest();
    std::string name = "fuzz-launch-" + std::to_string(getpid());
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size ? size : 1,
                                        name.c_str());
    if (mapping == nullptr)
        return;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (view && !bytes.empty())
        std::memcpy(view, bytes.data(), std::min<size_t>(bytes.size(), size ? size : 1));
    if (view)
        UnmapViewOfFile(view);
    LoadLaunchRecordFrom({"client", name});
    CloseHandle(mapping);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    CFuzzInput input(data, size);
    if (input.Bool()) {
        FromSharedBlock(input);
    } else {
        std::vector<std::string> args = SplitArguments(input.Rest());
        LoadLaunchRecordFrom(args);
    }
    FramePtr login = BuildLoginRequest(TheLaunchRecord());
    if (!login || login->m_dwLength != KQ_LOGIN_BODY)
        std::abort();
    return 0;
}
