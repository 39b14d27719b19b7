// Holds the layer map of the project: a folder's code includes headers of its own layer and of the
// layers below it, never above. The map lives here and nowhere else.
//
//   host <- rules <- platform <- uikit <- odctrl, client
//   server: rules, host and the platform's frame format (frames, packing, the login body) and log
//   tests, tools, bench and fuzz: anything
//
// One upward edge is allowed: the rules engine writes to the process log, which is a part of the
// platform that depends on nothing else of it. Inside the client, the table's windows and the
// game's objects include neither the frame's headers nor the application's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::set<std::string>> kAllowedLayers = {
    {"host", {"host"}},
    {"rules", {"host", "rules"}},
    {"platform", {"host", "rules", "platform"}},
    {"uikit", {"host", "rules", "platform", "uikit"}},
    {"odctrl", {"host", "rules", "platform", "uikit", "odctrl"}},
    {"client", {"host", "rules", "platform", "uikit", "odctrl", "client"}},
    {"server", {"host", "rules", "server"}},
};

// Single headers or folders of a higher layer that a lower one may use, with the reason.
struct SAllowedEdge {
    const char* from;
    const char* prefix;
    const char* reason;
};
const SAllowedEdge kAllowedEdges[] = {
    {"rules", "platform/log/", "the engine writes to the process log, which needs nothing else of the platform"},
    {"server", "platform/log/", "the server logs through the same log file class"},
    {"client", "assets/version.h", "the program shows the version its resource module carries"},
    {"server", "platform/net/ServerMessage", "the server speaks the client's frame format"},
    {"server", "platform/net/FrameCompression", "frames may carry compressed bodies"},
    {"server", "platform/compress/", "the compression component behind packed frames"},
    {"server", "platform/net/LoginRequest", "the login request is a frame body the server reads"},
};

// Inside the client: the table's windows and the game's objects reach the frame and the
// application only through interfaces of their own, which the frame connects in one place.
const SAllowedEdge kForbiddenEdges[] = {
    {"client/windows/", "client/frame/", "the windows ask the frame through their own interfaces"},
    {"client/windows/", "client/app/MahJongApp.h", "the windows reach the application through their interfaces"},
    {"client/game/", "client/frame/", "the game's objects ask the frame through ITableFrame"},
    {"client/game/", "client/app/MahJongApp.h", "the game's objects do not reach the application"},
};

const std::set<std::string> kTopFolders = {"host", "rules", "platform", "uikit", "odctrl", "client",
                                           "server", "tests", "tools", "bench", "fuzz", "assets"};

std::string LayerOf(const std::string& path)
{
    std::string top = path.substr(0, path.find('/'));
    return kAllowedLayers.count(top) ? top : std::string();
}

} // namespace

// True when code in `from` (a path below the source folder) may include `target`.
bool IncludeAllowed(const std::string& from, const std::string& target)
{
    std::string fromLayer = LayerOf(from);
    if (fromLayer.empty())
        return true;  // tests, tools, bench, fuzz
    for (const SAllowedEdge& edge : kForbiddenEdges)
        if (from.rfind(edge.from, 0) == 0 && target.rfind(edge.prefix, 0) == 0)
            return false;
    std::string top = target.substr(0, target.find('/'));
    if (target.find('/') == std::string::npos || !kTopFolders.count(top))
        return true;  // beside the including file
    std::string targetLayer = LayerOf(target);
    if (!targetLayer.empty() && kAllowedLayers.at(fromLayer).count(targetLayer))
        return true;
    for (const SAllowedEdge& edge : kAllowedEdges)
        if (fromLayer == edge.from && target.rfind(edge.prefix, 0) == 0)
            return true;
    return false;
}

namespace {

std::vector<std::string> QuotedIncludes(const fs::path& file)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, include))
            found.push_back(match[1]);
    return found;
}

bool IsSource(const fs::path& path)
{
    std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c" || ext == ".inc";
}

} // namespace

TEST(LayerRule, MapTable)
{
    struct {
        const char* from;
        const char* target;
        bool allowed;
    } cases[] = {
        {"host/user/Window.cpp", "host/gdi/Bitmap.h", true},
        {"host/gdi/Bitmap.cpp", "rules/MahJongObj.h", false},
        {"rules/FanJudge.cpp", "platform/log/LogFile.h", true},
        {"rules/FanJudge.cpp", "platform/net/KQSocket.h", false},
        {"platform/net/KQSocket.cpp", "rules/MahJongObj.h", true},
        {"platform/net/KQSocket.cpp", "uikit/skin/SkinDialog.h", false},
        {"uikit/images/MemBitmap.cpp", "client/Theme.h", false},
        {"odctrl/core/Skin.cpp", "uikit/images/MemBitmap.h", true},
        {"odctrl/core/Skin.cpp", "client/Theme.h", false},
        {"client/MainFrame.cpp", "odctrl/core/Skin.h", true},
        {"client/windows/ScoreWnd.cpp", "client/frame/MainFrame.h", false},
        {"client/windows/ScoreWnd.cpp", "client/app/MahJongApp.h", false},
        {"client/windows/NoticeDlg.h", "client/app/Notices.h", true},
        {"client/game/ClientTile.cpp", "client/frame/MainFrame.h", false},
        {"client/frame/MainFrame.cpp", "client/app/MahJongApp.h", true},
        {"server/Table.cpp", "platform/net/ServerMessage.h", true},
        {"server/Table.cpp", "platform/net/KQSocket.h", false},
        {"server/Table.cpp", "uikit/images/MemBitmap.h", false},
        {"tests/support/Robot.cpp", "client/MainFrame.h", true},
        {"tools/rc/main.cpp", "platform/log/LogFile.h", true},
        {"platform/net/KQSocket.cpp", "KQSocketFrames.h", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludeAllowed(c.from, c.target), c.allowed) << c.from << " -> " << c.target;
}

TEST(LayerRule, EveryIncludeOfTheTreeFollowsTheMap)
{
    const char* source = std::getenv("TORVA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    fs::path root(source);
    std::vector<std::string> violations;
    size_t filesRead = 0;
    for (const auto& [layer, allowed] : kAllowedLayers) {
        (void)allowed;
        if (!fs::exists(root / layer))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            if (!entry.is_regular_file() || !IsSource(entry.path()))
                continue;
            ++filesRead;
            std::string from = fs::relative(entry.path(), root).generic_string();
            for (const std::string& target : QuotedIncludes(entry.path()))
                if (!IncludeAllowed(from, target))
                    violations.push_back(from + " includes \"" + target + "\"");
        }
    }
    EXPECT_GT(filesRead, 0u);
    for (const std::string& violation : violations)
        ADD_FAILURE() << violation;
}
