/*
 * Offers the DirectSound interfaces on top of the process's audio mixer. DirectSoundCreate hands
 * out a CDirectSound, which checks formats and sizes and makes CSoundBuffer objects. Each buffer
 * owns one mixer voice over a block of samples, and its calls turn into mixer calls on that voice.
 * Duplicates share the block but have voices of their own. Objects start with one reference and
 * delete themselves on the last Release.
 */
#include "host/media/dsound.h"

#include "host/media/AudioDevice.h"
#include "host/media/WaveReader.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

std::atomic<bool> g_createFails{false};

// Asked for anew at each use, because the device's Mixer() also starts the opening when needed and
// brings silent voices up to the clock.
CAudioMixer& Mixer()
{
    return CAudioDevice::Instance().Mixer();
}

class CSoundBuffer final : public IDirectSoundBuffer {
public:
    explicit CSoundBuffer(std::shared_ptr<CPcmBlock> block) : m_voice(std::make_shared<CMixerVoice>(std::move(block))) {}

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0) {
            // The mixer's active list holds its own reference to a playing voice, so without this
            // Stop the sound would go on after its buffer is gone. MixerIfAny keeps a mere release
            // from opening the device.
            CAudioDevice::Instance().MixerIfAny().Stop(m_voice);
            delete this;
        }
        return left;
    }
    HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override
    {
        // The mixer has a single position for a voice, so the play and write cursors are reported
        // as the same place.
        DWORD position = Mixer().GetPosition(m_voice);
        if (play)
            *play = position;
        if (write)
            *write = position;
        return DS_OK;
    }
    HRESULT GetStatus(LPDWORD status) override
    {
        if (!status)
            return DSERR_INVALIDPARAM;
        CAudioMixer& mixer = Mixer();
        *status = (mixer.IsPlaying(m_voice) ? DSBSTATUS_PLAYING : 0) | (mixer.IsLooping(m_voice) ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    // Gives out pointers straight into the block, treated as a ring. With 1000 bytes, offset 800
    // and a length of 300, part1 is 200 bytes at 800 and part2 is 100 bytes at the start.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                 DWORD flags) override
    {
        std::vector<BYTE>& data = m_voice->Block()->bytes;
        DWORD size = DWORD(data.size());
        if (flags & DSBLOCK_FROMWRITECURSOR)
            offset = Mixer().GetPosition(m_voice);
        if (flags & DSBLOCK_ENTIREBUFFER)
            bytes = size;
        // A length over the block's size is refused, so the two parts cannot overlap.
        if (!part1 || !bytes1 || offset >= size || bytes == 0 || bytes > size)
            return DSERR_INVALIDPARAM;
        DWORD first = std::min(bytes, size - offset);
        *part1 = data.data() + offset;
        *bytes1 = first;
        if (part2)
            *part2 = first < bytes ? data.data() : nullptr;
        if (bytes2)
            *bytes2 = bytes - first;
        // A caller that passes no part2 cannot be told of the wrapped bytes, so a range that wraps
        // fails.
        if (!part2 && first < bytes)
            return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT Play(DWORD, DWORD, DWORD flags) override
    {
        // Play goes on from the stored position; it does not rewind.
        Mixer().Play(m_voice, (flags & DSBPLAY_LOOPING) != 0);
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override
    {
        // Stricter than the mixer, which would clamp the position; one inside the block is still
        // rounded down to a frame there.
        if (position >= m_voice->Block()->bytes.size())
            return DSERR_INVALIDPARAM;
        Mixer().SetPosition(m_voice, position);
        return DS_OK;
    }
    HRESULT Stop() override
    {
        // On a silent device Mixer() first moves the voice up to the present, so the position kept
        // for the next Play counts the time until this call.
        Mixer().Stop(m_voice);
        return DS_OK;
    }
    // Lock gave out the block's own memory, so there is nothing to copy back.
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }

    const std::shared_ptr<CPcmBlock>& Block() const { return m_voice->Block(); }

private:
    ~CSoundBuffer() override = default;

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<CMixerVoice> m_voice;
};

class CDirectSound final : public IDirectSound {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) override
    {
        if (!buffer || outer || !desc || desc->dwSize != sizeof(DSBUFFERDESC))
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) || !desc->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        if (!IsPlayablePcm(*desc->lpwfxFormat, nullptr))
            return DSERR_BADFORMAT;
        DWORD bytes = desc->dwBufferBytes;
        // Only whole frames are accepted: with 4-byte frames, 1000 bytes pass and 1002 do not.
        if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX || bytes % desc->lpwfxFormat->nBlockAlign != 0)
            return DSERR_INVALIDPARAM;
        auto block = std::make_shared<CPcmBlock>();
        block->format = *desc->lpwfxFormat;
        // The structure's copy does not bring along extra format bytes stored after it, so the
        // count must not promise them.
        block->format.cbSize = 0;
        // Silence: 0x80 for 8-bit samples, 0 for 16-bit.
        block->bytes.assign(bytes, block->format.wBitsPerSample == 8 ? 0x80 : 0);
        *buffer = new CSoundBuffer(std::move(block));
        return DS_OK;
    }
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* copy) override
    {
        // The cast turns away null and buffers of another implementation, which have no block to
        // share. The copy starts stopped at position 0, and samples written through either buffer
        // are heard in both.
        auto* source = dynamic_cast<CSoundBuffer*>(original);
        if (!source || !copy)
            return DSERR_INVALIDPARAM;
        *copy = new CSoundBuffer(source->Block());
        return DS_OK;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override
    {
        // The level is only checked; nothing is stored, and mixing does not depend on it.
        return window && (level == DSSCL_NORMAL || level == DSSCL_PRIORITY) ? DS_OK : DSERR_INVALIDPARAM;
    }

private:
    ~CDirectSound() override = default;

    std::atomic<ULONG> m_refs{1};
};

}  // namespace

HRESULT DirectSoundCreate(const void* device, LPDIRECTSOUND* sound, void* outer)
{
    // Only the default device, passed as null, can be asked for.
    if (!sound || outer || device)
        return DSERR_INVALIDPARAM;
    *sound = nullptr;
    if (g_createFails.load())
        return DSERR_NODRIVER;
    *sound = new CDirectSound;
    return DS_OK;
}

void SetDirectSoundCreateFails(bool fail)
{
    // Affects later DirectSoundCreate calls; objects already made keep working.
    g_createFails = fail;
}
