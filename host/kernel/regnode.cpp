/*
 * Keeps one registry key as a node with its values and child keys, and finds either by scanning in
 * stored order for a name that matches without regard to letter case. Adding goes through a search
 * first, so a name that differs only in case reuses the existing entry.
 */
#include "host/kernel/regnode.h"

#include "host/base/gbk.h"

#include <algorithm>

namespace {

// The lengths are compared as well because _stricmp stops at the first zero byte: "a" would
// otherwise match "a" followed by a zero and more text.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && _stricmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

CRegNode* CRegNode::FindChild(const std::string& name)
{
    for (CRegNode& child : m_children) {
        if (SameName(child.m_name, name))
            return &child;
    }
    return nullptr;
}

const CRegNode* CRegNode::FindChild(const std::string& name) const
{
    return const_cast<CRegNode*>(this)->FindChild(name);
}

CRegNode& CRegNode::ObtainChild(const std::string& name, bool* created)
{
    CRegNode* child = FindChild(name);
    if (created)
        *created = child == nullptr;
    if (child)
        return *child;
    m_children.emplace_back(name);
    return m_children.back();
}

bool CRegNode::RemoveChild(const std::string& name)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const CRegNode& child) { return SameName(child.m_name, name); });
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    return true;
}

const CRegValue* CRegNode::FindValue(const std::string& name) const
{
    for (const CRegValue& value : m_values) {
        if (SameName(value.m_name, name))
            return &value;
    }
    return nullptr;
}

// Replacing a value keeps the spelling of the name it was first stored under.
void CRegNode::SetValue(const std::string& name, DWORD type, std::string data)
{
    for (CRegValue& value : m_values) {
        if (SameName(value.m_name, name)) {
            value.m_type = type;
            value.m_data = std::move(data);
            return;
        }
    }
    m_values.push_back({name, type, std::move(data)});
}

bool CRegNode::RemoveValue(const std::string& name)
{
    auto it = std::find_if(m_values.begin(), m_values.end(),
                           [&](const CRegValue& value) { return SameName(value.m_name, name); });
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

// The path starts at this node's children, not at the node itself, so an empty path returns this
// node.
CRegNode* CRegNode::Walk(const std::vector<std::string>& path)
{
    CRegNode* node = this;
    for (const std::string& name : path) {
        node = node->FindChild(name);
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

const CRegNode* CRegNode::Walk(const std::vector<std::string>& path) const
{
    return const_cast<CRegNode*>(this)->Walk(path);
}
