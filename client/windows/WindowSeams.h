#pragma once
// A table window whose work needs connections the frame makes (where its requests go, what it
// reads of the game, its host) names the ones still missing, so that the frame's wiring is checked
// by one walk over its windows.

#include <string>
#include <vector>

class IWindowSeams {
public:
    virtual ~IWindowSeams() = default;
    // The connections not made yet; empty when the window is wholly connected.
    virtual std::vector<std::string> MissingConnections() const = 0;
};

// The names of the connections that are false in `made`, in order.
inline std::vector<std::string> MissingOf(std::initializer_list<std::pair<const char*, bool>> made)
{
    std::vector<std::string> missing;
    for (const auto& [name, connected] : made) {
        if (!connected)
            missing.emplace_back(name);
    }
    return missing;
}
