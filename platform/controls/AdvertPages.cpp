/*
 * Parses a binary advert description into a fixed-size record of page addresses, numbers and a
 * text. GetAdvertPageURL checks the lengths first, cuts out the four texts, and sends each
 * non-empty page name through PageFor, which picks a web address, a local file or a fallback page.
 * Placeholders are replaced after that choice, and CopyField then cuts each result to its field.
 */
#include "platform/controls/AdvertPages.h"

#include "host/base/gbk.h"
#include "platform/log/LogFile.h"
#include "platform/settings/SharedRegistry.h"
#include "platform/util/FileUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr size_t kPageBytes = 256;

DWORD ReadU32(const BYTE* bytes, size_t offset)
{
    DWORD value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// High half first: 0x00030005 gives out[0] = 3 and out[1] = 5.
void Split(DWORD word, WORD out[2])
{
    out[0] = HIWORD(word);
    out[1] = LOWORD(word);
}

// Copies text into a 256-byte field, cut at a character boundary.
void CopyField(char* field, const std::string& text)
{
    size_t length = GbkFitLength(text.c_str(), kPageBytes - 1);
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // pattern is not expanded again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Lower(std::string text)
{
    // ASCII letters only: the second byte of a double-byte character may look like one.
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        text[i] = char(std::tolower(BYTE(text[i])));
    }
    return text;
}

std::string PageFor(const std::string& name, DWORD number, DWORD firstWord, const std::string& share)
{
    std::string lower = Lower(name);
    if (lower.find("http://") != std::string::npos || lower.find("https://") != std::string::npos)
        return lower;
    std::string relative = "\\Advert\\" + std::to_string(number) + "\\" + lower;
    std::string file = share + relative;
    // The query and trailing spaces are dropped only for the existence check. For advert 7 and
    // "A.htm?id=1" the file looked up is "<share>\Advert\7\a.htm", while the returned address
    // keeps "?id=1".
    size_t query = file.find('?');
    if (query != std::string::npos)
        file.erase(query);
    while (!file.empty() && file.back() == ' ')
        file.pop_back();
    if (!FileExists(file.c_str()))
        return AdvertFallbackPage(firstWord, share + "\\Advert");
    return "file://" + share + relative;
}

}  // namespace

std::string AdvertFallbackPage(DWORD firstWord, const std::string& folder)
{
    const char* page = "gg.htm";
    switch (firstWord) {
    case 1003:
    case 1009:
        page = "default_hzh.htm";
        break;
    case 1004:
        page = "warning60.htm";
        break;
    case 1006:
        page = "exitad.htm";
        break;
    case 1007:
        page = "exdlgad.htm";
        break;
    default:
        break;
    }
    return "file://" + folder + "\\" + page;
}

std::unique_ptr<AdvertPageRecord> GetAdvertPageURL(const BYTE* description, size_t size, LPCSTR first,
                                                   LPCSTR second, LPCSTR override)
{
    if (!description)
        return nullptr;
    if (size < kAdvertHeaderSize) {
        TheLog().Printf("【GetAdvertPageURL】description too short (%zu bytes)", size);
        return nullptr;
    }
    size_t lengths[4];
    size_t needed = kAdvertHeaderSize;
    for (int i = 0; i < 4; ++i) {
        lengths[i] = description[32 + i];
        needed += lengths[i];
    }
    // Checked before any text is read. Length bytes 5, 0, 0 and 3 need 36 + 8 = 44 bytes; with
    // four bytes of at most 255 the sum cannot exceed 1056.
    if (needed > size) {
        TheLog().Printf("【GetAdvertPageURL】texts run past the description (%zu > %zu)", needed, size);
        return nullptr;
    }
    std::string share = std::string(LPCSTR(GetSharePath()));
    auto record = std::make_unique<AdvertPageRecord>();
    std::memset(record.get(), 0, sizeof(AdvertPageRecord));
    record->dwFirstWord = ReadU32(description, 8);
    record->dwAdvertNumber = ReadU32(description, 12);
    Split(ReadU32(description, 16), record->wSplit16);
    Split(ReadU32(description, 20), record->wSplit20);
    Split(ReadU32(description, 28), record->wSplit28);

    std::string texts[4];
    size_t offset = kAdvertHeaderSize;
    for (int i = 0; i < 4; ++i) {
        texts[i].assign(reinterpret_cast<const char*>(description + offset), lengths[i]);
        offset += lengths[i];
    }
    CopyField(record->szText, texts[3]);
    bool substitute = first && *first && second && *second;
    for (int i = 0; i < 3; ++i) {
        std::string page;
        // Only the first page can fall back when its name is empty. A first word below 3 matches
        // no case in AdvertFallbackPage, so that page is "gg.htm".
        if (!texts[i].empty())
            page = PageFor(texts[i], record->dwAdvertNumber, record->dwFirstWord, share);
        else if (i == 0 && record->dwFirstWord < 3 && !(override && *override))
            page = AdvertFallbackPage(record->dwFirstWord, share + "\\Advert");
        // Runs after PageFor, so the inserted texts keep their case, and before CopyField, so they
        // count toward the 255 bytes that fit.
        if (substitute)
            page = ReplaceAll(ReplaceAll(page, "%1", first), "%2", second);
        CopyField(record->szPage[i], page);
    }
    return record;
}
