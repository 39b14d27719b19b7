#pragma once
// What every seat's table model must agree on at the end of a hand: the wall's positions and
// every tile laid open (melds, rivers, flowers), with the hand sizes. Hidden hand codes differ
// between seats, so only their counts are compared.

#include "rules/MahJongObj.h"

#include <string>
#include <vector>

struct TableSnapshot {
    int wallHead = -1;
    int wallTail = -1;
    int wallLimit = -1;
    bool wallEnd = false;
    int banker = -1;
    std::vector<std::vector<DWORD>> melds;   // per chair: kind, then codes, per meld
    std::vector<std::vector<DWORD>> rivers;  // per chair
    std::vector<int> handCounts;

    bool operator==(const TableSnapshot& other) const = default;
    std::string Describe() const;
};

TableSnapshot TakeSnapshot(const CMahJongObj& model);
