/*
 * Builds the default voice pack: an ini file that maps event sections to WAV files, and the WAV
 * files themselves. VoiceList is the one table behind both, so a section and its sound can't drift
 * apart. WriteVoicePack writes the ini first and then lets worker threads share the list, each
 * entry becoming a computed effect, espeak-ng speech that is trimmed and levelled, or a short
 * silence when no speech can be had. The sample rate travels with the samples, as spoken files
 * keep the rate espeak-ng chose.
 */
#include "tools/themegen/VoicePack.h"

#include "host/base/codepage.h"
#include "tools/themegen/Picture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kRate = 22050;
constexpr const char* kDefaultPackName = "普通话";

// One entry yields one ini section and one sound file. phraseText and phraseType are filled only
// for quick phrases, and a non-empty phraseText is what makes WriteIni add the Text and Type
// lines.
struct Voice {
    std::string section;  // "02-000", "04-001", "01-10001"
    std::string file;     // in sound00/
    std::string speech;   // GBK; empty for a made sound effect
    int effect = 0;       // 1 dice, 2 shuffle, 3 deal, 4 discard, 5 push
    std::string phraseText;
    int phraseType = 0;
};

std::vector<Voice> VoiceList()
{
    std::vector<Voice> list;
    static const char* const numbers[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const suits[3] = {"万", "条", "筒"};
    static const char* const honours[2][4] = {{"东风", "南风", "西风", "北风"}, {"红中", "发财", "白板", ""}};
    static const char* const flowers[2][4] = {{"梅", "兰", "竹", "菊"}, {"春", "夏", "秋", "冬"}};
    char section[32], file[32];
    for (int suit = 0; suit <= 6; ++suit) {
        const int ranks = suit < 3 ? 9 : suit == 4 ? 3 : 4;
        for (int rank = 0; rank < ranks; ++rank) {
            // The section packs suit and rank into hex digits, the file name uses them in decimal:
            // suit 1, rank 3 gives 02-130 and t13.wav. Suit 4 stops at three ranks, so the empty
            // fourth honour is not reached.
            std::snprintf(section, sizeof(section), "02-%03X", suit << 8 | rank << 4);
            std::snprintf(file, sizeof(file), "t%d%d.wav", suit, rank);
            std::string word = suit < 3 ? std::string(numbers[rank]) + suits[suit]
                               : suit < 5 ? honours[suit - 3][rank]
                                          : flowers[suit - 5][rank];
            // The first tile of suit 1 is spoken by its customary name instead of number and suit.
            if (suit == 1 && rank == 0)
                word = "幺鸡";
            list.push_back({section, file, word, 0, "", 0});
        }
    }
    // Each row has either a speech text or an effect number other than 0; the workers test the
    // effect first.
    const struct {
        const char* section;
        const char* file;
        const char* speech;
        int effect;
    } events[] = {{"04-001", "chi.wav", "吃", 0},           {"04-002", "peng.wav", "碰", 0},
                  {"04-004", "gang.wav", "杠", 0},          {"04-008", "ting.wav", "听牌", 0},
                  {"04-064", "buhua.wav", "补花", 0},       {"04-128", "liang.wav", "亮牌", 0},
                  {"05-000", "hu.wav", "胡了", 0},          {"05-001", "dice.wav", "", 1},
                  // The table's notices that the deal starts and that play begins.
                  {"05-011", "kaiju.wav", "开局", 0},       {"05-012", "shuffle.wav", "", 2},
                  {"05-014", "deal.wav", "", 3},            {"05-015", "discard.wav", "", 4},
                  {"05-017", "kaishi.wav", "开始出牌", 0}, {"05-019", "push.wav", "", 5},
                  // The shown wins: on another's tile, on the user's own discard, self-drawn, and
                  // the two self-drawn kinds the table's rules call out.
                  {"05-021", "hu21.wav", "胡牌", 0},         {"05-022", "dianpao.wav", "点炮了", 0},
                  {"05-023", "zimo.wav", "自摸", 0},         {"05-024", "hu24.wav", "胡了", 0},
                  {"05-025", "zimohu.wav", "自摸胡了", 0},
                  {"06-031", "hurry.wav", "快点出牌吧", 0}, {"06-037", "welcome.wav", "欢迎来到麻将桌", 0},
                  {"06-038", "trust.wav", "您已进入托管", 0}, {"06-039", "untrust.wav", "您已取消托管", 0}};
    for (const auto& e : events)
        list.push_back({e.section, e.file, e.speech, e.effect, "", 0});
    const struct {
        int type;
        const char* text;
    } phrases[] = {{1, "大家好，很高兴见到各位"},   {1, "又见面了"},          {2, "快点吧，我等得花儿都谢了"},
                   {2, "别想了，快出牌"},           {3, "打得真好"},          {3, "高手，佩服佩服"},
                   {4, "运气真好"},                 {4, "哎呀，又点炮了"},    {4, "这牌太难打了"},
                   {5, "不好意思，我要走了"},       {5, "再见，下次再玩"},    {5, "谢谢大家"}};
    // Ids are given in table order, 10001 to 10012. A phrase inserted in the middle renumbers the
    // sections and files of all that follow, whereas one appended at the end leaves them alone.
    int id = 10001;
    for (const auto& p : phrases) {
        std::snprintf(section, sizeof(section), "01-%d", id);
        std::snprintf(file, sizeof(file), "p%d.wav", id);
        list.push_back({section, file, p.text, 0, p.text, p.type});
        ++id;
    }
    return list;
}

// WAV numbers are little-endian, so the low byte goes first: 22050 (0x5622) is stored as 22 56.
// Only the low 16 bits of v are kept.
void PutU16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back((unsigned char)(v & 0xFF));
    out.push_back((unsigned char)(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, unsigned v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

bool WriteWav(const std::string& path, const std::vector<short>& samples, int rate)
{
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own eight leading bytes, hence 36 of the 44 header bytes plus
    // the data. For 4410 samples that is 8856, with 8820 in the data chunk.
    PutU32(out, unsigned(36 + samples.size() * 2));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, unsigned(rate));
    PutU32(out, unsigned(rate * 2));
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, unsigned(samples.size() * 2));
    for (short s : samples)
        PutU16(out, unsigned(static_cast<unsigned short>(s)));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

// 16-bit mono PCM of a WAV file and its rate; empty when it is not such a file.
std::vector<short> ReadWav(const std::string& path, int* rate)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<short> samples;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return samples;
    size_t pos = 12;
    int channels = 0, bits = 0;
    // Walks the chunks in file order and skips unknown ones. A data chunk is taken only after a
    // format chunk has announced mono and 16 bits, and *rate stays as the caller set it if no
    // format chunk is found.
    while (pos + 8 <= b.size()) {
        const unsigned size = b[pos + 4] | b[pos + 5] << 8 | b[pos + 6] << 16 | unsigned(b[pos + 7]) << 24;
        const size_t body = pos + 8;
        // Comparing with the bytes left, not adding to the position first, keeps a huge size from
        // reading past the buffer.
        if (size > b.size() - body)
            break;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            channels = b[body + 2] | b[body + 3] << 8;
            *rate = int(b[body + 4] | b[body + 5] << 8 | b[body + 6] << 16 | unsigned(b[body + 7]) << 24);
            bits = b[body + 14] | b[body + 15] << 8;
        } else if (std::memcmp(&b[pos], "data", 4) == 0 && channels == 1 && bits == 16) {
            for (size_t i = 0; i + 1 < size; i += 2)
                samples.push_back(short(b[body + i] | b[body + i + 1] << 8));
        }
        // Chunks are padded to an even length, and the padding byte is not part of the stated
        // size.
        pos = body + size + (size & 1);
    }
    return samples;
}

// Cuts the silence at both ends (keeping 20 ms) and brings the peak to 90 % of full scale.
std::vector<short> TrimAndNormalise(const std::vector<short>& in, int rate)
{
    int peak = 0;
    for (short s : in)
        peak = std::max(peak, std::abs(int(s)));
    // Pure silence goes back unchanged; it has no level to scale, and the gain below would divide
    // by zero.
    if (peak == 0)
        return in;
    // Anything under 2.5 % of the peak counts as silence, with a floor of 1 so that zeros are
    // still cut from very quiet input. A peak of 8000 gives a threshold of 200 and a gain of about
    // 3.69.
    const int threshold = std::max(1, peak / 40);
    size_t first = 0, last = in.size();
    while (first < in.size() && std::abs(int(in[first])) < threshold)
        ++first;
    while (last > first && std::abs(int(in[last - 1])) < threshold)
        --last;
    const size_t margin = size_t(rate / 50);
    first = first > margin ? first - margin : 0;
    last = std::min(in.size(), last + margin);
    std::vector<short> out;
    const double gain = 0.9 * 32767.0 / peak;
    for (size_t i = first; i < last; ++i)
        out.push_back(short(std::clamp(std::lround(in[i] * gain), -32767L, 32767L)));
    return out;
}

std::vector<short> Effect(int kind)
{
    // Clicks and rattles of tiles and dice: decaying noise bursts.
    const int bursts = kind == 1 ? 6 : kind == 2 ? 10 : kind == 5 ? 4 : 1;
    const int gap = kind == 2 ? kRate / 25 : kRate / 18;
    // The extra tenth of a second leaves room for the last burst, its random delay and its decay.
    // Kind 1 makes 6 * 1225 + 2205 = 9555 samples.
    std::vector<short> out(size_t(bursts * gap + kRate / 10), 0);
    // A fixed seed per kind makes the result the same on each run. The generator runs on through
    // the bursts, so their delays and noise differ; it relies on unsigned wraparound.
    unsigned seed = 12345u + unsigned(kind);
    for (int b = 0; b < bursts; ++b) {
        const int start = b * gap + int(seed % unsigned(gap / 3 + 1));
        const double tone = kind == 4 ? 1800 : kind == 3 ? 2400 : 1200 + 150 * (b % 3);
        for (int i = 0; i < kRate / 25; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = double(int(seed >> 16 & 0x7FFF) - 16384) / 16384.0;
            // The burst fades with a time constant of 4 ms, so it has all but vanished at the end
            // of its 40 ms.
            const double env = std::exp(-i / (kRate * 0.004));
            const double v = (0.6 * noise + 0.4 * std::sin(2 * M_PI * tone * i / kRate)) * env * 0.8;
            const size_t at = size_t(start + i);
            if (at < out.size())
                out[at] = short(std::clamp(long(out[at]) + std::lround(v * 32767), -32767L, 32767L));
        }
    }
    return out;
}

bool HaveEspeak()
{
    return std::system("espeak-ng --version >/dev/null 2>&1") == 0;
}

bool Speak(const std::string& gbk, const std::string& path)
{
    const std::string text = GbkToUtf8(gbk);
    // The arguments go to the program directly, without a shell, so spaces and quotes in the path
    // or the text need no escaping.
    const char* argv[] = {"espeak-ng", "-v", "cmn", "-s", "155", "-a", "160", "-w", path.c_str(), text.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    // Waits for this child by its pid, as several workers may have children running at once.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // Replaces the file espeak-ng wrote with the trimmed version, at the rate read from its
    // header. Writing kRate instead would change pitch and speed if the two differ.
    int rate = kRate;
    const std::vector<short> samples = ReadWav(path, &rate);
    return !samples.empty() && WriteWav(path, TrimAndNormalise(samples, rate), rate);
}

bool WriteIni(const std::string& path, const std::vector<Voice>& list)
{
    // Binary mode keeps the explicit CR LF line ends as they are.
    std::ofstream ini(path, std::ios::binary);
    ini << "; The default voice pack: its name for the options dialog, then one section per voice event,\r\n"
           "; tile kind and quick phrase.\r\n";
    ini << "[config]\r\nname=" << kDefaultPackName << "\r\n";
    for (const Voice& v : list) {
        ini << "[" << v.section << "]\r\n";
        if (!v.phraseText.empty())
            ini << "Text=" << v.phraseText << "\r\nType=" << v.phraseType << "\r\n";
        ini << "Sound=" << v.file << "\r\n";
    }
    return bool(ini);
}

}  // namespace

bool WriteVoicePack(const std::string& shareFolder, int jobs)
{
    const std::string folder = shareFolder + "/sound/sound00";
    if (!MakeFolders(folder))
        return false;
    const std::vector<Voice> list = VoiceList();
    if (!WriteIni(shareFolder + "/sound/sound00.ini", list))
        return false;
    const bool speak = HaveEspeak();
    if (!speak)
        std::printf("themegen: espeak-ng is not installed; the voice pack's spoken phrases are silent\n");
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        // The atomic post-increment hands each index to exactly one worker. The list is only read,
        // and every entry has its own file name, so no other locking is needed.
        for (size_t i = next++; i < list.size(); i = next++) {
            const Voice& v = list[i];
            const std::string path = folder + "/" + v.file;
            bool done = false;
            if (v.effect != 0)
                done = WriteWav(path, Effect(v.effect), kRate);
            else if (speak)
                done = Speak(v.speech, path);
            // Failed or unavailable speech becomes 0.2 seconds of silence, so the ini still points
            // to an existing file. Only when that can't be written either does the whole pack
            // count as failed.
            if (!done && !WriteWav(path, std::vector<short>(size_t(kRate / 5), 0), kRate))
                ok = false;
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j)
        threads.emplace_back(worker);
    // The workers hold references to this function's locals, so all must be joined before ok is
    // read and the function returns.
    for (std::thread& t : threads)
        t.join();
    return ok;
}
