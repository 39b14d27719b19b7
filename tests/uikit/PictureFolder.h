#pragma once
// Where the toolkit's picture tests put what they drew for a person to look at: TORVA_PNG_DIR when
// set (the pictures are kept there), else the "pictures" folder of the test's home (TORVA_HOME, or
// /tmp). The folder is made, with every folder above it, when it is not there yet.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The folder TORVA_PNG_DIR names, made when missing; empty when the variable is not set.
inline std::string KeptPictureFolder()
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    if (keep == nullptr || *keep == '\0')
        return {};
    std::error_code ignored;  // a folder that cannot be made fails the save that follows
    std::filesystem::create_directories(keep, ignored);
    return keep;
}

// The kept folder, else the test home's "pictures" folder; made when missing.
inline std::string PictureFolder()
{
    std::string folder = KeptPictureFolder();
    if (!folder.empty())
        return folder;
    const char* home = std::getenv("TORVA_HOME");
    folder = (home != nullptr && *home != '\0' ? std::string(home) : std::string("/tmp")) + "/pictures";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// The file <name>.png in PictureFolder().
inline std::string PicturePath(const std::string& name)
{
    return PictureFolder() + "/" + name + ".png";
}
