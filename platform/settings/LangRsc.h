#pragma once
// The language-string ini "LangRsc.ini" in the platform's share folder: numbered strings named by
// server messages ([String]) and web pages ([URL]).

#include "host/base/CString.h"
#include "host/base/windef.h"

// Key of section "URL" (at most 255 characters), with the share folder taken from the application
// profile's "Path" read under the profile name "Share". Empty when missing.
CString GetLangRscURL(LPCSTR key);
// Key "%d" of section "String" (at most 1023 characters), with the share folder taken from the
// Share key's "Path". Empty when missing.
CString GetLangRscString(int number);
// "<share folder>\LangRsc.ini"; empty for an empty share folder.
CString LangRscPath(const CString& shareFolder);
