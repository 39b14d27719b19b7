#pragma once
// The registry store's file: readable text, one "[ROOT\key\subkey]" line per key followed by its
// values, one per line:
//   @="default value"          "Name"="text"          "Name"=expand:"%HOME%\\x"
//   "Name"=dword:00000078      "Name"=hex:01,ff       "Name"=hex(7):61,00,00
// Text is UTF-8 in the file and GBK in the program. In quoted names and strings \\ and \" stand for
// themselves and \xNN for a raw byte; in key names %NN is a raw byte. Raw bytes keep text that has
// no UTF-8 form exact.

#include "host/kernel/regnode.h"

#include <string>
#include <string_view>

// Names of the top-level keys the store holds.
extern const char* const kRegistryRootNames[3];

struct CRegTextReport {
    int m_nDamagedLines = 0;
    int m_nFirstDamagedLine = 0;  // 1-based; 0 when nothing was damaged
};

// top holds one child per root name.
std::string FormatRegistryText(const CRegNode& top);

// Every line that parses is kept; a line that does not is counted and skipped, and the values that
// follow a damaged key line are skipped with it (their key is unknown).
CRegNode ParseRegistryText(std::string_view text, CRegTextReport& report);
