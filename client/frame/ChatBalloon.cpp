#include "client/frame/ChatBalloon.h"

#include "host/base/gbk.h"

#include <cstring>

namespace {

constexpr const char* kColon = "：";

// Where text starts in line at a character boundary, from the character at from on; npos when
// nowhere. A double-byte character's second byte may equal '[', ']' or half a colon: the search
// steps over whole characters so that such a byte is never taken for one.
size_t FindText(const std::string& line, const std::string& text, size_t from = 0)
{
    size_t at = 0;
    while (at < line.size()) {
        if (at >= from && line.compare(at, text.size(), text) == 0)
            return at;
        const bool pair = IsDBCSLeadByte(BYTE(line[at])) && at + 1 < line.size();
        at += pair ? 2 : 1;
    }
    return std::string::npos;
}

size_t FindChar(const std::string& line, char c, size_t from = 0)
{
    return FindText(line, std::string(1, c), from);
}

int FindName(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && names[i] == name)
            return int(i);
    }
    return -1;
}

// The first seated player other than the speaker whose name occurs in the line.
const std::string* FindOtherName(const std::string& line, const std::vector<std::string>& names, int speaker)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (int(i) != speaker && !names[i].empty() && FindText(line, names[i]) != std::string::npos)
            return &names[i];
    }
    return nullptr;
}

// The message part: after the first ",", else after the first "]" past the colon, else after the
// colon itself.
std::string MessagePart(const std::string& line, size_t colon)
{
    const size_t comma = FindChar(line, ',');
    if (comma != std::string::npos)
        return line.substr(comma + 1);
    const size_t bracket = FindChar(line, ']', colon);
    if (bracket != std::string::npos)
        return line.substr(bracket + 1);
    return line.substr(colon + std::strlen(kColon));
}

}  // namespace

bool IsSymbolFontText(const char* text)
{
    if (text == nullptr)
        return false;
    return std::strncmp(text, "<f=Webdings", 11) == 0 || std::strncmp(text, "<f=Wingdings", 12) == 0;
}

bool ParseChatBalloon(const std::string& line, const std::vector<std::string>& names, ChatBalloon* out)
{
    const size_t open = FindChar(line, '[');
    if (open == std::string::npos)
        return false;
    size_t end = FindChar(line, '<', open + 1);
    if (end == std::string::npos)
        end = FindChar(line, ']', open + 1);
    if (end == std::string::npos)
        return false;
    const std::string speaker = line.substr(open + 1, end - open - 1);
    const int index = FindName(names, speaker);
    if (index < 0)
        return false;
    out->speaker = index;
    const size_t colon = FindText(line, kColon, end);
    if (colon == std::string::npos) {
        out->text = line;
        return true;
    }
    out->text.clear();
    if (const std::string* other = FindOtherName(line, names, index))
        out->text = "[" + speaker + "]对[" + *other + "]说道：";
    out->text += MessagePart(line, colon);
    return true;
}
