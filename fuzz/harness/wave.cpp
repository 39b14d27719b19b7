// RIFF WAVE bytes through the multimedia file reader and the wave reader: read from memory and
// from a file (the two must agree, and what they accept must be playable PCM of whole frames),
// then the reader's calls (descend with and without a search, ascend, read, seek) driven by a
// script of the fuzzer's over the same bytes.
//
// Input: a length-prefixed script of up to 48 bytes (four per call), then the file.

#include "fuzz/support/FuzzSupport.h"
#include "host/media/WaveReader.h"

#include <cstdlib>
#include <cstring>

namespace {

void CheckAccepted(const WAVEFORMATEX& format, const std::vector<BYTE>& samples)
{
    std::string why;
    if (!IsPlayablePcm(format, &why) || format.nBlockAlign == 0 || samples.size() % format.nBlockAlign != 0)
        std::abort();
}

void RunScript(const std::vector<uint8_t>& script, std::vector<uint8_t>& file)
{
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<HPSTR>(file.data());
    info.cchBuffer = LONG(file.size());
    HMMIO mmio = mmioOpen(nullptr, &info, MMIO_READ);
    if (!mmio)
        return;
    const FOURCC ids[] = {FOURCC_RIFF, FOURCC_LIST, mmioFOURCC('f', 'm', 't', ' '), mmioFOURCC('d', 'a', 't', 'a'),
                          mmioFOURCC('W', 'A', 'V', 'E')};
    MMCKINFO chunks[4] = {};
    bool valid[4] = {};
    char buffer[256];
    for (size_t at = 0; at + 4 <= script.size(); at += 4) {
        const uint8_t op = script[at], a = script[at + 1], b = script[at + 2], c = script[at + 3];
        MMCKINFO& chunk = chunks[a % 4];
        const MMCKINFO* parent = (b & 0x80) && valid[b % 4] ? &chunks[b % 4] : nullptr;
        switch (op % 5) {
        case 0: {
            static const UINT flags[] = {0, MMIO_FINDCHUNK, MMIO_FINDRIFF, MMIO_FINDLIST};
            chunk.ckid = ids[c % 5];
            chunk.fccType = ids[(c >> 3) % 5];
            valid[a % 4] = mmioDescend(mmio, &chunk, parent, flags[b & 3]) == MMSYSERR_NOERROR;
            break;
        }
        case 1:
            if (valid[a % 4])
                mmioAscend(mmio, &chunk, 0);
            break;
        case 2: {
            const LONG count = LONG(c) | (LONG(b & 0x7F) << 8);
            const LONG got = mmioRead(mmio, buffer, count < LONG(sizeof buffer) ? count : LONG(sizeof buffer));
            if (got > LONG(sizeof buffer))
                std::abort();
            break;
        }
        case 3: {
            const LONG offset = LONG(int16_t(uint16_t(b << 8 | c)));
            mmioSeek(mmio, offset, a % 3);
            break;
        }
        default: {
            WAVEFORMATEX format{};
            std::vector<BYTE> samples;
            std::string why;
            if (ReadWave(mmio, &format, &samples, &why))
                CheckAccepted(format, samples);
            break;
        }
        }
    }
    mmioClose(mmio, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static const std::string path = FuzzScratchPath("sound.wav");
    CFuzzInput input(data, size);
    const std::vector<uint8_t> script = input.Bytes(48);
    std::vector<uint8_t> file = input.Rest();

    WAVEFORMATEX fromMemory{}, fromFile{};
    std::vector<BYTE> memorySamples, fileSamples;
    std::string why;
    static uint8_t none = 0;
    const bool memoryOk = ReadWaveMemory(file.empty() ? &none : file.data(), file.size(), &fromMemory, &memorySamples, &why);
    if (memoryOk)
        CheckAccepted(fromMemory, memorySamples);
    if (FuzzWriteFile(path, file.data(), file.size())) {
        const bool fileOk = ReadWaveFile(path.c_str(), &fromFile, &fileSamples, &why);
        if (fileOk != memoryOk ||
            (fileOk && (std::memcmp(&fromFile, &fromMemory, sizeof fromFile) != 0 || fileSamples != memorySamples)))
            std::abort();  // the same bytes read two ways
    }
    RunScript(script, file);
    return 0;
}
