#pragma once
// The mixer of PCM voices: each voice plays a shared block of samples (8 or 16 bits, one or two
// channels, any rate) from a byte position, once or looped, and is added into 16-bit stereo
// output at the device's rate. The device's callback thread calls Mix; the program's threads
// start, stop and query voices. A silent device moves the voices on with Advance instead.

#include "host/media/mmsystem.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct CPcmBlock {
    WAVEFORMATEX format{};
    std::vector<BYTE> bytes;  // written by its owner only while no voice of it plays
};

class CMixerVoice {
public:
    explicit CMixerVoice(std::shared_ptr<CPcmBlock> block) : m_block(std::move(block)) {}
    const std::shared_ptr<CPcmBlock>& Block() const { return m_block; }

private:
    friend class CAudioMixer;
    std::shared_ptr<CPcmBlock> m_block;
    // Guarded by the mixer's lock.
    DWORD m_position = 0;     // byte offset of the next frame
    DWORD m_fraction = 0;     // fraction of a source frame, in 1/2^32
    bool m_playing = false;
    bool m_looping = false;
};

class CAudioMixer {
public:
    explicit CAudioMixer(int outputRate) : m_outputRate(outputRate) {}

    void Play(const std::shared_ptr<CMixerVoice>& voice, bool looping);
    // Stops where it is (the position stays).
    void Stop(const std::shared_ptr<CMixerVoice>& voice);
    // Clamped to the block; on a frame boundary.
    void SetPosition(const std::shared_ptr<CMixerVoice>& voice, DWORD position);
    DWORD GetPosition(const std::shared_ptr<CMixerVoice>& voice);
    bool IsPlaying(const std::shared_ptr<CMixerVoice>& voice);
    bool IsLooping(const std::shared_ptr<CMixerVoice>& voice);
    void StopAll();

    // Adds every playing voice into frames of interleaved 16-bit stereo (clipped).
    void Mix(std::int16_t* stereo, int frames);
    // Moves every playing voice on by frames of output without producing sound.
    void Advance(ULONGLONG frames);

    int OutputRate() const { return m_outputRate; }
    // Sees every mixed buffer after the voices were added (tests and the demo's meter). Called on
    // the device's thread with the mixer's lock held: it must not call back into the mixer.
    void SetTap(std::function<void(const std::int16_t*, int)> tap);

private:
    void MixVoice(CMixerVoice& voice, std::int32_t* sum, int frames);
    void StepVoice(CMixerVoice& voice, ULONGLONG frames);
    void Forget(const CMixerVoice* voice);

    const int m_outputRate;
    std::mutex m_lock;  // guards every voice's play state, m_active and m_tap
    std::vector<std::shared_ptr<CMixerVoice>> m_active;
    std::vector<std::int32_t> m_sum;
    std::function<void(const std::int16_t*, int)> m_tap;
};
