#pragma once
// Keyboard accelerator tables: loaded from our compiled accelerator resources (8-byte entries:
// flags, key, command, padding; the last entry's flags carry 0x80) and used by a message loop's
// filter to turn a key press into the WM_COMMAND of its entry.

#include "host/base/handles.h"
#include "host/base/windef.h"
#include "host/user/messages.h"

// Entry flags.
constexpr BYTE FVIRTKEY = 0x01;  // the key is a virtual key (else a character)
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// The table resource `name` of the module (null: the executable); null with a log line when it is
// missing, empty or not made of whole entries.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// The table's entries into out (up to size of them); the entry count when out is null.
int CopyAcceleratorTable(HACCEL table, ACCEL* out, int size);
// A key press (WM_KEYDOWN / WM_SYSKEYDOWN for virtual-key entries, WM_CHAR for character entries)
// that matches an entry, with exactly that entry's Shift, Ctrl and Alt held, becomes WM_COMMAND
// (command in the low word, 1 in the high word, lParam 0) sent to hwnd. TRUE when it was sent; a
// disabled window gets nothing and the key goes on as usual.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
