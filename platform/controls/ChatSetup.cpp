/*
 * Prepares a chat control from the launch record: server address and port first, then two field
 * blocks sent through the control's dispatch methods. InitChatCtrl collects labels and values in
 * parallel lists, and BuildChatFieldBlock turns each list into the binary layout. An optional
 * field has to be added to both lists, since the blocks are matched only by position.
 */
#include "platform/controls/ChatSetup.h"

#include "host/base/CString.h"
#include "host/base/gbk.h"
#include "platform/controls/KQChatEx.h"
#include "platform/log/LogFile.h"
#include "platform/net/KQSocket.h"
#include "platform/net/LaunchRecord.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_CHAT_LABEL_NAME = 29923;
constexpr UINT IDS_CHAT_LABEL_ROOM = 29924;
constexpr UINT IDS_CHAT_LABEL_TEXT = 29927;

// A zero-terminated text of a fixed-width record field.
std::string FieldText(const char* field, size_t width)
{
    // The width bounds the scan, so a field filled to its last byte without a zero is still read
    // correctly.
    return std::string(field, strnlen(field, width));
}

std::string LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return std::string(LPCSTR(text));
}

}  // namespace

// Two fields of width 20 give 8 + 8 + 40 = 56 bytes: the widths start at 8, the texts at 16 and
// 36.
DWORD BuildChatFieldBlock(BYTE* block, const std::vector<std::pair<DWORD, std::string>>& fields)
{
    std::memset(block, 0, kChatBlockCapacity);
    size_t total = 8 + 4 * fields.size();
    for (const auto& field : fields)
        total += field.first;
    if (fields.empty() || total > kChatBlockCapacity) {
        TheLog().Printf("【BuildChatFieldBlock】fields do not fit (%zu bytes)", total);
        return 0;
    }
    DWORD size = DWORD(total);
    DWORD count = DWORD(fields.size());
    std::memcpy(block, &size, 4);
    std::memcpy(block + 4, &count, 4);
    size_t offset = 8 + 4 * fields.size();
    for (size_t i = 0; i < fields.size(); ++i) {
        DWORD width = fields[i].first;
        std::memcpy(block + 8 + 4 * i, &width, 4);
        // A zero width has no room even for the terminator, and width - 1 would wrap round to a
        // huge length.
        if (width > 0) {
            size_t length = GbkFitLength(fields[i].second.c_str(), width - 1);
            std::memcpy(block + offset, fields[i].second.data(), length);
        }
        offset += width;
    }
    return size;
}

void InitChatCtrl(CKQChatEx* chat, UINT firstOption, UINT secondOption, LPCSTR text, DWORD, DWORD)
{
    if (!chat) {
        TheLog().Printf("【InitChatCtrl】no chat control");
        return;
    }
    const LaunchRecord& record = TheLaunchRecord();
    chat->Invoke57(TRUE);
    chat->SetServerAddress(FieldText(record.m_szChatServer, sizeof(record.m_szChatServer)).c_str());
    // The property is a signed short, so a port above 32767 travels as a negative number with the
    // same bits: 40000 becomes -25536.
    chat->SetServerPort(short(record.m_wChatPort));
    chat->Invoke35();

    bool withText = text && *text;
    char number[16];
    std::snprintf(number, sizeof(number), "%d", int(record.m_dwNumber));
    std::vector<std::pair<DWORD, std::string>> labels = {{20, LoadText(IDS_CHAT_LABEL_NAME)},
                                                         {20, LoadText(IDS_CHAT_LABEL_ROOM)}};
    std::vector<std::pair<DWORD, std::string>> values = {
        {20, FieldText(record.m_szUserName, sizeof(record.m_szUserName))},
        {20, FieldText(record.m_szRoomText, sizeof(record.m_szRoomText))}};
    if (firstOption) {
        labels.push_back({16, LoadText(firstOption)});
        values.push_back({16, FieldText(record.m_szChatText, sizeof(record.m_szChatText))});
    }
    if (secondOption) {
        labels.push_back({16, LoadText(secondOption)});
        values.push_back({16, number});
    }
    if (withText) {
        labels.push_back({20, LoadText(IDS_CHAT_LABEL_TEXT)});
        values.push_back({20, std::string(text, strnlen(text, 256))});
    }

    // The control reads the block through the pointer while the call runs.
    alignas(4) BYTE block[kChatBlockCapacity];
    DWORD size = BuildChatFieldBlock(block, labels);
    chat->Invoke49(reinterpret_cast<LONG*>(block), LONG(size));
    // The same buffer is used again; the builder zeroes it first, so no label text is left behind
    // a shorter value. With five fields a block takes 28 + 92 = 120 bytes.
    size = BuildChatFieldBlock(block, values);
    chat->Invoke47(reinterpret_cast<LONG*>(block), LONG(size),
                   FieldText(record.m_szLoginTextA, sizeof(record.m_szLoginTextA)).c_str(), "", "",
                   LONG(GetLoginProtocolValue()), 0);
}
