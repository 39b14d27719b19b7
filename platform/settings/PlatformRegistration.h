#pragma once
// Registrations the platform's installers make: a file type that opens with the game, and the list
// of advert files of the shared profile. On Linux the file type lands in the program's own
// registry store only; the desktop's file associations are not touched.

#include "host/base/CString.h"
#include "host/base/windef.h"

#include <vector>

// ".<extension>" -> "TessalyNet.<game>", whose "DefaultIcon" is "<folder>\<game>_Res.Dll,<icon>"
// and whose "Shell\Open\Command", "Shell\Print\Command" and "Shell\PrintTo\Command" start the
// launcher: "<folder>\run.exe <game> "%1"", with "/p" and "/pt" before "%1" for printing.
BOOL RegisterGameFileType(LPCSTR extension, LPCSTR game, LPCSTR folder, int icon);
// The same, starting the game itself: "<folder>\<game> "%1"" and its "/p" and "/pt" forms.
BOOL RegisterGameFileTypeDirect(LPCSTR extension, LPCSTR game, LPCSTR folder, int icon);

// "File1", "File2", ... of the application profile's section "Share", up to the first missing one
// (at most 100), and its "FileAdvert".
struct AdvertFileList {
    std::vector<CString> m_files;
    CString m_advert;
};
AdvertFileList GetAdvertFileList();
