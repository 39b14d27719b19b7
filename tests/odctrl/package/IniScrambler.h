#pragma once
// The scrambled ini form written straight from its definition, without the ini or cipher
// classes: the marker 01 BE 02 ED, then the text with every whole 16-byte block enciphered by
// RC6-32/20 (electronic code book) and every byte of the shorter tail XORed with 0xEB.

#include <array>
#include <cstdint>
#include <string>

namespace fixture {

using Block = std::array<std::uint8_t, 16>;

// RC6-32/20 encryption of one block under a key of 4..48 bytes (whole words only).
Block Rc6Encrypt(const std::string& key, const Block& plain);
// The enciphered text without the marker.
std::string ScrambleBody(const std::string& text, const std::string& key);
// Marker and enciphered text.
std::string Scramble(const std::string& text, const std::string& key);

Block BlockFromHex(const char* hex);
std::string BytesFromHex(const char* hex);

}  // namespace fixture
