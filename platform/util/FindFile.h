#pragma once
// Looking for a file in a folder tree by name (program paths, "\" separators). The name may hold
// the wildcards * and ?; letters match without regard to case.

#include "host/base/windef.h"

// What the test callback learns of a file that matched.
struct KQFINDRECORD {
    char szName[MAX_PATH];  // the file's own name, without its folder
    DWORD dwAttributes;     // FILE_ATTRIBUTE_NORMAL, with FILE_ATTRIBUTE_READONLY when it cannot be written
    ULONGLONG ullSize;
};

// Called for each match with the match's folder (as given, sub-folders joined by "\"), the record
// and the caller's context; 0 stops the search at this match, anything else goes on looking.
using KQFindFileTest = int (*)(LPCSTR folder, const KQFINDRECORD* record, void* context);

// Looks for fileName in folder and, with recurse, depth-first in its sub-folders before the
// folder's own files (sub-folders in name order; names starting with "." are passed over; a folder
// that several links lead to is searched once, under the first path that reaches it). With
// no callback the first match stops the search. *found (may be null) tells whether the search
// stopped at a match. FALSE for bad arguments or a folder that cannot be read.
BOOL FindFileInTree(LPCSTR folder, KQFindFileTest test, LPCSTR fileName, void* context, BOOL recurse, BOOL* found);
