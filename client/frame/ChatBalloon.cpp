#include "client/frame/ChatBalloon.h"

#include <cstring>

namespace {

constexpr const char* kColon = "：";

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
        if (int(i) != speaker && !names[i].empty() && line.find(names[i]) != std::string::npos)
            return &names[i];
    }
    return nullptr;
}

// The message part: after the first ",", else after the first "]" past the colon, else after the
// colon itself.
std::string MessagePart(const std::string& line, size_t colon)
{
    const size_t comma = line.find(',');
    if (comma != std::string::npos)
        return line.substr(comma + 1);
    const size_t bracket = line.find(']', colon);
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
    const size_t open = line.find('[');
    if (open == std::string::npos)
        return false;
    size_t end = line.find('<', open + 1);
    if (end == std::string::npos)
        end = line.find(']', open + 1);
    if (end == std::string::npos)
        return false;
    const std::string speaker = line.substr(open + 1, end - open - 1);
    const int index = FindName(names, speaker);
    if (index < 0)
        return false;
    out->speaker = index;
    const size_t colon = line.find(kColon, end);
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
