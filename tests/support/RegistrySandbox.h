#pragma once
// Points the registry store at a file in a fresh temporary folder for the life of the object, so a
// test never reads or writes the user's own settings.

#include "host/kernel/registry.h"
#include "host/kernel/regstore.h"
#include "tests/support/TempDir.h"

#include <string>

class CRegistrySandbox {
public:
    CRegistrySandbox() : m_previous(CRegistryStore::Instance().GetPath())
    {
        SetRegistryStorePath(StorePath().c_str());
    }
    ~CRegistrySandbox() { SetRegistryStorePath(m_previous.c_str()); }
    CRegistrySandbox(const CRegistrySandbox&) = delete;
    CRegistrySandbox& operator=(const CRegistrySandbox&) = delete;

    std::string StorePath() const { return m_dir.File("registry.txt"); }
    const CTempDir& Dir() const { return m_dir; }

private:
    CTempDir m_dir;
    std::string m_previous;
};
