/*
 * Adds playing PCM voices into 16-bit stereo, or moves them on in time without sound. Play puts a
 * voice on the active list, Mix or Advance carries it forward through MixVoice or StepVoice, and
 * it leaves the list when stopped or when a one-shot reaches its end. Both paths keep the position
 * as a byte offset plus a 32-bit fraction, so they can take turns on one voice. One lock covers
 * the list and the play state; Forget, MixVoice and StepVoice expect it held.
 */
#include "host/media/AudioMixer.h"

#include <algorithm>

namespace {

DWORD FrameCount(const CPcmBlock& block)
{
    return block.format.nBlockAlign ? DWORD(block.bytes.size() / block.format.nBlockAlign) : 0;
}

// The sample of one channel of a frame as 16 bits.
std::int32_t Sample(const CPcmBlock& block, DWORD frame, int channel)
{
    const WAVEFORMATEX& f = block.format;
    size_t at = size_t(frame) * f.nBlockAlign + size_t(channel) * (f.wBitsPerSample / 8);
    // 8-bit samples are unsigned around 128: byte 128 gives 0, byte 0 gives -32768 and byte 255
    // gives 32512.
    if (f.wBitsPerSample == 8)
        return (std::int32_t(block.bytes[at]) - 128) << 8;
    return std::int16_t(WORD(block.bytes[at] | (block.bytes[at + 1] << 8)));
}

// Source frames per output frame, as 32.32, rounded up so that whole stretches of time land on
// the frame they reach rather than one short.
ULONGLONG Step(const CPcmBlock& block, int outputRate)
{
    // From 8000 Hz to 44100 Hz, 441 output frames cover exactly 80 source frames; a step rounded
    // down would leave the voice at frame 79 with a fraction just under one.
    return ((ULONGLONG(block.format.nSamplesPerSec) << 32) + ULONGLONG(outputRate) - 1) / ULONGLONG(outputRate);
}

}  // namespace

void CAudioMixer::Play(const std::shared_ptr<CMixerVoice>& voice, bool looping)
{
    // Turning away a block without one whole frame lets MixVoice and StepVoice divide by the frame
    // size and wrap by the frame count.
    if (!voice || FrameCount(*voice->m_block) == 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    voice->m_looping = looping;
    // A voice already playing only takes the new looping flag; listed twice, it would be mixed
    // twice and run at double speed.
    if (!voice->m_playing) {
        voice->m_playing = true;
        m_active.push_back(voice);
    }
}

void CAudioMixer::Stop(const std::shared_ptr<CMixerVoice>& voice)
{
    if (!voice)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (voice->m_playing) {
        voice->m_playing = false;
        Forget(voice.get());
    }
}

void CAudioMixer::SetPosition(const std::shared_ptr<CMixerVoice>& voice, DWORD position)
{
    if (!voice)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    const CPcmBlock& block = *voice->m_block;
    DWORD align = std::max<DWORD>(block.format.nBlockAlign, 1);
    // With 4-byte frames, position 7 becomes 4. A position past the end becomes the block's size,
    // from which a one-shot ends at the next mix and a looping voice wraps to the start.
    voice->m_position = std::min<DWORD>(position - position % align, DWORD(block.bytes.size()));
    voice->m_fraction = 0;
}

DWORD CAudioMixer::GetPosition(const std::shared_ptr<CMixerVoice>& voice)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return voice ? voice->m_position : 0;
}

bool CAudioMixer::IsPlaying(const std::shared_ptr<CMixerVoice>& voice)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return voice && voice->m_playing;
}

bool CAudioMixer::IsLooping(const std::shared_ptr<CMixerVoice>& voice)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return voice && voice->m_playing && voice->m_looping;
}

void CAudioMixer::StopAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Play lists only voices whose flag is clear, so a flag left set here would make the next Play
    // skip the voice.
    for (auto& voice : m_active)
        voice->m_playing = false;
    m_active.clear();
}

void CAudioMixer::SetTap(std::function<void(const std::int16_t*, int)> tap)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_tap = std::move(tap);
}

void CAudioMixer::Forget(const CMixerVoice* voice)
{
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [voice](const auto& v) { return v.get() == voice; }),
                   m_active.end());
}

void CAudioMixer::MixVoice(CMixerVoice& voice, std::int32_t* sum, int frames)
{
    const CPcmBlock& block = *voice.m_block;
    const DWORD total = FrameCount(block);
    const ULONGLONG step = Step(block, m_outputRate);
    const bool stereo = block.format.nChannels == 2;
    DWORD frame = voice.m_position / block.format.nBlockAlign;
    ULONGLONG fraction = voice.m_fraction;
    for (int i = 0; i < frames; ++i) {
        if (frame >= total) {
            if (!voice.m_looping) {
                voice.m_playing = false;
                break;
            }
            frame %= total;
        }
        std::int32_t left = Sample(block, frame, 0);
        sum[2 * i] += left;
        sum[2 * i + 1] += stereo ? Sample(block, frame, 1) : left;
        // At 22050 Hz into 44100 Hz the step is half a frame, so each source frame is used twice;
        // nothing is interpolated.
        fraction += step;
        frame += DWORD(fraction >> 32);
        fraction &= 0xFFFFFFFFull;
    }
    // A one-shot that used up its last frame on the buffer's last output frame ends now, not one
    // buffer later.
    if (frame >= total && !voice.m_looping)
        voice.m_playing = false;
    voice.m_position = voice.m_playing ? (frame % std::max<DWORD>(total, 1)) * block.format.nBlockAlign : 0;
    voice.m_fraction = DWORD(fraction);
}

void CAudioMixer::StepVoice(CMixerVoice& voice, ULONGLONG frames)
{
    const CPcmBlock& block = *voice.m_block;
    const ULONGLONG total = FrameCount(block);
    const ULONGLONG step = Step(block, m_outputRate);
    ULONGLONG frame = voice.m_position / block.format.nBlockAlign;
    ULONGLONG fraction = voice.m_fraction;
    // In slices small enough that the product stays in range.
    while (frames > 0 && voice.m_playing) {
        // 2^24 frames are about 380 seconds at 44100 Hz, and a step near 2^32 times that stays
        // near 2^56, well inside 64 bits.
        ULONGLONG slice = std::min<ULONGLONG>(frames, 1u << 24);
        frames -= slice;
        ULONGLONG moved = fraction + slice * step;
        frame += moved >> 32;
        fraction = moved & 0xFFFFFFFFull;
        if (frame >= total && !voice.m_looping) {
            voice.m_playing = false;
            frame = 0;
            fraction = 0;
        }
        // A looping block of 100 frames at the output rate, moved on 250 frames from frame 90,
        // reaches 340 and wraps to 40.
        frame %= total;
    }
    voice.m_position = DWORD(frame) * block.format.nBlockAlign;
    voice.m_fraction = DWORD(fraction);
}

void CAudioMixer::Mix(std::int16_t* stereo, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    // The sum starts from what the buffer already holds and is 32 bits wide, so clipping happens
    // once at the end: 30000 + 10000 - 15000 comes out as 25000.
    m_sum.assign(size_t(frames) * 2, 0);
    for (int i = 0; i < frames * 2; ++i)
        m_sum[size_t(i)] = stereo[i];
    for (auto& voice : m_active)
        MixVoice(*voice, m_sum.data(), frames);
    // MixVoice only clears the flag of a finished voice; erasing it there would break the loop
    // above, which is still walking the list.
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(), [](const auto& v) { return !v->m_playing; }),
                   m_active.end());
    for (int i = 0; i < frames * 2; ++i)
        stereo[i] = std::int16_t(std::clamp<std::int32_t>(m_sum[size_t(i)], -32768, 32767));
    if (m_tap)
        m_tap(stereo, frames);
}

void CAudioMixer::Advance(ULONGLONG frames)
{
    if (frames == 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& voice : m_active)
        StepVoice(*voice, frames);
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(), [](const auto& v) { return !v->m_playing; }),
                   m_active.end());
}
