#pragma once
// Connects the chat control to the chat server of the launch record and registers the user with
// it: first a block of field labels, then a block of the user's values for the same fields.
//
// Field block (little-endian): u32 total size, u32 field count n, n u32 widths, then each field
// in its width (text, zero byte, zeros). Fields: name (20), room text (20), the chat text (16,
// with a first option), the launch number (16, with a second option), a given text (20).

#include "host/base/windef.h"

#include <string>
#include <utility>
#include <vector>

class CKQChatEx;

constexpr size_t kChatBlockCapacity = 1024;

// Writes the block into a zeroed buffer of kChatBlockCapacity bytes; texts are cut to their
// field's width minus one without splitting a double-byte character. Returns the total size, 0
// when the fields do not fit.
DWORD BuildChatFieldBlock(BYTE* block, const std::vector<std::pair<DWORD, std::string>>& fields);

// firstOption / secondOption: string ids of the optional fields' labels (0 leaves the field out);
// text: the fifth field's value (null or empty leaves it out). The last two words are not used.
void InitChatCtrl(CKQChatEx* chat, UINT firstOption, UINT secondOption, LPCSTR text, DWORD reserved1,
                  DWORD reserved2);
