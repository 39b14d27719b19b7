#pragma once
// The quick phrases of the voice pack: their texts and kinds in ".\sound\sound%02d.ini" (section
// "01-<id>", keys "Text" and "Type"), the table the phrase panel lists, the recent list kept in
// the profile key "History", and the phrase request 0xB020. Pure functions over files and
// vectors, so the panel's rules are tested without a window.

#include "client/windows/RequestSender.h"
#include "host/base/CString.h"

#include <functional>
#include <string>
#include <vector>

constexpr DWORD kFirstPhraseId = 10001;
constexpr size_t kMaxPhrases = 128;
constexpr size_t kMaxRecentPhrases = 15;
constexpr DWORD kPhraseRequestId = 0xB020;
constexpr DWORD kPhraseRequestLength = 36;
constexpr size_t kMaxHistoryText = 1024;  // characters of the saved list, its zero included

// The "Text" of the phrase in voice pack `pack` (at most 255 characters; empty when missing).
CString ReadPhraseText(DWORD id, int pack);
// Its "Type"; -1 when missing.
int ReadPhraseType(DWORD id, int pack);

struct PhraseEntry {
    DWORD id;
    int type;
};

// Ids from 10001 upward until the first without a "Type" or 128 entries, sorted by type.
std::vector<PhraseEntry> LoadPhraseTable(int pack);

// The rows a category command shows: 140-144 the phrases of type 1-5 in table order, 145 all of
// them, 146 the recent list; anything else nothing.
std::vector<DWORD> PhrasesOfCategory(const std::vector<PhraseEntry>& table, const std::vector<DWORD>& recent,
                                     UINT command);

// An id already in the list moves to its end; a new one is appended, the oldest dropped first
// when the list holds 15.
void AddRecentPhrase(std::vector<DWORD>& recent, DWORD id);
// "10001,10003," -> the ids for which exists(id) holds, in order, at most 15 (the newest kept).
std::vector<DWORD> ParseRecentPhrases(LPCSTR text, const std::function<bool(DWORD)>& exists);
// The list as "%d," pieces; whole pieces only, within kMaxHistoryText - 1 characters.
std::string FormatRecentPhrases(const std::vector<DWORD>& recent);

// Who speaks a phrase: the own seat of the launch record, the own user name and the own player's
// user number.
struct PhraseSpeaker {
    DWORD seat = 0;
    CString name;
    DWORD userNumber = 0;
};
// Fills the speaker; false when there is no game to speak to (no request then).
using PhraseSpeakerSource = std::function<bool(PhraseSpeaker* speaker)>;

// The 36-byte request: seat & 3, the name in 20 bytes (cut on a character boundary, zero
// terminated), the user number, 0, the phrase id.
FramePtr BuildPhraseRequest(const PhraseSpeaker& speaker, DWORD phraseId);
