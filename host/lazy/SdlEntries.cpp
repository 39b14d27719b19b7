// The SDL entry points the display backend and the sound output use, opened on first use.

#include "host/lazy/LazyLibrary.h"

#include <SDL.h>

namespace {

// quiet: releases or questions that mean nothing while SDL was never opened.
#define TORVA_SDL_ENTRIES(X)                                                                               \
    X(false, int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))                                         \
    X(false, SDL_Cursor*, SDL_CreateColorCursor, (SDL_Surface * surface, int x, int y), (surface, x, y))   \
    X(false, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,                                                 \
      (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format)) \
    X(false, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),            \
      (window, index, flags))                                                                              \
    X(false, SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))                             \
    X(false, SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), \
      (renderer, format, access, w, h))                                                                    \
    X(false, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), \
      (title, x, y, w, h, flags))                                                                          \
    X(true, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))                              \
    X(true, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))                                  \
    X(true, void, SDL_DestroyWindow, (SDL_Window * window), (window))                                      \
    X(false, int, SDL_FlashWindow, (SDL_Window * window, SDL_FlashOperation operation), (window, operation)) \
    X(true, void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))                                         \
    X(true, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))                                     \
    X(false, char*, SDL_GetClipboardText, (void), ())                                                      \
    X(false, const char*, SDL_GetCurrentAudioDriver, (void), ())                                           \
    X(false, int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect * rect), (display, rect))             \
    X(false, const char*, SDL_GetError, (void), ())                                                        \
    X(false, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))  \
    X(false, Uint32, SDL_GetTicks, (void), ())                                                             \
    X(false, int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))                              \
    X(false, SDL_bool, SDL_HasClipboardText, (void), ())                                                   \
    X(false, int, SDL_InitSubSystem, (Uint32 flags), (flags))                                              \
    X(false, int, SDL_PollEvent, (SDL_Event * event), (event))                                             \
    X(true, void, SDL_Quit, (void), ())                                                                    \
    X(true, void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                              \
    X(false, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))                                  \
    X(false, int, SDL_RenderCopy,                                                                          \
      (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* source, const SDL_Rect* target),    \
      (renderer, texture, source, target))                                                                 \
    X(false, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))                               \
    X(false, int, SDL_RenderSetIntegerScale, (SDL_Renderer * renderer, SDL_bool enable), (renderer, enable)) \
    X(false, int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h))     \
    X(false, int, SDL_SetClipboardText, (const char* text), (text))                                        \
    X(false, void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))                                         \
    X(false, int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),   \
      (renderer, r, g, b, a))                                                                              \
    X(false, int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode mode), (texture, mode))   \
    X(false, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                 \
    X(false, void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))          \
    X(false, int, SDL_ShowCursor, (int toggle), (toggle))                                                  \
    X(false, void, SDL_StartTextInput, (void), ())                                                         \
    X(true, void, SDL_TLSCleanup, (void), ())                                                              \
    X(false, int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch), \
      (texture, rect, pixels, pitch))                                                                      \
    X(true, Uint32, SDL_WasInit, (Uint32 flags), (flags))                                                  \
    X(true, void, SDL_free, (void* memory), (memory))

// Each row becomes one enumerator, numbered from 0 in row order: kEntry_SDL_CaptureMouse is 0 and
// kEntry_SDL_CreateColorCursor is 1. kSdlEntries comes after the last row, so its value is the
// number of rows, which the library object uses as the size of its table and the bound for an
// index. The underlying type matches the size_t index that CLazyLibrary::Entry takes.
enum : size_t { TORVA_SDL_ENTRIES(TORVA_LAZY_INDEX) kSdlEntries };
// The same rows spelled as text, so an enumerator above is also the position of its name here.
// Both lists come from one macro, so adding or moving a row changes them together; if they slipped
// by one place, a call would reach another function through the wrong signature. CLazyLibrary
// keeps a pointer to this array, which therefore has to last as long as the library object. Load
// looks up the quiet names too, so one name missing from the installed SDL makes the whole library
// unusable.
const char* const kSdlNames[] = {TORVA_SDL_ENTRIES(TORVA_LAZY_NAME)};

}  // namespace

// The object is built on the first call, and C++ makes other threads wait until that is done.
// Building it only stores the file name, the name list and the count; SDL itself is opened later,
// by Load or by the first entry that is not quiet.
CLazyLibrary& SdlLibrary()
{
    // Never destroyed: threads still running at exit may call an entry.
    static CLazyLibrary* library = new CLazyLibrary(TORVA_SONAME_SDL2, kSdlNames, kSdlEntries);
    return *library;
}

// TORVA_SDL_ENTRIES hands five arguments to the macro it is given, while TORVA_LAZY_ENTRY also
// wants the library first; this adapter adds it.
#define TORVA_SDL_ENTRY(quiet, result, name, params, args) TORVA_LAZY_ENTRY(SdlLibrary, quiet, result, name, params, args)
// Defines one function per row under SDL's own name. While SDL is not open, a quiet row answers
// without loading it: SDL_WasInit gives 0 and SDL_Quit just returns. A row marked false, such as
// SDL_GetTicks, opens the library first and ends the process if that fails. This has to come after
// the enumerators and SdlLibrary, since the function bodies use both.
TORVA_SDL_ENTRIES(TORVA_SDL_ENTRY)
