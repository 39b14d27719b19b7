/*
 * Plays one wave sound through DirectSound, with several instances able to overlap. SetName comes
 * first, as LoadFile opens that name and the log texts quote it; LoadFile and LoadResource both
 * end in Parse, which fills m_pBuffer and makes the copies. Play then starts the first of these
 * buffers that is idle, while Stop and the counting methods go through all of them.
 */
#include "platform/sound/DSoundWave.h"

#include "host/afx/afxwin.h"
#include "host/kernel/resource.h"
#include "host/media/WaveReader.h"
#include "platform/log/LogFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

CDSoundWave::CDSoundWave()
{
    HWND window = MainWindow();
    // A missing window only clears the ready flag; the device is still created, and Parse asks for
    // the device, not for this flag.
    m_bReady = window != nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &m_pSound, nullptr))) {
        m_pSound = nullptr;
        m_bReady = FALSE;
        m_bCreateFailed = TRUE;
        TheLog().Printf("【CDSoundWave::CDSoundWave】创建声音设备失败");
        return;
    }
    if (m_bReady && FAILED(m_pSound->SetCooperativeLevel(window, DSSCL_NORMAL)))
        m_bReady = FALSE;
}

CDSoundWave::~CDSoundWave()
{
    // The copies go before the buffer they were made from, and the device goes last, since it
    // created them all.
    for (int i = kCopies - 1; i >= 0; --i) {
        if (m_pCopies[i])
            m_pCopies[i]->Release();
    }
    if (m_pBuffer)
        m_pBuffer->Release();
    if (m_pSound && !m_bCreateFailed)
        m_pSound->Release();
}

BOOL CDSoundWave::RefreshReady()
{
    m_bReady = MainWindow() != nullptr && m_pSound != nullptr;
    return m_bReady;
}

BOOL CDSoundWave::SetName(LPCSTR name)
{
    // A name as long as the array is refused too, because the terminator needs the last byte. The
    // previous name then stays.
    if (!name || std::strlen(name) >= sizeof(m_szName)) {
        TheLog().Printf("【CDSoundWave::SetName】声音名称过长");
        return FALSE;
    }
    std::strcpy(m_szName, name);
    return TRUE;
}

BOOL CDSoundWave::LoadFile()
{
    // MMIO_READ is zero, so this flag alone opens the file for reading, with buffered access.
    HMMIO file = mmioOpen(m_szName, nullptr, MMIO_ALLOCBUF);
    if (!file) {
        TheLog().Printf("【CDSoundWave::LoadFile】打开声音文件(%s)失败", m_szName);
        return FALSE;
    }
    return Parse(file);
}

BOOL CDSoundWave::LoadResource(UINT resourceId)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = FindResource(module, MAKEINTRESOURCE(resourceId), "WAVE");
    // The scope operator is needed because the method of the same name hides the Win32 function.
    // Each step runs only when the one before it gave a result, and the test below covers them
    // all.
    HGLOBAL data = found ? ::LoadResource(module, found) : nullptr;
    void* bytes = data ? LockResource(data) : nullptr;
    DWORD size = found ? SizeofResource(module, found) : 0;
    // The upper limit keeps the size positive when it is cast to the signed LONG in cchBuffer.
    if (!bytes || size == 0 || size > 0x7FFFFFFF) {
        TheLog().Printf("【CDSoundWave::LoadResource】找不到声音资源(%u)", resourceId);
        return FALSE;
    }
    // Read through the multimedia reader as a memory file; it only reads the resource.
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = static_cast<HPSTR>(bytes);
    info.cchBuffer = LONG(size);
    HMMIO file = mmioOpen(nullptr, &info, MMIO_READ);
    return file ? Parse(file) : FALSE;
}

// Takes over the open file and closes it whether or not the read succeeds, so the callers must not
// close it.
BOOL CDSoundWave::Parse(HMMIO file)
{
    WAVEFORMATEX format{};
    std::vector<BYTE> samples;
    std::string error;
    bool read = ReadWave(file, &format, &samples, &error);
    mmioClose(file, 0);
    if (!read) {
        TheLog().Printf("【CDSoundWave::Parse】%s: %s", m_szName, error.c_str());
        return FALSE;
    }
    // One object loads one sound: a second load is refused while m_pBuffer exists, as is any load
    // without a device. The file is already closed by now.
    if (!m_pSound || m_pBuffer)
        return FALSE;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    // DirectSound allows volume, pan and frequency changes only on buffers created with these
    // flags.
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = DWORD(samples.size());
    desc.lpwfxFormat = &format;
    if (FAILED(m_pSound->CreateSoundBuffer(&desc, &m_pBuffer, nullptr))) {
        TheLog().Printf("【CDSoundWave::Parse】创建声音缓冲失败: %s", m_szName);
        m_pBuffer = nullptr;
        return FALSE;
    }
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(m_pBuffer->Lock(0, desc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0)))
        return FALSE;
    // Lock may hand the range back in two pieces: for 1000 bytes split as 600 and 400, the second
    // copy starts at sample byte 600.
    std::memcpy(part1, samples.data(), bytes1);
    if (part2 && bytes2)
        std::memcpy(part2, samples.data() + bytes1, bytes2);
    m_pBuffer->Unlock(part1, bytes1, part2, bytes2);
    // Duplicates share the original's sample memory but keep their own play position, so none of
    // them needs filling.
    for (LPDIRECTSOUNDBUFFER& copy : m_pCopies) {
        if (FAILED(m_pSound->DuplicateSoundBuffer(m_pBuffer, &copy))) {
            copy = nullptr;
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CDSoundWave::IsBufferPlaying(LPDIRECTSOUNDBUFFER buffer)
{
    DWORD status = 0;
    // A null buffer or a failed status query counts as not playing, which lets the loops below
    // pass over missing copies.
    return buffer && SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

void CDSoundWave::Play(DWORD flags)
{
    if (!m_pBuffer)
        return;
    if (!IsBufferPlaying(m_pBuffer)) {
        m_pBuffer->Play(0, 0, flags);
        return;
    }
    // Reached while the original is sounding: the first idle copy takes the request, and with
    // every copy busy the request is dropped, so no running sound is cut off.
    for (LPDIRECTSOUNDBUFFER copy : m_pCopies) {
        if (copy && !IsBufferPlaying(copy)) {
            copy->Play(0, 0, flags);
            return;
        }
    }
}

void CDSoundWave::Stop()
{
    // The bound is inclusive: the indexes cover kCopies + 1 buffers, one more than the copies, for
    // the original.
    for (int i = 0; i <= kCopies; ++i) {
        LPDIRECTSOUNDBUFFER buffer = GetBuffer(i);
        if (IsBufferPlaying(buffer)) {
            buffer->Stop();
            // Stopping leaves the play position where it was; without the rewind the next Play
            // would go on from the middle of the sound.
            buffer->SetCurrentPosition(0);
        }
    }
}

BOOL CDSoundWave::IsPlaying() const
{
    return CountPlaying() > 0;
}

// Overlapping instances count separately, so the result runs from 0 to kCopies + 1.
int CDSoundWave::CountPlaying() const
{
    int playing = 0;
    for (int i = 0; i <= kCopies; ++i)
        playing += IsBufferPlaying(GetBuffer(i)) ? 1 : 0;
    return playing;
}
