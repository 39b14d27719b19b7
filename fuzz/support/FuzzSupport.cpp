// The shared set-up of the harnesses.

#include "fuzz/support/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Empty until FuzzSetUp fills it, which also marks set-up as done.
std::string& ScratchFolder()
{
    static std::string folder;
    return folder;
}

} // namespace

void FuzzSetUp()
{
    if (!ScratchFolder().empty())
        return;
    setenv("TORVA_BACKEND", "headless", 1);
    // Read before TORVA_HOME is overwritten below; without the early return, a second call would
    // nest one process folder inside another.
    const char* home = std::getenv("TORVA_HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home)
                                               : std::filesystem::temp_directory_path() / "torva-fuzz";
    // The process id keeps fuzzers running in parallel out of each other's files.
    std::filesystem::path own = base / ("p" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::create_directories(own / "scratch", error);
    setenv("TORVA_HOME", own.c_str(), 1);
    ScratchFolder() = (own / "scratch").string();
}

std::string FuzzScratchPath(const char* name)
{
    // Lets a path be asked for before any set-up; an empty name gives the folder itself with a
    // trailing slash.
    FuzzSetUp();
    return ScratchFolder() + "/" + name;
}

bool FuzzWriteFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

std::vector<uint8_t> FuzzReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint8_t CFuzzInput::U8()
{
    return m_pos < m_size ? m_data[m_pos++] : 0;
}

uint16_t CFuzzInput::U16()
{
    // Two statements fix the order of the reads, low byte first: 0x34, 0x12 gives 0x1234. A lone
    // last byte gets a zero high half.
    uint16_t low = U8();
    return uint16_t(low | (U8() << 8));
}

uint32_t CFuzzInput::U32()
{
    uint32_t low = U16();
    return low | (uint32_t(U16()) << 16);
}

std::vector<uint8_t> CFuzzInput::Bytes(size_t maxLength)
{
    // The two-byte prefix is reduced to 0..maxLength, then cut to what is left: with a maximum of
    // 48, a prefix of 100 gives 100 % 49 = 2 bytes.
    size_t length = U16() % (maxLength + 1);
    if (length > Remaining())
        length = Remaining();
    std::vector<uint8_t> out(m_data + m_pos, m_data + m_pos + length);
    m_pos += length;
    return out;
}

std::string CFuzzInput::Text(size_t maxLength)
{
    std::vector<uint8_t> bytes = Bytes(maxLength);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> CFuzzInput::Rest()
{
    std::vector<uint8_t> out(m_data + m_pos, m_data + m_size);
    m_pos = m_size;
    return out;
}
