#pragma once
// What a chat line shows in a speaker's balloon: the speaker is the bracketed name at the start of
// the line, and only a line of a seated player gets a balloon. Texts are code page 936, read a
// character at a time: a double-byte character's second byte may be the byte of a bracket.

#include <string>
#include <vector>

// Lines drawn in a symbol font (the chat's emoticons) are neither appended nor shown.
bool IsSymbolFontText(const char* text);

struct ChatBalloon {
    int speaker = -1;  // index into the names
    std::string text;
};

// names: the players' names by chair, empty where nobody sits. False when the line names no
// player as its speaker.
bool ParseChatBalloon(const std::string& line, const std::vector<std::string>& names, ChatBalloon* out);
