#pragma once
// The process-wide code-page state: the local code page (936 unless string 29936 of the
// resource module names another) and the converter component with its three entry points.
// UI thread only (set once during start-up).

#include "host/base/handles.h"
#include "platform/CodePageComponent.h"

constexpr UINT IDS_LOCAL_CODE_PAGE = 29936;
constexpr WORD CODECVT_DEFAULT_CHAR = 0x5F5F;

// 1 when all three entry points are found. An empty string 29936 means no converter (0, and the
// local code page stays 936); a text that is not a code page number is logged and ignored.
BOOL LoadCodePageConverter();
// Forgets the converter and returns the local code page to 936.
void ResetCodePageConverter();

UINT GetLocalCodePage();
BOOL IsCodePageConverterLoaded();
PFN_TranCodePage GetTranCodePage();
PFN_TranDatCodePage GetTranDatCodePage();
PFN_TranStrCodePage GetTranStrCodePage();
