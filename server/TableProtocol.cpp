/*
 * Assembles message bodies and wraps them in frames. The writer appends fields in call order, so
 * the sequence of chained calls is the layout on the wire, while PutU32 goes back to patch what is
 * already there. The Build functions each fill a fresh body and frame it under their message id.
 * Separately, the scrambling pair transforms a payload in place with a key derived from the
 * message id, so both directions need the same id.
 */
#include "server/TableProtocol.h"

#include "rules/MahjongPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CBodyWriter& CBodyWriter::U32(DWORD value)
{
    return Bytes(&value, sizeof(value));
}

CBodyWriter& CBodyWriter::U16(WORD value)
{
    return Bytes(&value, sizeof(value));
}

CBodyWriter& CBodyWriter::Text(const std::string& text, DWORD width)
{
    if (width == 0)
        return *this;
    // Text as long as the field loses its last byte to the zero: in width 4, "abc" fits whole and
    // "abcd" becomes "abc".
    size_t length = text.size() < width ? text.size() : width - 1;
    Bytes(text.data(), length);
    return Zeros(width - length);
}

CBodyWriter& CBodyWriter::Bytes(const void* data, size_t length)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
    return *this;
}

CBodyWriter& CBodyWriter::Zeros(size_t count)
{
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
}

void CBodyWriter::PutU32(size_t offset, DWORD value)
{
    // A word that would reach past the end is dropped silently; the body never grows here.
    if (offset + 4 <= m_bytes.size())
        std::memcpy(m_bytes.data() + offset, &value, 4);
}

FramePtr CBodyWriter::Frame(DWORD id, DWORD extra) const
{
    return MakeFrame(id, m_bytes.data(), DWORD(m_bytes.size()), extra);
}

FramePtr BuildTextUpdate(DWORD word, const std::string& text)
{
    CBodyWriter body;
    // The field is as long as the text and its zero, up to the limit: 5 characters take 6 bytes,
    // while 1024 or more are cut to 1023 and a zero.
    body.U32(word).Text(text, DWORD(std::min<size_t>(text.size() + 1, kTextUpdateField)));
    return body.Frame(table_ids::kTextUpdate);
}

FramePtr BuildScoreNotice(const std::string& name, LONG score)
{
    CBodyWriter body;
    body.Text(name, 20).U32(DWORD(score));
    return body.Frame(table_ids::kScoreNotice);
}

FramePtr BuildPlayerField(int chair, DWORD kind, DWORD value)
{
    CBodyWriter body;
    body.U32(DWORD(chair)).U32(kind).U32(value);
    return body.Frame(table_ids::kPlayerField);
}

FramePtr BuildHandCodes(const TileCode* leaving, const TileCode* arriving, int n)
{
    // Callers must be ready for a null frame.
    if (leaving == nullptr || arriving == nullptr || n < 1 || n > kMaxHandTiles)
        return nullptr;
    CBodyWriter body;
    body.U32(DWORD(n));
    for (int i = 0; i < n; ++i)
        body.U32(leaving[i]);
    for (int i = 0; i < n; ++i)
        body.U32(arriving[i]);
    return body.Frame(table_ids::kHandCodes);
}

FramePtr BuildDeclaredState(int chair, bool declared)
{
    CBodyWriter body;
    body.U32(DWORD(chair)).U32(0).U32(declared ? 1 : 0);
    return body.Frame(table_ids::kDeclaredState);
}

namespace {

void KeyBytes(DWORD id, BYTE key[4])
{
    // Mixing in the id gives each message id its own key bytes.
    DWORD k = id ^ kScrambleKey;
    key[0] = BYTE(k >> 16);
    key[1] = BYTE(k >> 8);
    key[2] = BYTE(k);
    key[3] = BYTE(k >> 24);
}

} // namespace

void ScramblePayload(BYTE* body, DWORD id, size_t length)
{
    BYTE key[4];
    KeyBytes(id, key);
    for (size_t i = 0; i < length; ++i) {
        // The shift repeats every 8 bytes and the key every 4, so the result depends on a byte's
        // position: a payload must be handled from its first byte, not in separate pieces.
        const unsigned s = unsigned(i % 8);
        const unsigned j = unsigned(i % 4);
        const unsigned j2 = (j + 1) % 4;
        const unsigned p = body[i];
        // A left rotation by s in which the two parts use different key bytes. With s = 3, key
        // bytes 0x0F and 0xF0 and p = 0x81, the upper part is 0x70 and the wrapped part 3, giving
        // 0x73.
        unsigned c = ((p ^ key[j]) << s) & 0xFF;
        if (s != 0)
            c += (p ^ key[j2]) >> (8 - s);
        body[i] = BYTE(c & 0xFF);
    }
}

void UnscramblePayload(BYTE* body, DWORD id, size_t length)
{
    BYTE key[4];
    KeyBytes(id, key);
    for (size_t i = 0; i < length; ++i) {
        const unsigned s = unsigned(i % 8);
        const unsigned j = unsigned(i % 4);
        const unsigned j2 = (j + 1) % 4;
        const unsigned c = body[i];
        // The low 8 - s bits come back from the upper part and the high s bits from the wrapped
        // part, each masked to its own range. The 0x73 above yields 0x01 and 0x80, again 0x81.
        const unsigned low = ((c >> s) ^ key[j]) & (0xFFu >> s);
        unsigned high = 0;
        if (s != 0)
            high = (((c << (8 - s)) & 0xFF) ^ key[j2]) & ((0xFFu << (8 - s)) & 0xFF);
        body[i] = BYTE(high | low);
    }
}

std::string BuildFanTablesText()
{
    std::string text = "[Info]\r\nVersion=1000\r\n";
    char line[64];
    for (int mode = 0; mode < 9; ++mode) {
        std::snprintf(line, sizeof(line), "[mode%d]\r\n", mode);
        text += line;
        for (int color = 0; color < 6; ++color) {
            // The values are the one-based mode and colour and a constant 1, so the last line
            // reads color5=9 6 1.
            std::snprintf(line, sizeof(line), "color%d=%d %d %d\r\n", color, mode + 1, color + 1, 1);
            text += line;
        }
    }
    return text;
}
