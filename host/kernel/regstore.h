#pragma once
// The registry's persistent store: one text file (see regtext.h) holding every key of the process,
// read at first use and rewritten atomically after every change. The file is
// $TORVA_HOME/registry.txt when TORVA_HOME is set, else torva/registry.txt in the user's
// configuration folder (XDG_CONFIG_HOME, or ~/.config).
//
// A damaged file is read as far as it parses; the damaged file is kept beside it as
// "registry.txt.damaged" (".damaged.1" and on when that exists) and the readable part is written
// back. When the damaged copy cannot be kept, or the file cannot be read at all, the store refuses
// every change for the rest of the run rather than overwrite what it could not read.

#include "host/kernel/regnode.h"

#include <functional>
#include <mutex>
#include <string>

constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;

class CRegistryStore {
public:
    static CRegistryStore& Instance();

    // A different file ("" = the default location); the next use reads it.
    void SetPath(const std::string& path);
    std::string GetPath();
    // Forgets what is in memory; the next use reads the file again.
    void Reload();

    // Runs reader over the whole tree (one child per root name) under the store's lock.
    LONG Read(const std::function<LONG(const CRegNode& top)>& reader);
    // Runs writer over a copy of the tree; when it succeeds and says it changed something, the
    // copy is saved and becomes the store. A failed save leaves store and file as they were and
    // returns ERROR_REGISTRY_IO_FAILED.
    LONG Modify(const std::function<LONG(CRegNode& top, bool& changed)>& writer);

    // What the last load found wrong (a damaged or unreadable file), once; empty when nothing.
    std::string TakeLoadNotice();

private:
    CRegistryStore() = default;
    void EnsureLoaded();
    void LoadFile(const std::string& path);
    void KeepDamagedCopy(const std::string& path, const std::string& text, int damaged, int firstLine);
    bool Save(const CRegNode& top);

    std::mutex m_lock;  // guards every member below
    std::string m_overridePath;
    std::string m_path;
    bool m_loaded = false;
    bool m_readOnly = false;
    CRegNode m_top;
    std::string m_notice;
};

// The default location as described above; empty when no home folder is known.
std::string DefaultRegistryStorePath();
