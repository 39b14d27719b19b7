#pragma once
// What the theme tests share: the messages the store shows, caught instead of message boxes, and a
// skin folder with an ini file and a resource module.

#include "odctrl/core/ODTheme.h"
#include "tests/odctrl/core/SkinFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Catches what the theme store would show the user for as long as it lives.
class CShownMessages {
public:
    CShownMessages();
    ~CShownMessages();
    CShownMessages(const CShownMessages&) = delete;
    CShownMessages& operator=(const CShownMessages&) = delete;

    const std::vector<std::string>& Texts() const;
    void Clear();

private:
    CODTheme::Reporter m_previous;
};

// The texts the store shows (GBK at run time, as the store's own).
extern const char kNoIniMessage[];
extern const char kNoModuleMessage[];
extern const char kNoPackageIniMessage[];

// A folder with skin.ini and its resource module ODCtrlRes.dll holding:
//   KQImage 101  a 40 x 10 BMP, top-left pixel 0x0000FF, the rest 0x00FF00
//   bitmap 102   a 8 x 6 BMP (only as RT_BITMAP)
//   cursor 7     hot spot (3, 5)
//   dialog 300   a small dialog template
struct CSkinFolder {
    CTempDir dir;
    std::string ini;
    std::string module;

    // ini text as given; the module always.
    explicit CSkinFolder(const std::string& iniText);
};
