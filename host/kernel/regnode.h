#pragma once
// One key of the registry store with its values and subkeys. Key and value names match without
// regard to ASCII letter case and keep the spelling they were created with.

#include "host/base/windef.h"

#include <string>
#include <vector>

struct CRegValue {
    std::string m_name;  // empty: the key's default value
    DWORD m_type = 0;
    std::string m_data;  // strings without their terminating zero
};

class CRegNode {
public:
    CRegNode() = default;
    explicit CRegNode(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    const std::vector<CRegValue>& Values() const { return m_values; }
    const std::vector<CRegNode>& Children() const { return m_children; }

    CRegNode* FindChild(const std::string& name);
    const CRegNode* FindChild(const std::string& name) const;
    // The child of that name, created when missing (created set accordingly).
    CRegNode& ObtainChild(const std::string& name, bool* created = nullptr);
    bool RemoveChild(const std::string& name);

    const CRegValue* FindValue(const std::string& name) const;
    void SetValue(const std::string& name, DWORD type, std::string data);
    bool RemoveValue(const std::string& name);

    // The node at the end of a path below this one, or null.
    CRegNode* Walk(const std::vector<std::string>& path);
    const CRegNode* Walk(const std::vector<std::string>& path) const;

private:
    std::string m_name;
    std::vector<CRegValue> m_values;
    std::vector<CRegNode> m_children;
};
