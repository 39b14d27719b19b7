// torva_soundplay [wave file] [mp3 file]
// Plays a wave through the sound buffers (a chime made here when no file is given), then the
// same chime on two buffers at once, then an mp3 through the music player (the test tone of
// the source tree when none is given). TORVA_AUDIO=null runs it silently.

#include "host/media/AudioDevice.h"
#include "host/media/MusicPlayer.h"
#include "host/media/WaveReader.h"
#include "host/media/dsound.h"
#include "tools/ToolUsage.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;

// Two falling tones with a soft end, 16-bit mono at 22050 Hz.
void MakeChime(WAVEFORMATEX* format, std::vector<BYTE>* samples)
{
    // The format is 16-bit mono, so a frame is 2 bytes and the byte rate is 44100.
    const DWORD rate = 22050;
    *format = {WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    // This gives 17640 frames, or 35280 bytes.
    const int frames = int(rate * 0.8);
    samples->resize(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        // At 0.3 s both tones have completed whole cycles (880 * 0.3 = 264, 660 * 0.3 = 198), so
        // the switch falls on a zero crossing and does not click. Other pitches or times need the
        // same check.
        double pitch = t < 0.3 ? 880.0 : 660.0;
        double fade = 1.0 - double(i) / frames;
        // The peak of 9000 stays well inside the 16-bit range. The two lines below store the low
        // byte first, as PCM wave data requires.
        auto value = std::int16_t(9000.0 * fade * std::sin(2 * kPi * pitch * t));
        (*samples)[size_t(i) * 2] = BYTE(value & 0xFF);
        (*samples)[size_t(i) * 2 + 1] = BYTE((value >> 8) & 0xFF);
    }
}

// Returns null when the buffer cannot be created; otherwise the caller must release the result.
LPDIRECTSOUNDBUFFER MakeBuffer(LPDIRECTSOUND sound, WAVEFORMATEX& format, const std::vector<BYTE>& samples)
{
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = DWORD(samples.size());
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (FAILED(sound->CreateSoundBuffer(&desc, &buffer, nullptr)))
        return nullptr;
    LPVOID part = nullptr;
    DWORD bytes = 0;
    // The lock starts at 0 and covers exactly the whole buffer, so it cannot wrap and the second
    // part is passed as null.
    if (SUCCEEDED(buffer->Lock(0, desc.dwBufferBytes, &part, &bytes, nullptr, nullptr, 0))) {
        std::memcpy(part, samples.data(), bytes);
        buffer->Unlock(part, bytes, nullptr, 0);
    }
    return buffer;
}

// A null buffer or a failed status query counts as not playing, which lets the polling loops in
// main end.
bool Playing(LPDIRECTSOUNDBUFFER buffer)
{
    DWORD status = 0;
    return buffer && SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

void Wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(long(seconds * 1000)));
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: torva_soundplay [WAVE-FILE [MP3-FILE]]";
    // A negative code means the run goes on; any other value is the exit code.
    if (const int code = CheckToolCommandLine(argc, argv, "torva_soundplay", usage, {}); code >= 0)
        return code;
    if (argc > 3) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    WAVEFORMATEX format{};
    std::vector<BYTE> samples;
    if (argc > 1) {
        std::string error;
        if (!ReadWaveFile(argv[1], &format, &samples, &error)) {
            std::fprintf(stderr, "cannot play %s: %s\n", argv[1], error.c_str());
            return 1;
        }
    } else {
        MakeChime(&format, &samples);
    }
    std::string mp3 = argc > 2 ? argv[2] : TORVA_SOURCE_DIR "/tests/platform/sound/data/tone.mp3";

    CAudioDevice& device = CAudioDevice::Instance();
    device.Mixer();
    std::printf("%s\n", device.StartNote().c_str());

    LPDIRECTSOUND sound = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &sound, nullptr)))
        return 1;
    LPDIRECTSOUNDBUFFER buffer = MakeBuffer(sound, format, samples);
    LPDIRECTSOUNDBUFFER copy = nullptr;
    // The null test comes first, so a missing buffer is never duplicated. The duplicate has its
    // own play position, which lets both sound at once.
    if (!buffer || FAILED(sound->DuplicateSoundBuffer(buffer, &copy))) {
        std::fprintf(stderr, "cannot make the sound buffers\n");
        return 1;
    }
    std::printf("wave: %u Hz, %u channel(s), %u bits, %zu bytes\n", format.nSamplesPerSec, format.nChannels,
                format.wBitsPerSample, samples.size());
    buffer->Play(0, 0, 0);
    // Polls every 50 ms, at most 100 times, so the wait ends after about 5 seconds even if the
    // wave is longer.
    for (int i = 0; i < 100 && Playing(buffer); ++i)
        Wait(0.05);
    std::printf("wave twice, overlapping\n");
    buffer->Play(0, 0, 0);
    Wait(0.15);
    // Started 150 ms late, the copy overlaps the 0.8 s chime for about 650 ms.
    copy->Play(0, 0, 0);
    for (int i = 0; i < 100 && (Playing(buffer) || Playing(copy)); ++i)
        Wait(0.05);

    // An id of 0 means failure and skips the wait below, which is capped at about 10 seconds.
    int id = CMusicPlayer::Instance().Play(mp3.c_str(), false);
    std::printf("mp3 %s: %s\n", mp3.c_str(), id ? "playing" : "cannot be played");
    for (int i = 0; id && i < 200 && CMusicPlayer::Instance().IsPlaying(id); ++i)
        Wait(0.05);

    // Buffers go before the sound object that created them, and the device closes last.
    copy->Release();
    buffer->Release();
    sound->Release();
    device.Close();
    return 0;
}
