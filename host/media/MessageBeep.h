#pragma once
// MessageBeep: the system's sound for a message-box type, on a channel of its own (a new beep
// replaces the one sounding; PlaySound's channel and the sound buffers play on). The sounds are
// short tones made here; where no audio device opens they play on the silent device, unheard.

#include "host/media/AudioMixer.h"

#include <memory>

// The sound of a type: 0xFFFFFFFF the simple beep; MB_ICONHAND, MB_ICONQUESTION,
// MB_ICONEXCLAMATION and MB_ICONASTERISK (and their other names) their own; MB_OK and any other
// type the default sound. TRUE once the sound is playing.
BOOL MessageBeep(UINT type);

// The tone MessageBeep plays for a type: one block per sound, made on first use.
std::shared_ptr<const CPcmBlock> MessageBeepSound(UINT type);
// The tone the beep channel is sounding now; null when it is quiet (tests and the demo program).
std::shared_ptr<const CPcmBlock> SoundingMessageBeep();
