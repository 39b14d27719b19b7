// The MCI string commands, over the music player. There is no MIDI synthesizer here, so a
// sequencer device does not open. "notify" is accepted; no completion notice is posted.

#include "host/media/mmsystem.h"

#include "host/media/MusicPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "host/kernel/paths.h"

namespace {

struct Device {
    std::string path;
    // Stays 0 until a play starts, and is 0 again after a play that failed.
    int play = 0;  // the music player's id of the current play
};

// mciSendStringA holds this through the whole command, calls to the music player included, so Open
// and Close run with it held and must not take it again.
std::mutex g_lock;                         // guards g_devices
std::map<std::string, Device> g_devices;   // by alias (lower case)

std::string Lower(std::string text)
{
    // The cast matters for bytes above 127: as a negative char they would be outside what tolower
    // accepts.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Words separated by blanks; a double-quoted word may hold blanks.
std::vector<std::string> Split(LPCSTR command)
{
    // The command open "my song.mp3" alias Bgm gives four words: open, my song.mp3, alias and Bgm.
    // Case is kept here, since the file name needs it.
    std::vector<std::string> words;
    const char* p = command;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string word;
        if (*p == '"') {
            // A missing closing quote lets the word run to the end of the command, and an empty
            // pair of quotes still counts as a word.
            for (++p; *p && *p != '"'; ++p)
                word += *p;
            if (*p == '"')
                ++p;
        } else {
            for (; *p && *p != ' ' && *p != '\t'; ++p)
                word += *p;
        }
        words.push_back(word);
    }
    return words;
}

// The value after a keyword, empty when absent.
std::string After(const std::vector<std::string>& words, const char* keyword)
{
    // Starts behind the verb and the name, so a file called "alias" is not taken for the keyword.
    // A keyword that ends the command has no value and counts as absent.
    for (size_t i = 2; i + 1 < words.size(); ++i) {
        if (Lower(words[i]) == keyword)
            return words[i + 1];
    }
    return {};
}

bool EndsWith(const std::string& text, const char* tail)
{
    size_t n = std::strlen(tail);
    // Only the text is lowered, so the tail must be given in lower case; "SONG.MID" then matches
    // ".mid".
    return text.size() >= n && Lower(text.substr(text.size() - n)) == tail;
}

MCIERROR Open(const std::vector<std::string>& words)
{
    // The caller has made sure that a second word exists.
    const std::string& file = words[1];
    std::string type = Lower(After(words, "type"));
    std::string alias = Lower(After(words, "alias"));
    // Without an alias, later commands name the device by its file name in any case.
    if (alias.empty())
        alias = Lower(file);
    // Tested before the file is looked up, so a MIDI name gets this answer even when no such file
    // exists.
    if (type == "sequencer" || EndsWith(file, ".mid") || EndsWith(file, ".midi") || EndsWith(file, ".rmi"))
        return MCIERR_SEQ_NOMIDIPRESENT;
    struct stat info {};
    // Only the presence of a regular file is checked; one that cannot be played opens here and
    // fails at "play".
    if (::stat(HostPath(file).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return MCIERR_FILE_NOT_FOUND;
    if (g_devices.count(alias))
        return MCIERR_DUPLICATE_ALIAS;
    g_devices[alias] = Device{file, 0};
    return 0;
}

MCIERROR Close(const std::string& alias)
{
    if (alias == "all") {
        // The play ids live only in the table, so the sounds are stopped before it is cleared.
        for (auto& [name, device] : g_devices)
            CMusicPlayer::Instance().StopId(device.play);
        g_devices.clear();
        return 0;
    }
    auto found = g_devices.find(alias);
    if (found == g_devices.end())
        return MCIERR_INVALID_DEVICE_NAME;
    CMusicPlayer::Instance().StopId(found->second.play);
    g_devices.erase(found);
    return 0;
}

void Answer(LPSTR text, UINT size, const char* answer)
{
    // A short buffer gets a cut but terminated text: "playing" in 4 bytes becomes "pla".
    if (text && size > 0)
        std::snprintf(text, size, "%s", answer);
}

}  // namespace

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnText, UINT returnSize, HWND)
{
    // Emptied before any check, so a failed command leaves no old text in the caller's buffer.
    Answer(returnText, returnSize, "");
    if (!command)
        return MCIERR_UNRECOGNIZED_COMMAND;
    std::vector<std::string> words = Split(command);
    if (words.empty())
        return MCIERR_UNRECOGNIZED_COMMAND;
    std::string verb = Lower(words[0]);
    // Comes before the verb is examined, so a lone unknown word is reported as a missing
    // parameter.
    if (words.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    std::string alias = Lower(words[1]);
    std::lock_guard<std::mutex> guard(g_lock);
    if (verb == "open")
        return Open(words);
    if (verb == "close")
        return Close(alias);
    auto found = g_devices.find(alias);
    // The verb is judged before the device, so an unknown verb on an unopened name reports the
    // command, not the name.
    if (verb != "play" && verb != "stop" && verb != "status")
        return MCIERR_UNRECOGNIZED_COMMAND;
    if (found == g_devices.end())
        return MCIERR_INVALID_DEVICE_NAME;
    Device& device = found->second;
    CMusicPlayer& player = CMusicPlayer::Instance();
    if (verb == "play") {
        // A device has one play at a time: the earlier one is stopped before its id is
        // overwritten, as afterwards nothing here could name it.
        player.StopId(device.play);
        device.play = player.Play(device.path.c_str(), false);
        return device.play ? 0 : MCIERR_FILE_NOT_FOUND;
    }
    if (verb == "stop") {
        // The device stays in the table with its path, so "play" works again without another
        // "open".
        player.StopId(device.play);
        return 0;
    }
    Answer(returnText, returnSize, player.IsPlaying(device.play) ? "playing" : "stopped");
    return 0;
}

BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size)
{
    static const std::map<MCIERROR, const char*> texts = {
        {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized."},
        {MCIERR_UNRECOGNIZED_COMMAND, "The command is not recognized."},
        {MCIERR_MISSING_PARAMETER, "The command is missing a parameter."},
        {MCIERR_FILE_NOT_FOUND, "The file cannot be found or cannot be played."},
        {MCIERR_DUPLICATE_ALIAS, "The alias is already in use."},
        {MCIERR_SEQ_NOMIDIPRESENT, "There is no MIDI synthesizer on this system; MIDI files cannot be played."},
    };
    auto found = texts.find(error);
    // A code outside the table gives an empty text and a false result.
    Answer(text, size, found == texts.end() ? "" : found->second);
    return found != texts.end();
}
