#pragma once
// The named window classes of the table's child windows ("CtrlTimer", "AvartNull", ...), each
// registered once with the default window procedure and the arrow cursor.

#include "host/base/windef.h"

BOOL RegisterTableWindowClass(LPCSTR name, UINT style);
