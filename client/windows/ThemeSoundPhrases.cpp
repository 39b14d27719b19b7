/*
 * Reads the voice pack's phrases from its ini file, sorts and filters them for a panel, keeps a
 * bounded list of recent ids and packs one phrase into a request frame. The recent list runs
 * oldest to newest, and parsing rebuilds it through the same insertion as a live click, so
 * duplicates and the limit are treated alike. Nothing is cached here: each text or type lookup
 * goes back to the file.
 */
#include "client/windows/ThemeSoundPhrases.h"

#include "host/base/gbk.h"
#include "host/kernel/profile.h"
#include "platform/util/TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kPhraseTextSize = 256;

CString PhraseFile(int pack)
{
    CString file;
    file.Format(".\\sound\\sound%02d.ini", pack);
    return file;
}

CString PhraseSection(DWORD id)
{
    CString section;
    section.Format("01-%u", id);
    return section;
}

} // namespace

CString ReadPhraseText(DWORD id, int pack)
{
    char text[kPhraseTextSize] = {};
    GetPrivateProfileString(PhraseSection(id), "Text", "", text, kPhraseTextSize, PhraseFile(pack));
    return CString(text);
}

int ReadPhraseType(DWORD id, int pack)
{
    return int(GetPrivateProfileInt(PhraseSection(id), "Type", -1, PhraseFile(pack)));
}

std::vector<PhraseEntry> LoadPhraseTable(int pack)
{
    std::vector<PhraseEntry> table;
    // A gap in the numbering ends the table: with 10001, 10002 and 10004 present, only the first
    // two are loaded.
    for (DWORD id = kFirstPhraseId; table.size() < kMaxPhrases; ++id) {
        int type = ReadPhraseType(id, pack);
        if (type == -1)
            break;
        table.push_back({id, type});
    }
    // Stability keeps phrases of equal type in ascending id order.
    std::stable_sort(table.begin(), table.end(),
                     [](const PhraseEntry& a, const PhraseEntry& b) { return a.type < b.type; });
    return table;
}

std::vector<DWORD> PhrasesOfCategory(const std::vector<PhraseEntry>& table, const std::vector<DWORD>& recent,
                                     UINT command)
{
    std::vector<DWORD> shown;
    if (command == 146)
        return recent;
    if (command < 140 || command > 145)
        return shown;
    // Command 142 gives 142 - 139 = 3, so it picks type 3; 145 skips the type test.
    for (const PhraseEntry& entry : table)
        if (command == 145 || entry.type == int(command) - 139)
            shown.push_back(entry.id);
    return shown;
}

void AddRecentPhrase(std::vector<DWORD>& recent, DWORD id)
{
    auto found = std::find(recent.begin(), recent.end(), id);
    if (found != recent.end())
        recent.erase(found);
    else if (recent.size() >= kMaxRecentPhrases)
        recent.erase(recent.begin(), recent.begin() + ptrdiff_t(recent.size() - kMaxRecentPhrases + 1));
    recent.push_back(id);
}

std::vector<DWORD> ParseRecentPhrases(LPCSTR text, const std::function<bool(DWORD)>& exists)
{
    std::vector<DWORD> recent;
    int value = 0;
    for (LPCSTR p = text; p != nullptr && *p != '\0';) {
        // Reset on each pass, so a piece from which the parser stores no number is rejected
        // instead of repeating the previous id.
        value = -1;
        p = ParseNextInt(p, &value);
        if (value > 0 && exists(DWORD(value)))
            AddRecentPhrase(recent, DWORD(value));
    }
    return recent;
}

std::string FormatRecentPhrases(const std::vector<DWORD>& recent)
{
    std::string text;
    for (DWORD id : recent) {
        char piece[16];
        std::snprintf(piece, sizeof(piece), "%u,", id);
        if (text.size() + std::strlen(piece) > kMaxHistoryText - 1)
            break;
        text += piece;
    }
    return text;
}

FramePtr BuildPhraseRequest(const PhraseSpeaker& speaker, DWORD phraseId)
{
    FramePtr frame = AllocFrame(kPhraseRequestId, kPhraseRequestLength);
    if (!frame)
        return frame;
    BYTE* body = frame->Body();
    const DWORD seat = speaker.seat & 3;
    std::memcpy(body, &seat, 4);
    char name[20] = {};
    lstrcpyn(name, speaker.name, int(sizeof(name)));
    std::memcpy(body + 4, name, sizeof(name));
    // The name fills bytes 4 to 23, the user number 24 to 27 and the phrase id 32 to 35; bytes 28
    // to 31 are not written here.
    std::memcpy(body + 24, &speaker.userNumber, 4);
    std::memcpy(body + 32, &phraseId, 4);
    return frame;
}
