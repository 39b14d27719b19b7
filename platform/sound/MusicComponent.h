#pragma once
// The built-in music component ("KQMPDll.dll"): music and voice files by name over the host's
// music player, behind twelve exports, and the handler of the music commands that a separate
// music process would take by WM_COPYDATA (no such process exists here, so the music client
// hands its commands to this handler in-process).

#include "host/base/windef.h"
#include "host/user/messages.h"

#define KQMP_MODULE_NAME "KQMPDll.dll"

// Non-zero on success.
using PFN_KQMPInit = int (*)();
// Non-zero while usable.
using PFN_KQMPIsValid = int (*)();
// The play's id (above 0), 0 on failure. A parameter of -1 repeats the file until it is stopped;
// any other value plays it once.
using PFN_KQMPPlayFile = int (*)(LPSTR path, int parameter);
using PFN_KQMPStopPlayName = int (*)(LPSTR name);
using PFN_KQMPStopPlayID = int (*)(int id);
using PFN_KQMPCloseAll = int (*)();
// Frees a decoded file by name.
using PFN_KQMPDeleteMusic = int (*)(LPSTR name);
// Volumes are percent, 0-100.
using PFN_KQMPSetVolume = int (*)(int volume);
using PFN_KQMPSetMute = int (*)(int mute);
using PFN_KQMPGetMute = int (*)();
using PFN_KQMPSetVolumeF = int (*)(LPSTR name, int volume);
using PFN_KQMPSetVolumeD = int (*)(int id, int volume);

// Registers the component under its module name (once per process; later calls do nothing).
void RegisterMusicComponent();

// The music command of the music window's protocol: u32 owner window, then an optional
// zero-terminated text in a 256-byte field.
constexpr int kMusicTextSize = 256;
#pragma pack(push, 1)
struct KQMusicCommand {
    DWORD owner;
    char text[kMusicTextSize];
};
#pragma pack(pop)
static_assert(sizeof(KQMusicCommand) == 260);

// Takes one music command: codes 0, 1, 16 and 17 play the file named by the text (once). TRUE
// when it was understood and carried out; a malformed or unknown command is logged and refused.
BOOL HandleMusicCommand(const COPYDATASTRUCT* data);
