#pragma once
// Reads a RIFF WAVE of PCM samples from an open multimedia file: the "fmt " chunk is read as at
// most 18 bytes (cbSize 0 when the chunk has 16), only PCM with 8 or 16 bits and one or two
// channels is accepted, and the "data" chunk's size is clamped to the bytes the file holds (and
// cut to whole frames). Anything else is refused with a reason.

#include "host/media/mmsystem.h"

#include <string>
#include <vector>

// True with the format and the samples; false with the reason in error.
bool ReadWaveFormat(HMMIO file, MMCKINFO* riff, WAVEFORMATEX* format, std::string* error);
bool ReadWave(HMMIO file, WAVEFORMATEX* format, std::vector<BYTE>* samples, std::string* error);
// The same over a whole WAVE image in memory, or a file by name.
bool ReadWaveMemory(const void* image, size_t size, WAVEFORMATEX* format, std::vector<BYTE>* samples,
                    std::string* error);
bool ReadWaveFile(LPCSTR path, WAVEFORMATEX* format, std::vector<BYTE>* samples, std::string* error);
// A plain check of a format the mixer can play (the rules above).
bool IsPlayablePcm(const WAVEFORMATEX& format, std::string* error);
