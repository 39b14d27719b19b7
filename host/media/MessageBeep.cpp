// MessageBeep: a short tone per message-box type on a channel of the mixer of its own.

#include "host/media/MessageBeep.h"

#include "host/media/AudioDevice.h"
#include "host/user/dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <mutex>

namespace {

// MessageBeep always works from this rate, and the fade length and frame counts below are derived
// from it.
constexpr DWORD kRate = 22050;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

struct CNote {
    double hertz;
    int ms;
};

enum BeepKind { kDefault, kSimple, kHand, kQuestion, kExclamation, kAsterisk, kKinds };

// The simple beep is tested before masking, because 0xFFFFFFFF under the mask would look like a
// type with every icon bit set. The mask drops button bits, so MB_YESNO | MB_ICONQUESTION still
// gives kQuestion.
BeepKind KindOf(UINT type)
{
    if (type == kSimpleBeep)
        return kSimple;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return kHand;
    case MB_ICONQUESTION: return kQuestion;
    case MB_ICONEXCLAMATION: return kExclamation;
    case MB_ICONASTERISK: return kAsterisk;
    default: return kDefault;
    }
}

// 16-bit mono notes, each faded in and out over a few milliseconds so that no note clicks.
std::shared_ptr<CPcmBlock> Tones(std::initializer_list<CNote> notes)
{
    auto block = std::make_shared<CPcmBlock>();
    block->format = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
    constexpr double kPi = 3.14159265358979323846;
    // 22050 / 200 is 110 frames in whole numbers, about 5 ms.
    constexpr int kFade = int(kRate / 200);
    for (const CNote& note : notes) {
        // Integer arithmetic drops a part frame: 150 ms gives 3307 frames.
        const int frames = int(kRate) * note.ms / 1000;
        for (int i = 0; i < frames; ++i) {
            // The gain climbs from 0 at frame 0 to 1 at frame 110, stays capped at 1.0, and is
            // back at 0 on the last frame, so adjoining notes meet at silence.
            const double edge = std::min({1.0, double(i) / kFade, double(frames - 1 - i) / kFade});
            const auto sample = std::int16_t(7000.0 * edge * std::sin(2 * kPi * note.hertz * i / kRate));
            // Low byte first, as PCM needs. The unsigned cast keeps the bit pattern of negative
            // samples: -2 becomes 0xFFFE, stored as FE then FF.
            block->bytes.push_back(BYTE(std::uint16_t(sample) & 0xFF));
            block->bytes.push_back(BYTE(std::uint16_t(sample) >> 8));
        }
    }
    return block;
}

std::shared_ptr<CPcmBlock> MakeSound(BeepKind kind)
{
    switch (kind) {
    case kSimple: return Tones({{750, 150}});
    case kHand: return Tones({{392, 120}, {262, 240}});
    case kQuestion: return Tones({{660, 110}, {880, 160}});
    // A note of 0 hertz has a sine of 0 throughout, so the middle entry is a 40 ms gap between two
    // equal tones.
    case kExclamation: return Tones({{988, 90}, {0, 40}, {988, 140}});
    case kAsterisk: return Tones({{1319, 90}, {1047, 180}});
    default: return Tones({{880, 100}, {660, 180}});
    }
}

std::mutex g_beepLock;                       // guards g_sounds and g_channel
std::shared_ptr<CPcmBlock> g_sounds[kKinds];  // made on first use
std::shared_ptr<CMixerVoice> g_channel;       // the beep sounding, or null

// The caller must hold g_beepLock, since the first request for a kind fills its slot in g_sounds.
std::shared_ptr<CPcmBlock> SoundLocked(BeepKind kind)
{
    if (!g_sounds[kind])
        g_sounds[kind] = MakeSound(kind);
    return g_sounds[kind];
}

}  // namespace

std::shared_ptr<const CPcmBlock> MessageBeepSound(UINT type)
{
    std::lock_guard<std::mutex> guard(g_beepLock);
    return SoundLocked(KindOf(type));
}

BOOL MessageBeep(UINT type)
{
    CAudioMixer& mixer = CAudioDevice::Instance().Mixer();
    std::shared_ptr<CMixerVoice> voice, previous;
    {
        std::lock_guard<std::mutex> guard(g_beepLock);
        voice = std::make_shared<CMixerVoice>(SoundLocked(KindOf(type)));
        // The old voice is taken out under the lock but stopped after it is released, so no mixer
        // call runs while g_beepLock is held.
        previous = g_channel;
        g_channel = voice;
    }
    if (previous)
        mixer.Stop(previous);
    mixer.Play(voice, false);
    return TRUE;
}

std::shared_ptr<const CPcmBlock> SoundingMessageBeep()
{
    CAudioMixer& mixer = CAudioDevice::Instance().Mixer();
    std::shared_ptr<CMixerVoice> voice;
    {
        std::lock_guard<std::mutex> guard(g_beepLock);
        voice = g_channel;
    }
    // A voice that ended by itself stays in g_channel, so a non-null pointer is not enough and the
    // mixer is asked too.
    if (!voice || !mixer.IsPlaying(voice))
        return nullptr;
    return voice->Block();
}
