/*
 * Offers the host's CMusicPlayer in two ways: as a table of named exports and as a handler of
 * music commands. RegisterMusicComponent publishes the table under the module name, and
 * CMusicPlayerDll later picks the functions out of it by name. HandleMusicCommand checks a command
 * block and plays directly, without the table. Both ways work on the same player instance.
 */
#include "platform/sound/MusicComponent.h"

#include "host/media/MusicPlayer.h"
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/log/LogFile.h"

#include <cstring>
#include <mutex>

namespace {

int Init()
{
    return 1;
}

int IsValid()
{
    return 1;
}

int PlayFile(LPSTR path, int parameter)
{
    return path ? CMusicPlayer::Instance().Play(path, parameter == -1) : 0;
}

int StopPlayName(LPSTR name)
{
    return CMusicPlayer::Instance().StopName(name) ? 1 : 0;
}

int StopPlayID(int id)
{
    return CMusicPlayer::Instance().StopId(id) ? 1 : 0;
}

int CloseAll()
{
    CMusicPlayer::Instance().CloseAll();
    return 1;
}

int DeleteMusic(LPSTR name)
{
    return CMusicPlayer::Instance().DeleteMusic(name) ? 1 : 0;
}

int SetVolume(int volume)
{
    CMusicPlayer::Instance().SetVolume(volume);
    return 1;
}

int SetMute(int mute)
{
    CMusicPlayer::Instance().SetMute(mute != 0);
    return 1;
}

int GetMute()
{
    return CMusicPlayer::Instance().GetMute() ? 1 : 0;
}

int SetVolumeF(LPSTR name, int volume)
{
    return CMusicPlayer::Instance().SetVolumeOf(name, volume) ? 1 : 0;
}

int SetVolumeD(int id, int volume)
{
    return CMusicPlayer::Instance().SetVolumeOfId(id, volume) ? 1 : 0;
}

// Erases the signature so that functions of different types fit one table. Nothing checks the cast
// back, so each function must keep the exact type of its PFN_ alias in the header.
template <typename F>
BUILTINPROC Proc(F function)
{
    return reinterpret_cast<BUILTINPROC>(function);
}

// The names must equal the strings that CMusicPlayerDll::Load asks for; a mismatch leaves that
// pointer null and its wrapper returns 0.
const BuiltinExport kExports[] = {
    {"KQMPInit", Proc(&Init)},
    {"KQMPIsValid", Proc(&IsValid)},
    {"KQMPPlayFile", Proc(&PlayFile)},
    {"KQMPStopPlayName", Proc(&StopPlayName)},
    {"KQMPStopPlayID", Proc(&StopPlayID)},
    {"KQMPCloseAll", Proc(&CloseAll)},
    {"KQMPDeleteMusic", Proc(&DeleteMusic)},
    {"KQMPSetVolume", Proc(&SetVolume)},
    {"KQMPSetMute", Proc(&SetMute)},
    {"KQMPGetMute", Proc(&GetMute)},
    {"KQMPSetVolumeF", Proc(&SetVolumeF)},
    {"KQMPSetVolumeD", Proc(&SetVolumeD)},
};

}  // namespace

void RegisterMusicComponent()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CBuiltinModuleRegistry::Instance().Register(KQMP_MODULE_NAME, kExports, int(sizeof(kExports) / sizeof(kExports[0])));
    });
}

BOOL HandleMusicCommand(const COPYDATASTRUCT* data)
{
    // Valid sizes run from 4 bytes, the owner alone, to 260, the whole packed payload.
    if (!data || data->cbData < sizeof(DWORD) || data->cbData > sizeof(KQMusicCommand) || !data->lpData) {
        TheLog().Printf("【HandleMusicCommand】音乐命令长度(%u)不对", data ? data->cbData : 0);
        return FALSE;
    }
    const auto* payload = static_cast<const char*>(data->lpData);
    const char* text = payload + sizeof(DWORD);
    size_t textBytes = data->cbData - sizeof(DWORD);
    bool hasText = (data->dwData & 1) != 0;
    // The text must end with its zero inside what was sent.
    if (hasText && (textBytes == 0 || std::memchr(text, 0, textBytes) == nullptr)) {
        TheLog().Printf("【HandleMusicCommand】音乐命令的文字没有结尾");
        return FALSE;
    }
    // Undoes the shift made by BuildMusicCommand: 0x110001 gives code 17.
    int code = int(data->dwData >> 16);
    // The four cases are all the values PlayCode can give. They share one branch, so neither
    // switch changes how the file is played here, and the owner field is not read.
    switch (code) {
    case 0:
    case 1:
    case 16:
    case 17: {
        if (!hasText || !*text)
            return FALSE;
        char path[kMusicTextSize] = {};
        // The text may fill all 256 bytes, zero included; copying at most 255 into the zeroed
        // array loses no character and keeps the terminator.
        std::memcpy(path, text, std::min(textBytes, sizeof(path) - 1));
        return CMusicPlayer::Instance().Play(path, false) != 0;
    }
    default:
        TheLog().Printf("【HandleMusicCommand】未知的音乐命令(%d)", code);
        return FALSE;
    }
}
