#pragma once
// a x b / c in 64 bits, rounded half away from zero; -1 for a zero divisor (as the system's
// MulDiv answers).

#include <cstdint>

inline int HtmlMulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    int64_t product = int64_t(a) * int64_t(b);
    bool negative = (product < 0) != (c < 0);
    int64_t num = product < 0 ? -product : product;
    int64_t den = c < 0 ? -int64_t(c) : int64_t(c);
    int64_t q = (num + den / 2) / den;
    return int(negative ? -q : q);
}
