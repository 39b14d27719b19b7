#pragma once
// Reversible scramblers of the random-number unit. Nothing in the program relies on their output;
// the constants and the alphabet are this program's own.

#include "host/base/windef.h"

class CKQRandom;

// Subtracts a fixed constant, reverses the byte order and XORs with a second constant.
DWORD ScrambleInt32(DWORD value);

// encode: fills text with 64 characters of an 87-character alphabet, places the 16 bytes at a
// random offset from 16 to 32 (recorded in text[0]), applies 15 random swaps to them (recorded in
// the 15 bytes after them) and XOR-chains every byte with the one before it.
// !encode: undoes those steps and writes the 16 bytes to value; FALSE for a text that was not
// made this way (value untouched).
BOOL ScrambleBlock64(BYTE* value, BYTE* text, BOOL encode, CKQRandom& random);
BOOL ScrambleBlock64(BYTE* value, BYTE* text, BOOL encode);

// record holds 16 bytes. encode: the first 15 bytes are swapped at fixed positions, XOR-chained
// each with the next and shifted one byte on behind a blank. !encode: accepts only a record that
// starts with a blank and restores the 15 bytes to the front.
BOOL ScrambleRecord15(BYTE* record, BOOL encode);
