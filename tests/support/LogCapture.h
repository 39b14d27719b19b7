#pragma once
// Collects the message text of every entry the process log writes while it lives.

#include "platform/log/LogFile.h"

#include <mutex>
#include <string>
#include <vector>

class CLogCapture final : public ILogObserver {
public:
    CLogCapture() { TheLog().SetObserver(this); }
    ~CLogCapture() override { TheLog().SetObserver(nullptr); }

    void OnLogEntry(const std::string& message) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(message);
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    // True when some entry contains the text.
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string& entry : m_entries) {
            if (entry.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    std::mutex m_lock;  // guards m_entries
    std::vector<std::string> m_entries;
};
