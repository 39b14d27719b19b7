/*
 * Holds the registry tree in memory, loads it on first use and writes it out whole after a change.
 * Public calls take the one lock, and those that need the tree go through EnsureLoaded first. The
 * load decides whether the store is writable; Modify obeys that flag until SetPath or Reload
 * forces another load. Reader and writer callbacks run with the lock held, and it is not
 * recursive, so they must not call back into the store.
 */
#include "host/kernel/regstore.h"

#include "host/base/lasterror.h"
#include "host/kernel/paths.h"
#include "host/kernel/regtext.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kFileName[] = "registry.txt";

bool FileExists(const std::string& path)
{
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Creates every missing folder of path's folder part.
void MakeParentFolders(const std::string& path)
{
    // The search starts at 1 to skip a leading slash: "/a/b/f" makes "/a", then "/a/b". Results
    // are ignored because most folders usually exist already; a real failure shows when the file
    // is written.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

CRegNode EmptyTop()
{
    CRegNode top;
    for (const char* root : kRegistryRootNames)
        top.ObtainChild(root);
    return top;
}

} // namespace

std::string DefaultRegistryStorePath()
{
    // A variable that is set but empty counts as unset here and falls through to the next choice.
    if (const char* home = std::getenv("TORVA_HOME"); home && *home)
        return std::string(home) + "/" + kFileName;
    // A relative XDG_CONFIG_HOME is ignored, as it would depend on the current folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/torva/" + kFileName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/torva/" + kFileName;
    return {};
}

CRegistryStore& CRegistryStore::Instance()
{
    static CRegistryStore store;
    return store;
}

void CRegistryStore::SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_overridePath = path;
    m_loaded = false;
}

std::string CRegistryStore::GetPath()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_overridePath.empty() ? DefaultRegistryStorePath() : m_overridePath;
}

void CRegistryStore::Reload()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_loaded = false;
}

std::string CRegistryStore::TakeLoadNotice()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Loading first makes the notice describe the current file even when nothing has used the
    // store yet.
    EnsureLoaded();
    std::string notice;
    notice.swap(m_notice);
    return notice;
}

LONG CRegistryStore::Read(const std::function<LONG(const CRegNode& top)>& reader)
{
    std::lock_guard<std::mutex> guard(m_lock);
    EnsureLoaded();
    return reader(m_top);
}

LONG CRegistryStore::Modify(const std::function<LONG(CRegNode& top, bool& changed)>& writer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    EnsureLoaded();
    // The writer gets a copy so that a failure halfway through its edits, or a failed save, leaves
    // m_top untouched.
    CRegNode copy = m_top;
    bool changed = false;
    LONG result = writer(copy, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    // Tested after the writer has run, so its own errors and calls that change nothing give the
    // same result on a read-only store.
    if (m_readOnly)
        return ERROR_ACCESS_DENIED;
    if (!Save(copy))
        return ERROR_REGISTRY_IO_FAILED;
    m_top = std::move(copy);
    return ERROR_SUCCESS;
}

void CRegistryStore::EnsureLoaded()
{
    if (m_loaded)
        return;
    // Set before the attempt, so a failed load is not repeated at each call.
    m_loaded = true;
    m_readOnly = false;
    m_notice.clear();
    m_top = EmptyTop();
    // Fixed for the life of this load, so Save writes to the file that was read even if the
    // environment changes.
    m_path = m_overridePath.empty() ? DefaultRegistryStorePath() : m_overridePath;
    if (m_path.empty()) {
        m_readOnly = true;
        m_notice = "no home folder: settings cannot be stored";
        return;
    }
    // A missing file is no error: the store starts with empty roots and stays writable.
    if (FileExists(m_path))
        LoadFile(m_path);
}

void CRegistryStore::LoadFile(const std::string& path)
{
    std::string text;
    if (!ReadWholeFile(path.c_str(), text)) {
        m_readOnly = true;
        m_notice = "settings store " + path + " cannot be read (errno " + std::to_string(errno) +
                   "); it is left as it is and changes are not saved";
        return;
    }
    CRegTextReport report;
    m_top = ParseRegistryText(text, report);
    if (report.m_nDamagedLines > 0)
        KeepDamagedCopy(path, text, report.m_nDamagedLines, report.m_nFirstDamagedLine);
}

void CRegistryStore::KeepDamagedCopy(const std::string& path, const std::string& text, int damaged, int firstLine)
{
    std::string aside = path + ".damaged";
    // Ends at the first free name or after ".damaged.999"; the test below tells the two apart.
    for (int n = 1; FileExists(aside) && n < 1000; ++n)
        aside = path + ".damaged." + std::to_string(n);
    std::string what = "settings store " + path + " is damaged (" + std::to_string(damaged) +
                       " unreadable lines, the first at line " + std::to_string(firstLine) + ")";
    // The copy must be on disk before Save replaces the damaged original, or the unreadable lines
    // would be gone.
    if (FileExists(aside) || !WriteFileAtomically(aside.c_str(), text)) {
        m_readOnly = true;
        m_notice = what + "; no copy could be kept, so changes are not saved";
        return;
    }
    m_notice = what + "; the readable values were kept and the damaged file saved as " + aside;
    // A failed repair leaves the store writable, so the next change tries the save again.
    if (!Save(m_top))
        m_notice += "; the repaired store could not be written";
}

bool CRegistryStore::Save(const CRegNode& top)
{
    MakeParentFolders(m_path);
    return WriteFileAtomically(m_path.c_str(), FormatRegistryText(top));
}
