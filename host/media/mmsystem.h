#pragma once
// The multimedia services the program calls: wave formats, the multimedia file reader over
// RIFF files and memory blocks, PlaySound on its own channel, and the MCI string commands.

#include "host/base/handles.h"
#include "host/base/windef.h"

using FOURCC = DWORD;
using MMRESULT = UINT;
using MCIERROR = DWORD;
using HPSTR = char*;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return FOURCC(BYTE(a)) | (FOURCC(BYTE(b)) << 8) | (FOURCC(BYTE(c)) << 16) | (FOURCC(BYTE(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');
constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');

// Wave formats.
constexpr WORD WAVE_FORMAT_PCM = 1;
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

// Errors.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMIOERR_BASE = 256;
constexpr MMRESULT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
constexpr MMRESULT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
constexpr MMRESULT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
constexpr MMRESULT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;

// The multimedia file reader. Files are read-only here.
struct HMMIO__;
using HMMIO = HMMIO__*;
using LPMMIOPROC = LRESULT (*)(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;     // FOURCC_MEM: the file is pchBuffer, cchBuffer bytes long
    LPMMIOPROC pIOProc;   // not supported: must be null
    UINT wErrorRet;       // the reason mmioOpen failed
    HANDLE htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;       // the form or list type of RIFF and LIST chunks
    DWORD dwDataOffset;   // where the chunk's data begins (after the type of RIFF and LIST)
    DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;
using LPCMMCKINFO = const MMCKINFO*;

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr DWORD MMIO_FINDCHUNK = 0x0010;
constexpr DWORD MMIO_FINDRIFF = 0x0020;
constexpr DWORD MMIO_FINDLIST = 0x0040;
constexpr int SEEK_SET_MMIO = 0;

// Opens a file by name, or a memory block described by info (FOURCC_MEM). Only reading is
// supported; a file larger than 64 MB is refused. Null on failure (info->wErrorRet says why).
HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags);
inline HMMIO mmioOpen(LPSTR name, LPMMIOINFO info, DWORD flags) { return mmioOpenA(name, info, flags); }
MMRESULT mmioClose(HMMIO file, UINT flags);
// Up to count bytes from the current position; 0 at the end, -1 for a bad handle or count.
LONG mmioRead(HMMIO file, HPSTR buffer, LONG count);
// SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1 when it lies outside the file.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Reads the chunk header at the current position, or with a FIND flag the first matching chunk
// inside parent (or up to the end of the file). A header or a skipped chunk that runs past the
// end gives MMIOERR_CHUNKNOTFOUND. The chunk's size is reported as written in the file.
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags);
// Moves past the end of the chunk (and its pad byte), never past the end of the file.
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);

// PlaySound: one channel; a new sound replaces the one sounding.
constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_NOWAIT = 0x00002000;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;
constexpr DWORD SND_PURGE = 0x0040;

// A null sound (or SND_PURGE with a null sound) stops the channel. SND_RESOURCE plays a "WAVE"
// resource of the module (name or MAKEINTRESOURCE id); SND_FILENAME, or no source flag, a
// wave file. The caller is never blocked: SND_SYNC plays like SND_ASYNC. FALSE when the sound
// cannot be found or read, or with SND_NOSTOP while the channel sounds.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
inline BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags) { return PlaySoundA(sound, module, flags); }
// True while the PlaySound channel sounds (tests and the demo program).
bool IsPlaySoundBusy();

// MCI string commands: "open <file> [type <device>] [alias <name>]", "play <name> [from <ms>]
// [notify]", "stop <name>", "close <name>|all", "status <name> mode". Files are played by the
// music backend; a sequencer device needs a MIDI synthesizer, which this system does not have.
constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;
constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
constexpr MCIERROR MCIERR_SEQ_NOMIDIPRESENT = MCIERR_BASE + 87;

// 0 on success; the answer of a "status" command goes to returnText.
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnText, UINT returnSize, HWND callback);
inline MCIERROR mciSendString(LPCSTR command, LPSTR returnText, UINT returnSize, HWND callback)
{
    return mciSendStringA(command, returnText, returnSize, callback);
}
// The text of an MCI error; FALSE for an unknown code (the buffer then holds an empty text).
BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size);
inline BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT size) { return mciGetErrorStringA(error, text, size); }
