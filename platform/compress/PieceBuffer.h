#pragma once
// Growable byte buffers assembled from pieces, and bounded readers of the fields such buffers
// hold. Every reader takes the end of the data and refuses to read past it.

#include "host/base/windef.h"
#include "platform/util/BinaryFields.h"  // ReadU32Field

// Appends length bytes (-1: the text's length without its zero) to a malloc'ed buffer, growing
// it to used + length + growExtra when they do not fit. FALSE when the buffer cannot grow.
BOOL AppendPiece(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data, int length, DWORD growExtra);
BOOL AppendTwoPieces(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data1, int length1,
                     const void* data2, int length2, DWORD growExtra);
BOOL AppendThreePieces(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data1, int length1,
                       const void* data2, int length2, const void* data3, int length3, DWORD growExtra);
BOOL AppendFourPieces(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data1, int length1,
                      const void* data2, int length2, const void* data3, int length3, const void* data4,
                      int length4, DWORD growExtra);

// Copies (int length, const void* data) pairs, ended by a length of 0 (a negative length means
// the text's length), one after another into dest. Returns the total copied; stops before a piece
// that would not fit the capacity.
int ConcatPieceList(BYTE* dest, int capacity, ...);

// Each returns the position after the field, or null when the field does not end before end.
// ReadTextField copies at most size - 2 characters and always terminates the output.
const BYTE* ReadTextField(const BYTE* position, const BYTE* end, LPSTR out, int size);
const BYTE* ReadDecimalField(const BYTE* position, const BYTE* end, int* value);
