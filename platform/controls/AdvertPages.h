#pragma once
// The advert page chooser: turns an advert description from the server into up to three page
// addresses (local pages under the share folder's "Advert" folder, web addresses, or the fixed
// fallback pages) in an advert page record.
//
// Description: u32 at 8 (first word), 12 (advert number), 16, 20 and 28; four length bytes at
// 32-35; from 36 the three page names and a text back to back, each as long as its length byte.

#include "host/base/windef.h"

#include <cstddef>
#include <memory>
#include <string>

struct AdvertPageRecord {
    DWORD dwFirstWord;
    DWORD dwAdvertNumber;
    WORD wSplit16[2];  // description word at 16: high half, low half
    WORD wSplit20[2];
    WORD wSplit28[2];
    char szPage[3][256];
    char szText[256];
};
static_assert(sizeof(AdvertPageRecord) == 1044);
static_assert(offsetof(AdvertPageRecord, szPage) == 20);
static_assert(offsetof(AdvertPageRecord, szText) == 788);

constexpr size_t kAdvertHeaderSize = 36;

// The page shown when a description names none or names a missing file, by the first word; folder
// is the page folder ("<share>\Advert").
std::string AdvertFallbackPage(DWORD firstWord, const std::string& folder);

// Null when there is no description or its lengths run past size. first and second replace "%1"
// and "%2" in the pages when both are given. override: when given, an empty first page name
// stays empty instead of taking the fallback page.
std::unique_ptr<AdvertPageRecord> GetAdvertPageURL(const BYTE* description, size_t size, LPCSTR first,
                                                   LPCSTR second, LPCSTR override);
