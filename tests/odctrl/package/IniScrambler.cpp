/*
 * Gives the tests an independent implementation of the cipher to compare a class under test with.
 * A key string is expanded into 44 round words, which then encipher each whole 16-byte block
 * separately, while leftover bytes are only XORed with a constant. No state is kept between calls,
 * and there is no deciphering counterpart.
 */
#include "tests/odctrl/package/IniScrambler.h"

#include <bit>
#include <vector>

namespace fixture {

namespace {

std::uint32_t Word(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The key must hold at least 4 bytes, because an empty l leaves nothing to index or take a
// remainder by. Trailing bytes short of a word are dropped: 7 bytes give one word.
std::array<std::uint32_t, 44> Schedule(const std::string& key)
{
    std::vector<std::uint32_t> l(key.size() / 4);
    for (std::size_t i = 0; i < l.size(); ++i)
        l[i] = Word(reinterpret_cast<const std::uint8_t*>(key.data()) + 4 * i);
    std::array<std::uint32_t, 44> s{};
    s[0] = 0xB7E15163u;
    for (std::size_t i = 1; i < s.size(); ++i)
        s[i] = s[i - 1] + 0x9E3779B9u;
    std::uint32_t a = 0, b = 0;
    std::size_t i = 0, j = 0;
    // 132 steps are three passes over the 44 round words; the shorter key array simply wraps more
    // often.
    for (int k = 0; k < 132; ++k) {
        a = s[i] = std::rotl(s[i] + a + b, 3);
        b = l[j] = std::rotl(l[j] + a + b, int((a + b) & 31));
        i = (i + 1) % s.size();
        j = (j + 1) % l.size();
    }
    return s;
}

Block EncryptWith(const std::array<std::uint32_t, 44>& s, const Block& plain)
{
    std::uint32_t r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = Word(plain.data() + 4 * i);
    r[1] += s[0];
    r[3] += s[1];
    // Rounds 1 to 20 use s[2] to s[41]; the first two and last two words are added outside the
    // loop.
    for (int round = 1; round <= 20; ++round) {
        std::uint32_t t = std::rotl(r[1] * (2 * r[1] + 1), 5);
        std::uint32_t u = std::rotl(r[3] * (2 * r[3] + 1), 5);
        r[0] = std::rotl(r[0] ^ t, int(u & 31)) + s[2 * round];
        r[2] = std::rotl(r[2] ^ u, int(t & 31)) + s[2 * round + 1];
        // The four words move down one place, so the pair just changed drives the mixing in the
        // next round.
        std::uint32_t a = r[0];
        r[0] = r[1];
        r[1] = r[2];
        r[2] = r[3];
        r[3] = a;
    }
    r[0] += s[42];
    r[2] += s[43];
    Block out{};
    for (int i = 0; i < 16; ++i)
        out[std::size_t(i)] = std::uint8_t(r[i / 4] >> (8 * (i % 4)));
    return out;
}

int Nibble(char c)
{
    // Setting bit 0x20 folds upper case to lower, so 'B' and 'b' both give 11. Other characters
    // aren't rejected.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace

Block Rc6Encrypt(const std::string& key, const Block& plain)
{
    return EncryptWith(Schedule(key), plain);
}

std::string ScrambleBody(const std::string& text, const std::string& key)
{
    const auto s = Schedule(key);
    std::string out = text;
    // Integer division rounds down: 100 bytes give 96 enciphered and 4 masked.
    const std::size_t whole = text.size() / 16 * 16;
    for (std::size_t pos = 0; pos < whole; pos += 16) {
        Block block{};
        for (std::size_t i = 0; i < 16; ++i)
            block[i] = std::uint8_t(text[pos + i]);
        block = EncryptWith(s, block);
        for (std::size_t i = 0; i < 16; ++i)
            out[pos + i] = char(block[i]);
    }
    for (std::size_t pos = whole; pos < text.size(); ++pos)
        out[pos] = char(std::uint8_t(text[pos]) ^ 0xEB);
    return out;
}

std::string Scramble(const std::string& text, const std::string& key)
{
    return std::string("\x01\xBE\x02\xED", 4) + ScrambleBody(text, key);
}

std::string BytesFromHex(const char* hex)
{
    std::string out;
    // Stops when fewer than two characters remain, so an odd last digit is dropped.
    for (const char* p = hex; p[0] && p[1];) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(char(Nibble(p[0]) * 16 + Nibble(p[1])));
        p += 2;
    }
    return out;
}

Block BlockFromHex(const char* hex)
{
    std::string bytes = BytesFromHex(hex);
    Block out{};
    // Short input leaves the remaining bytes zero; bytes past 16 are ignored.
    for (std::size_t i = 0; i < out.size() && i < bytes.size(); ++i)
        out[i] = std::uint8_t(bytes[i]);
    return out;
}

}  // namespace fixture
