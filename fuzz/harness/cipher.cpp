// The scrambled-ini cipher: a key of any length and bit count, then a buffer enciphered and
// deciphered back, which must give the same bytes.

#include "fuzz/support/FuzzSupport.h"
#include "odctrl/package/KQCryptData.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    CFuzzInput input(data, size);
    std::vector<uint8_t> key = input.Bytes(64);
    int bits = int(int16_t(input.U16()));
    CKQCryptData cipher;
    // The caller's key holds bits / 8 bytes; any count up to that, zero and negative included.
    if (bits > int(key.size() * 8))
        bits = int(key.size() * 8);
    if (input.Bool())
        cipher.SetKey(key.empty() ? nullptr : key.data(), bits);
    std::vector<uint8_t> text = input.Rest();
    std::vector<uint8_t> work(text);
    cipher.Encrypt(work.data(), DWORD(work.size()));
    cipher.Decrypt(work.data(), DWORD(work.size()));
    if (work != text)
        std::abort();  // deciphering must undo enciphering
    return 0;
}
