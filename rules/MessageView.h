#pragma once
// A received game message as the action operations see it: two header words (id, body length),
// then the body. The view knows how many bytes are really there and answers a word only after
// checking that it lies inside them, so a short message is refused instead of read past.

#include "host/base/windef.h"

#include <cstring>

class CMessageView {
public:
    static constexpr int kHeaderWords = 2;
    static constexpr size_t kHeaderBytes = kHeaderWords * sizeof(DWORD);

    CMessageView(const void* data, size_t length)
        : m_pData(static_cast<const BYTE*>(data)), m_nLength(data != nullptr ? length : 0)
    {
    }

    size_t GetLength() const { return m_nLength; }
    bool HasHeader() const { return m_nLength >= kHeaderBytes; }
    DWORD GetId() const { return GetWord(0); }
    // Body bytes: what follows the header, no more than its length word claims.
    size_t GetBodyLength() const
    {
        if (!HasHeader())
            return 0;
        size_t present = m_nLength - kHeaderBytes;
        size_t declared = GetWord(1);
        return declared < present ? declared : present;
    }
    const BYTE* GetBody() const { return HasHeader() ? m_pData + kHeaderBytes : nullptr; }

    // Whole 32-bit words of the message, header included, and of the body.
    int GetWordCount() const { return HasHeader() ? kHeaderWords + int(GetBodyLength() / sizeof(DWORD)) : int(m_nLength / sizeof(DWORD)); }
    int GetBodyWordCount() const { return int(GetBodyLength() / sizeof(DWORD)); }
    bool HasWords(int count) const { return count >= 0 && count <= GetWordCount(); }
    bool HasBodyWords(int count) const { return count >= 0 && count <= GetBodyWordCount(); }

    // Message word k (k = 0 is the id); 0 outside the message.
    DWORD GetWord(int k) const
    {
        if (k < 0 || size_t(k) >= m_nLength / sizeof(DWORD))
            return 0;
        if (k >= kHeaderWords && !HasWords(k + 1))
            return 0;
        DWORD word = 0;
        std::memcpy(&word, m_pData + size_t(k) * sizeof(DWORD), sizeof(word));
        return word;
    }
    // Body word k, that is message word k + 2; 0 outside the body.
    DWORD GetBodyWord(int k) const { return k < 0 ? 0 : GetWord(k + kHeaderWords); }
    LONG GetBodyLong(int k) const { return LONG(GetBodyWord(k)); }

private:
    const BYTE* m_pData;
    size_t m_nLength;
};
