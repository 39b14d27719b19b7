#pragma once
// Numbered strings for tests: the given texts become the program's own string table for the life
// of the object, so code that loads strings by number finds them. Texts are GBK bytes as written.

#include "host/base/windef.h"

#include <map>
#include <string>

class CTestStrings {
public:
    explicit CTestStrings(const std::map<UINT, std::string>& texts);
    ~CTestStrings();
    CTestStrings(const CTestStrings&) = delete;
    CTestStrings& operator=(const CTestStrings&) = delete;
};
