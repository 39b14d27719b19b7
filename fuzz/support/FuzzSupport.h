#pragma once
// What the harnesses share: a process set up like a headless test program, a scratch folder of
// the process's own, and a reader that cuts the fuzzer's bytes into the values a harness needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Headless backend, a home folder of the process's own; safe to call more than once.
void FuzzSetUp();
// A file path inside the process's scratch folder.
std::string FuzzScratchPath(const char* name);
// Writes the bytes to the path (replacing the file); false when it cannot.
bool FuzzWriteFile(const std::string& path, const void* data, size_t size);
std::vector<uint8_t> FuzzReadFile(const std::string& path);

// Takes values from the front of the input; once it runs dry every value is 0 or empty.
class CFuzzInput {
public:
    CFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Remaining() const { return m_size - m_pos; }
    bool Empty() const { return m_pos >= m_size; }
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    bool Bool() { return (U8() & 1) != 0; }
    // A value in [0, count) (0 when count is 0).
    uint32_t Pick(uint32_t count) { return count ? U32() % count : 0; }
    // Up to maxLength bytes, the length taken from the input first.
    std::vector<uint8_t> Bytes(size_t maxLength);
    std::string Text(size_t maxLength);
    std::vector<uint8_t> Rest();

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
