/*
 * Assembles a GIF byte by byte in one growing buffer. The constructor writes the header and global
 * colour table, later calls append blocks in the order they are made, and Finish hands out the
 * result with its trailer. Image data goes through the LZW encoder, or is taken as given so that a
 * test can supply streams the encoder would not produce. Both ways then split it into
 * length-prefixed sub-blocks ended by a zero byte.
 */
#pragma once
// Builds GIF files for tests: a standard LZW encoder (growing code width, table reset at 4096)
// and the blocks around it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CGifBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    CGifBuilder(int width, int height, const std::vector<uint32_t>& globalRgb, int background = 0)
    {
        Put("GIF89a");
        Word(width);
        Word(height);
        if (globalRgb.empty()) {
            m_out.push_back(0x00);
        } else {
            // The low three bits store the table size as bits - 1: 4 colours need 2 bits, so the
            // field is 1 and a reader expects 2^(1+1) entries. That holds up to 256 colours.
            m_out.push_back(uint8_t(0x80 | 0x70 | (TableBits(globalRgb.size()) - 1)));
        }
        m_out.push_back(uint8_t(background));
        m_out.push_back(0);
        Table(globalRgb);
    }

    // Applies to the image that follows it, so call it just before that Image. Disposal 2 with
    // transparency packs to 2 << 2 | 1 = 9.
    void GraphicControl(int disposal, int delayHundredths, bool transparent, int transparentIndex)
    {
        const uint8_t packed = uint8_t((disposal & 7) << 2 | (transparent ? 1 : 0));
        const uint8_t block[] = {0x21, 0xF9, 0x04, packed, uint8_t(delayHundredths), uint8_t(delayHundredths >> 8),
                                 uint8_t(transparentIndex), 0x00};
        m_out.insert(m_out.end(), block, block + sizeof(block));
    }

    void Comment(const std::string& text)
    {
        m_out.push_back(0x21);
        m_out.push_back(0xFE);
        // The text is written as one sub-block, whose length byte can hold up to 255.
        m_out.push_back(uint8_t(text.size()));
        Put(text);
        m_out.push_back(0);
    }

    // indices: width x height in display order; interlaced images are stored in pass order.
    void Image(int left, int top, int width, int height, const std::vector<uint8_t>& indices,
               const std::vector<uint32_t>& localRgb = {}, bool interlaced = false, int minCodeSize = 2)
    {
        m_out.push_back(0x2C);
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        uint8_t packed = interlaced ? 0x40 : 0;
        if (!localRgb.empty())
            packed |= uint8_t(0x80 | (TableBits(localRgb.size()) - 1));
        m_out.push_back(packed);
        Table(localRgb);
        std::vector<uint8_t> stored = indices;
        // Rows are reordered to the four interlace passes. With height 10 the stored order is 0,
        // 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        if (interlaced) {
            stored.clear();
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < height; y += step[pass])
                    stored.insert(stored.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
        }
        m_out.push_back(uint8_t(minCodeSize));
        Bytes coded = Lzw(stored, minCodeSize);
        // 300 coded bytes become sub-blocks of 255 and 45.
        for (size_t i = 0; i < coded.size(); i += 255) {
            const size_t n = std::min<size_t>(255, coded.size() - i);
            m_out.push_back(uint8_t(n));
            m_out.insert(m_out.end(), coded.begin() + long(i), coded.begin() + long(i + n));
        }
        m_out.push_back(0);
    }

    // An image whose data is the given LZW bytes as they stand (one sub-block per 255 bytes).
    void RawImage(int left, int top, int width, int height, int minCodeSize, const Bytes& coded)
    {
        m_out.push_back(0x2C);
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        m_out.push_back(0);
        m_out.push_back(uint8_t(minCodeSize));
        for (size_t i = 0; i < coded.size(); i += 255) {
            const size_t n = std::min<size_t>(255, coded.size() - i);
            m_out.push_back(uint8_t(n));
            m_out.insert(m_out.end(), coded.begin() + long(i), coded.begin() + long(i + n));
        }
        m_out.push_back(0);
    }

    Bytes Finish()
    {
        // Works on a copy, so the builder can take more blocks and be finished again.
        Bytes out = m_out;
        out.push_back(0x3B);
        return out;
    }

    // Each index must be below 1 << minCodeSize, since the codes from there on are clear, end and
    // the table's own. For minCodeSize 2 and indices 1, 1, 1, 1 the codes are 4 (clear), 1, 6, 1,
    // 5 (end), three bits each, packed as 8C 53.
    static Bytes Lzw(const std::vector<uint8_t>& indices, int minCodeSize)
    {
        const int clear = 1 << minCodeSize, end = clear + 1;
        Bytes out;
        uint32_t buffer = 0;
        int bits = 0, width = minCodeSize + 1, next = clear + 2;
        auto emit = [&](int code) {
            // Codes are packed from the lowest bit up; whole bytes leave at once and the rest
            // waits for the next code.
            buffer |= uint32_t(code) << bits;
            bits += width;
            while (bits >= 8) {
                out.push_back(uint8_t(buffer));
                buffer >>= 8;
                bits -= 8;
            }
        };
        std::map<std::pair<int, int>, int> table;
        emit(clear);
        int prefix = -1;
        for (uint8_t index : indices) {
            if (prefix < 0) {
                prefix = index;
                continue;
            }
            auto it = table.find({prefix, index});
            if (it != table.end()) {
                prefix = it->second;
                continue;
            }
            emit(prefix);
            if (next < 4096) {
                table[{prefix, index}] = next++;
                // The encoder's table is one entry ahead of a decoder's, so the width grows only
                // once code 1 << width has been given out. At width 3, codes 6 and 7 keep it;
                // giving out 8 makes it 4.
                if (next > (1 << width) && width < 12)
                    ++width;
            } else {
                // The clear code must go out at the old width, before the reset, because the
                // reader is still at that width.
                emit(clear);
                table.clear();
                next = clear + 2;
                width = minCodeSize + 1;
            }
            prefix = index;
        }
        if (prefix >= 0)
            emit(prefix);
        emit(end);
        if (bits > 0)
            out.push_back(uint8_t(buffer));
        return out;
    }

private:
    static int TableBits(size_t entries)
    {
        // Starts at 1 because the smallest table has two entries; 3 entries give 2 bits and 5 give
        // 3.
        int bits = 1;
        while ((size_t(1) << bits) < entries)
            ++bits;
        return bits;
    }
    void Table(const std::vector<uint32_t>& rgb)
    {
        if (rgb.empty())
            return;
        // The header can only state powers of two, so the table is padded with black to that size.
        const size_t n = size_t(1) << TableBits(rgb.size());
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = i < rgb.size() ? rgb[i] : 0;
            m_out.push_back(uint8_t(c >> 16));
            m_out.push_back(uint8_t(c >> 8));
            m_out.push_back(uint8_t(c));
        }
    }
    void Word(int v)
    {
        // Low byte first: 300 is written as 2C 01.
        m_out.push_back(uint8_t(v));
        m_out.push_back(uint8_t(v >> 8));
    }
    void Put(const std::string& s)
    {
        for (char c : s)
            m_out.push_back(uint8_t(c));
    }
    Bytes m_out;
};
