#pragma once
// Cutting and building paths in place. Program paths use "\" as separator; on Linux "/" counts as a
// separator too. Separators are found on character boundaries, so a double-byte character whose
// trail byte is 0x5C is never taken for one. Buffers that grow take their capacity.

#include "host/base/windef.h"

// Ends the text at its last separator or colon, dropping that character ("C:\a\b.ini" becomes
// "C:\a"); 0 for null or for a text without one (left unchanged).
BOOL CutAtLastSeparator(LPSTR path);
// Ends the path at its last separator; 0 when there is none.
BOOL CutLastComponent(LPSTR path);
// The position after the last separator (the whole path when there is none).
LPCSTR FileNamePart(LPCSTR path);
inline LPSTR FileNamePart(LPSTR path) { return const_cast<LPSTR>(FileNamePart(static_cast<LPCSTR>(path))); }
// Keeps only what follows the last separator or colon (a text without one is all file name).
BOOL KeepFileName(LPSTR path);
BOOL AppendBackslash(LPSTR path, size_t capacity);
BOOL StripTrailingBackslash(LPSTR path);
// A path that does not start with a separator and has no colon as its second character gets the
// program folder and "\" put in front.
BOOL MakeAbsolutePath(LPSTR path, size_t capacity);
// The folder part of a path: up to its last separator, with (keepSeparator) or without it;
// empty when there is none. 0 when it does not fit.
BOOL FolderOfPath(LPCSTR path, LPSTR out, size_t capacity, BOOL keepSeparator);

// The local date as "%02d%02d" (year, month) or "%02d%02d%02d" (year, month, day) put in front of
// the first "." of the file name part, or at its end when there is none.
BOOL InsertYearMonth(LPSTR path, size_t capacity);
BOOL InsertYearMonthDay(LPSTR path, size_t capacity);
