// The relay connection's settings over files of the fuzzer's bytes: the registry store (the share
// key's switches and the proxy key), the share folder's "langrsc.ini" and the relay state file
// "RelayProxy.dat". Every reader runs, the relay lists are searched for a port, the speed
// overrides and the "UseRelayNet" switch are read, and a server record of the fuzzer's host name
// is set, looked up and deleted. Encoded names must decode (hex digits, XOR with the key byte)
// back to the name, and with encoding on a record just set must be found, a deleted one not.
// The share folder is always the process's own, whatever the registry text says.
//
// Input: one byte of choices, a port, a host name, the registry text and the ini (each
// length-prefixed), then the state file.

#include "fuzz/support/FuzzSupport.h"
#include "host/kernel/registry.h"
#include "platform/net/RelaySettings.h"
#include "platform/settings/SharedRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void CheckEncoding(const CRelaySettings& settings, const std::string& name)
{
    const std::string encoded = settings.EncodeName(name);
    if (settings.GetEncrypt() == 0) {
        if (encoded != name)
            std::abort();
        return;
    }
    if (encoded.size() != name.size() * 2)
        std::abort();
    for (size_t i = 0; i < name.size(); ++i) {
        const int high = HexValue(encoded[2 * i]), low = HexValue(encoded[2 * i + 1]);
        if (high < 0 || low < 0 || char(BYTE(high << 4 | low) ^ kRelayNameKey) != name[i])
            std::abort();
    }
}

// The store keeps each damaged file it loads beside it (and stops saving after a thousand):
// the copies of earlier inputs go.
void RemoveDamagedCopies(const std::string& store)
{
    const std::filesystem::path path(store);
    const std::string prefix = path.filename().string() + ".damaged";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove(entry.path(), error);
    }
}

void PointShareAt(const std::string& folder, bool trailingSeparator)
{
    const std::string path = folder + (trailingSeparator ? "\\" : "");
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kShareKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        std::abort();
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), DWORD(path.size() + 1));
    RegCloseKey(key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static const std::string share = FuzzScratchPath("share");
    static const std::string store = FuzzScratchPath("registry.txt");
    static bool once = [] {
        std::error_code error;
        std::filesystem::create_directories(share, error);
        SetRegistryStorePath(store.c_str());
        return true;
    }();
    (void)once;
    CFuzzInput input(data, size);
    const uint8_t choices = input.U8();
    const UINT port = input.U16();
    const std::string host = input.Text(40);
    const std::vector<uint8_t> registry = input.Bytes(4096);
    const std::vector<uint8_t> ini = input.Bytes(8192);
    const std::vector<uint8_t> state = input.Rest();
    RemoveDamagedCopies(store);
    FuzzWriteFile(store, registry.data(), registry.size());
    ReloadRegistryStore();
    TakeRegistryStoreNotice();
    PointShareAt(share, choices & 1);
    FuzzWriteFile(share + "/langrsc.ini", ini.data(), ini.size());
    FuzzWriteFile(share + "/" + kRelayStateFile, state.data(), state.size());
    std::remove((share + "/" + kRelayLogFile).c_str());

    CRelaySettings settings;
    settings.ReadAll();
    if (std::string(settings.GetShareFolder()).rfind(share, 0) != 0)
        std::abort();  // the folder set above, whatever else the registry holds
    if (settings.GetRelayPort() == 0 || settings.GetRelayPort() > 65535)
        std::abort();
    settings.FindRelayAddress(port, FALSE);
    settings.FindRelayAddress(port, TRUE);
    RelaySpeedParams params;
    settings.ApplySpeedOverrides(params);
    settings.GetUseRelayNet();
    CheckEncoding(settings, host);
    CheckEncoding(settings, std::to_string(port));
    settings.Log().Printf("relay %s:%u", settings.GetRelayAddress(), port);

    if (settings.SetRecord(host.c_str(), port) && settings.GetEncrypt() != 0 && !host.empty() &&
        host.find('\0') == std::string::npos) {
        if (!settings.HasRecord(host.c_str(), port))
            std::abort();  // a record just written must be found
        if (settings.DeleteRecord(host.c_str(), port) && settings.HasRecord(host.c_str(), port))
            std::abort();  // and a deleted one not
    }
    settings.SetUseRelayNet(choices & 2);
    return 0;
}
