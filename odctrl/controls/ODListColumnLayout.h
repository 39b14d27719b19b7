#pragma once
// The saved column layout of a list control: "(columns,shown) w0 w1 ... c0 c1 ...", the width of
// every column, then the column shown at each header position. Read back only when the record
// is whole: the column count matches, every width lies in [0, ODLC_MAX_COLUMN_WIDTH] and the
// shown columns are distinct columns of the list.

#include <string>
#include <vector>

constexpr int ODLC_MAX_COLUMN_WIDTH = 32767;

std::string ODLCFormatColumnLayout(const std::vector<int>& widths, const std::vector<int>& shown);
// FALSE, with a log line naming the fault, for a damaged record or one made for another count.
bool ODLCParseColumnLayout(const char* text, int columnCount, std::vector<int>* widths, std::vector<int>* shown);
