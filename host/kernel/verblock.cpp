/*
 * Builds, checks and searches a version block held as nested nodes of bytes. Building works from
 * the leaves up: a node is finished, with its lengths written, before its bytes are copied into
 * its parent. Reading goes from the root down, and ReadNode does the bounds checks both for the
 * full check of the tree and for a path lookup. Lookup results point into the caller's block.
 */
#include "host/kernel/verblock.h"

#include "host/base/gbk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

size_t Align4(size_t value)
{
    return (value + 3) & ~size_t(3);
}

WORD ReadU16(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}

// One node under construction: its key, value and already built children.
class CNodeBuilder {
public:
    CNodeBuilder(const std::string& key, const void* value, size_t valueLength)
    {
        // The zero fill supplies the key's terminator, the padding and a blank header for Finish:
        // "StringFileInfo" needs 4 + 14 + 1 = 19 bytes, rounded up to 20, so its value starts at
        // 20.
        m_bytes.assign(Align4(4 + key.size() + 1), 0);
        std::copy(key.begin(), key.end(), m_bytes.begin() + 4);
        const BYTE* v = static_cast<const BYTE*>(value);
        m_bytes.insert(m_bytes.end(), v, v + valueLength);
        m_valueLength = valueLength;
    }
    void AddChild(const std::vector<BYTE>& child)
    {
        // Padding goes in before a child, not after it, so a node's length leaves out the padding
        // behind its last child.
        m_bytes.resize(Align4(m_bytes.size()), 0);
        m_bytes.insert(m_bytes.end(), child.begin(), child.end());
    }
    bool Finish(std::vector<BYTE>& out)
    {
        // Lengths are stored in 16 bits, and a larger one would be cut off. out is untouched on
        // failure.
        if (m_bytes.size() > 0xFFFF || m_valueLength > 0xFFFF)
            return false;
        m_bytes[0] = BYTE(m_bytes.size());
        m_bytes[1] = BYTE(m_bytes.size() >> 8);
        m_bytes[2] = BYTE(m_valueLength);
        m_bytes[3] = BYTE(m_valueLength >> 8);
        out = m_bytes;
        return true;
    }

private:
    std::vector<BYTE> m_bytes;
    size_t m_valueLength = 0;
};

bool BuildStringTable(const VersionStringTable& table, std::vector<BYTE>& out)
{
    char key[16];
    std::snprintf(key, sizeof(key), "%04x%04x", table.language, table.codePage);
    CNodeBuilder node(key, nullptr, 0);
    for (const auto& [name, text] : table.strings) {
        std::vector<BYTE> child;
        // The stored length counts the text's zero, so an empty text has length 1 and can still be
        // queried.
        if (!CNodeBuilder(name, text.c_str(), text.size() + 1).Finish(child))
            return false;
        node.AddChild(child);
    }
    return node.Finish(out);
}

bool BuildStringFileInfo(const VersionInfo& info, std::vector<BYTE>& out)
{
    CNodeBuilder node("StringFileInfo", nullptr, 0);
    for (const VersionStringTable& table : info.tables) {
        std::vector<BYTE> child;
        if (!BuildStringTable(table, child))
            return false;
        node.AddChild(child);
    }
    return node.Finish(out);
}

bool BuildVarFileInfo(const VersionInfo& info, std::vector<BYTE>& out)
{
    std::vector<BYTE> pairs;
    for (auto [language, codePage] : info.translations) {
        // Each pair takes four bytes, low byte first: 0x0804 and 0x03a8 become 04 08 a8 03.
        pairs.push_back(BYTE(language));
        pairs.push_back(BYTE(language >> 8));
        pairs.push_back(BYTE(codePage));
        pairs.push_back(BYTE(codePage >> 8));
    }
    std::vector<BYTE> translation;
    if (!CNodeBuilder("Translation", pairs.data(), pairs.size()).Finish(translation))
        return false;
    CNodeBuilder node("VarFileInfo", nullptr, 0);
    node.AddChild(translation);
    return node.Finish(out);
}

// A node's parts, found inside [start, start + room).
struct Node {
    const BYTE* start;
    size_t length;
    const char* key;
    const BYTE* value;
    size_t valueLength;
    size_t childrenAt;  // offset of the first child from start
};

bool ReadNode(const BYTE* start, size_t room, Node& node, std::string* reason)
{
    auto fail = [reason](const char* why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (room < 4)
        return fail("node header past the end");
    node.start = start;
    node.length = ReadU16(start);
    node.valueLength = ReadU16(start + 2);
    if (node.length < 4 || node.length > room)
        return fail("node length outside its parent");
    // The search stops at the node's end, so later strlen and strcmp calls on the key stay inside
    // the node.
    const void* zero = std::memchr(start + 4, 0, node.length - 4);
    if (zero == nullptr)
        return fail("unterminated key");
    node.key = reinterpret_cast<const char*>(start + 4);
    size_t valueAt = Align4(size_t(static_cast<const BYTE*>(zero) - start) + 1);
    // The first test keeps the subtraction from wrapping below zero.
    if (valueAt > node.length || node.valueLength > node.length - valueAt)
        return fail("value outside its node");
    node.value = start + valueAt;
    // This can pass the node's length: a value of 3 bytes at 8 ends at 11 and gives 12. The child
    // loops then run zero times.
    node.childrenAt = Align4(valueAt + node.valueLength);
    return true;
}

bool ValidateChildren(const Node& node, int depth, std::string* reason)
{
    // The root is checked at depth 0 and a string node at 3, so the limit leaves one spare level
    // and bounds the recursion.
    if (depth > 4) {
        if (reason)
            *reason = "nodes nested too deep";
        return false;
    }
    size_t at = node.childrenAt;
    while (at < node.length) {
        Node child;
        if (!ReadNode(node.start + at, node.length - at, child, reason) || !ValidateChildren(child, depth + 1, reason))
            return false;
        // ReadNode refuses lengths under 4, so each step moves forward and the loop ends.
        at += Align4(child.length);
    }
    return true;
}

// Returns the first match among the direct children. found is overwritten by each child tried, so
// it means nothing after false.
bool FindChild(const Node& parent, const char* key, size_t keyLength, Node& found)
{
    size_t at = parent.childrenAt;
    while (at < parent.length) {
        if (!ReadNode(parent.start + at, parent.length - at, found, nullptr))
            return false;
        if (std::strlen(found.key) == keyLength && _strnicmp(found.key, key, keyLength) == 0)
            return true;
        at += Align4(found.length);
    }
    return false;
}

}  // namespace

bool BuildVersionBlock(const VersionInfo& info, std::vector<BYTE>& block)
{
    std::vector<BYTE> strings;
    std::vector<BYTE> vars;
    if (!BuildStringFileInfo(info, strings) || !BuildVarFileInfo(info, vars))
        return false;
    CNodeBuilder root("VS_VERSION_INFO", &info.fixed, sizeof(info.fixed));
    root.AddChild(strings);
    root.AddChild(vars);
    return root.Finish(block);
}

bool ValidateVersionBlock(const BYTE* block, size_t size, std::string* reason)
{
    Node root;
    if (block == nullptr || !ReadNode(block, size, root, reason))
        return false;
    if (std::strcmp(root.key, "VS_VERSION_INFO") != 0 || root.valueLength != sizeof(VS_FIXEDFILEINFO)) {
        if (reason)
            *reason = "not a version block";
        return false;
    }
    VS_FIXEDFILEINFO fixed;
    // Copied out because the block may start at an address not aligned for DWORD fields.
    std::memcpy(&fixed, root.value, sizeof(fixed));
    if (fixed.dwSignature != VS_FFI_SIGNATURE) {
        if (reason)
            *reason = "fixed file information without its signature";
        return false;
    }
    return ValidateChildren(root, 0, reason);
}

bool QueryVersionBlock(const BYTE* block, LPCSTR path, const void** value, UINT* length)
{
    if (block == nullptr || path == nullptr || value == nullptr || length == nullptr)
        return false;
    Node node;
    if (!ReadNode(block, ReadU16(block), node, nullptr))
        return false;
    const char* part = path;
    while (*part) {
        if (*part == '\\') {
            ++part;
            continue;
        }
        size_t partLength = std::strcspn(part, "\\");
        // A separate node, because FindChild writes to found while still reading the parent.
        Node child;
        if (!FindChild(node, part, partLength, child))
            return false;
        node = child;
        part += partLength;
    }
    // Nodes that only hold children, such as StringFileInfo, have no value and count as not found.
    if (node.valueLength == 0)
        return false;
    *value = node.value;
    *length = UINT(node.valueLength);
    return true;
}
