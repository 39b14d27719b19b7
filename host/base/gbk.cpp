#include "host/base/gbk.h"

BOOL IsDBCSLeadByte(BYTE testChar)
{
    return testChar >= 0x81 && testChar <= 0xFE;
}
