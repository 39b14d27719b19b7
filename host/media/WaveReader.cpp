/*
 * Turns a RIFF WAVE into a format and a vector of samples. The memory and file entry points each
 * open a multimedia handle, pass it to ReadWave and close it whether or not reading worked.
 * ReadWave has the form and format read first, which leaves the position after the format chunk,
 * and searches for the samples from there. After a failure the outputs may be partly written, so
 * only a true result makes them usable.
 */
#include "host/media/WaveReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kMaxSampleRate = 192000;

// Callers that do not want the reason pass null.
bool Fail(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

}  // namespace

bool IsPlayablePcm(const WAVEFORMATEX& format, std::string* error)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return Fail(error, "not PCM");
    if (format.nChannels != 1 && format.nChannels != 2)
        return Fail(error, "not one or two channels");
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return Fail(error, "not 8 or 16 bits per sample");
    if (format.nSamplesPerSec == 0 || format.nSamplesPerSec > kMaxSampleRate)
        return Fail(error, "sample rate out of range");
    // Stereo at 16 bits must give 4. Since the channels and bits were checked first, an accepted
    // block size is at least 1, and ReadWave can divide by it.
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return Fail(error, "block size does not match the channels and bits");
    return true;
}

// On success riff describes the enclosing form, which the caller needs as the parent when it looks
// for further chunks.
bool ReadWaveFormat(HMMIO file, MMCKINFO* riff, WAVEFORMATEX* format, std::string* error)
{
    riff->fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return Fail(error, "no RIFF WAVE form");
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return Fail(error, "no fmt chunk");
    if (chunk.cksize < 16)
        return Fail(error, "fmt chunk shorter than 16 bytes");
    *format = WAVEFORMATEX{};
    // A 16-byte chunk is read as 16 bytes and a 40-byte one as 18; the ascend below skips the
    // rest.
    LONG wanted = LONG(std::min<DWORD>(chunk.cksize, sizeof(WAVEFORMATEX)));
    if (mmioRead(file, reinterpret_cast<HPSTR>(format), wanted) != wanted)
        return Fail(error, "fmt chunk cut short");
    // A 17-byte chunk would have filled only half of cbSize.
    if (wanted < LONG(sizeof(WAVEFORMATEX)))
        format->cbSize = 0;
    if (!IsPlayablePcm(*format, error))
        return false;
    mmioAscend(file, &chunk, 0);
    return true;
}

bool ReadWave(HMMIO file, WAVEFORMATEX* format, std::vector<BYTE>* samples, std::string* error)
{
    MMCKINFO riff{};
    if (!file)
        return Fail(error, "no file");
    if (!ReadWaveFormat(file, &riff, format, error))
        return false;
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return Fail(error, "no data chunk");
    LONG here = mmioSeek(file, 0, SEEK_CUR);
    LONG end = mmioSeek(file, 0, SEEK_END);
    // Seeking to the end only measured the file, so the position must return to the first sample
    // before the read.
    mmioSeek(file, here, SEEK_SET);
    DWORD present = std::min<DWORD>(data.cksize, DWORD(end - here));
    // If the chunk claims 5000 bytes, the file holds 1003 and a frame is 4 bytes, 1000 are read.
    // Less than one frame counts as no samples.
    present -= present % format->nBlockAlign;
    if (present == 0)
        return Fail(error, "no samples");
    samples->resize(present);
    if (mmioRead(file, reinterpret_cast<HPSTR>(samples->data()), LONG(present)) != LONG(present))
        return Fail(error, "data chunk cut short");
    return true;
}

bool ReadWaveMemory(const void* image, size_t size, WAVEFORMATEX* format, std::vector<BYTE>* samples,
                    std::string* error)
{
    // The buffer length is a signed 32-bit field, in which a larger size would not fit.
    if (!image || size > 0x7FFFFFFF)
        return Fail(error, "no image");
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = static_cast<HPSTR>(const_cast<void*>(image));
    info.cchBuffer = LONG(size);
    HMMIO file = mmioOpen(nullptr, &info, MMIO_READ);
    // A failed open gives a null handle, which ReadWave refuses with a reason and mmioClose
    // tolerates.
    bool ok = ReadWave(file, format, samples, error);
    mmioClose(file, 0);
    return ok;
}

bool ReadWaveFile(LPCSTR path, WAVEFORMATEX* format, std::vector<BYTE>* samples, std::string* error)
{
    HMMIO file = mmioOpen(const_cast<LPSTR>(path), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!file)
        return Fail(error, "cannot open the file");
    bool ok = ReadWave(file, format, samples, error);
    mmioClose(file, 0);
    return ok;
}
