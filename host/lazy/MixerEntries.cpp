// The mixer library's entry points the sound output uses, opened on first use.

#include "host/lazy/LazyLibrary.h"

#include <SDL2/SDL_mixer.h>

namespace {

// quiet: releases or questions that mean nothing while the mixer was never opened.
#define TORVA_MIXER_ENTRIES(X)                                                                      \
    X(false, int, Mix_AllocateChannels, (int channels), (channels))                                \
    X(true, void, Mix_CloseAudio, (void), ())                                                      \
    X(true, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))                                     \
    X(true, int, Mix_HaltChannel, (int channel), (channel))                                        \
    X(false, Mix_Chunk*, Mix_LoadWAV, (const char* file), (file))                                  \
    X(false, int, Mix_OpenAudioDevice,                                                             \
      (int frequency, Uint16 format, int channels, int chunkSize, const char* device, int changes), \
      (frequency, format, channels, chunkSize, device, changes))                                   \
    X(false, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops)) \
    X(true, int, Mix_Playing, (int channel), (channel))                                            \
    X(false, void, Mix_SetPostMix, (void (*mix)(void*, Uint8*, int), void* argument), (mix, argument)) \
    X(false, int, Mix_Volume, (int channel, int volume), (channel, volume))

enum : size_t { TORVA_MIXER_ENTRIES(TORVA_LAZY_INDEX) kMixerEntries };
const char* const kMixerNames[] = {TORVA_MIXER_ENTRIES(TORVA_LAZY_NAME)};

}  // namespace

CLazyLibrary& MixerLibrary()
{
    // Never destroyed: threads still running at exit may call an entry.
    static CLazyLibrary* library = new CLazyLibrary(TORVA_SONAME_SDL2_MIXER, kMixerNames, kMixerEntries);
    return *library;
}

#define TORVA_MIXER_ENTRY(quiet, result, name, params, args) \
    TORVA_LAZY_ENTRY(MixerLibrary, quiet, result, name, params, args)
TORVA_MIXER_ENTRIES(TORVA_MIXER_ENTRY)
