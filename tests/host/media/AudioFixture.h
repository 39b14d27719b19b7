#pragma once
// Test helpers: chooses the audio device for the life of the object (closing it before and
// after, so every test opens its own), and builds small WAVE images.

#include "host/media/AudioDevice.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

class CAudioSetting {
public:
    // backend: "null" or "sdl"; driver: SDL's audio driver ("dummy", "disk") for sdl; diskFile:
    // where the "disk" driver writes the mixed output.
    explicit CAudioSetting(const char* backend, const char* driver = nullptr, const char* diskFile = nullptr)
    {
        CAudioDevice::Instance().Close();
        setenv("TORVA_AUDIO", backend, 1);
        if (driver)
            setenv("SDL_AUDIODRIVER", driver, 1);
        if (diskFile)
            setenv("SDL_DISKAUDIOFILE", diskFile, 1);  // written at the pace of real time
    }
    ~CAudioSetting()
    {
        CAudioDevice::Instance().Close();
        unsetenv("TORVA_AUDIO");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    CAudioSetting(const CAudioSetting&) = delete;
    CAudioSetting& operator=(const CAudioSetting&) = delete;
};

inline void PutU16(std::string& out, unsigned value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

inline void PutU32(std::string& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// One chunk: id, size (the given one, or the body's), body, pad byte.
inline std::string Chunk(const char* id, const std::string& body, long long declared = -1)
{
    std::string out(id, 4);
    PutU32(out, declared < 0 ? std::uint32_t(body.size()) : std::uint32_t(declared));
    out += body;
    if (body.size() & 1)
        out += '\0';
    return out;
}

// The "fmt " body: 16 bytes, or 18 with a zero cbSize when extended.
inline std::string FmtBody(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, bool extended = false)
{
    std::string out;
    unsigned align = channels * bits / 8;
    PutU16(out, tag);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * align);
    PutU16(out, align);
    PutU16(out, bits);
    if (extended)
        PutU16(out, 0);
    return out;
}

inline std::string Riff(const std::string& chunks)
{
    return Chunk("RIFF", "WAVE" + chunks);
}

// 16-bit samples as bytes.
inline std::string Samples16(const std::vector<std::int16_t>& samples)
{
    std::string out;
    for (std::int16_t s : samples)
        PutU16(out, std::uint16_t(s));
    return out;
}

// A whole PCM WAVE image.
inline std::string WaveImage(unsigned channels, std::uint32_t rate, unsigned bits, const std::string& data)
{
    return Riff(Chunk("fmt ", FmtBody(1, channels, rate, bits)) + Chunk("data", data));
}
