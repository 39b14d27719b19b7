#pragma once
// Code-page conversion between the program's byte text and UTF-16, over iconv.
// Supported code pages: 936 (GBK, also CP_ACP and CP_OEMCP), 950 (Big5) and 65001 (UTF-8).

#include "host/base/windef.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_BIG5 = 950;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x01;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// srcLength -1 converts up to and including the terminating zero. destLength 0 asks for the
// size needed. Returns the units written (or needed), 0 on failure with the last error set:
// ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, or ERROR_NO_UNICODE_TRANSLATION when
// MB_ERR_INVALID_CHARS is given and the input has an invalid sequence. Without that flag an
// invalid sequence becomes U+FFFD (UTF-8 input) or '?' (double-byte code pages).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dest,
                        int destLength);

// Characters the target code page cannot hold become defaultChar ('?' when null; its first
// character, so a double-byte default takes both bytes) and set *usedDefaultChar when given.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dest,
                        int destLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Whole-string helpers (no terminating zero involved); unmappable characters become '?'.
std::u16string MultiByteToUtf16(UINT codePage, std::string_view text);
std::string Utf16ToMultiByte(UINT codePage, std::u16string_view text);
std::string ConvertCodePage(UINT fromCodePage, UINT toCodePage, std::string_view text);
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
// Code points of GBK text (for glyph lookup).
std::u32string GbkToUtf32(std::string_view gbk);

// False when the input is not valid text of its code page or a character has no form in the
// target code page; nothing is replaced.
bool ConvertCodePageStrict(UINT fromCodePage, UINT toCodePage, std::string_view text, std::string& out);

// Text from another code page (names of players from other regions): a character the target cannot
// hold becomes defaultChar, one byte when below 0x100, else two bytes high then low, so the
// platform's 0x5F5F gives "__"; invalid source bytes become '?'. *usedDefault tells whether a
// default was written.
std::string ConvertCodePageWithDefault(UINT fromCodePage, UINT toCodePage, std::string_view text, WORD defaultChar,
                                       bool* usedDefault = nullptr);

// The same for a zero-terminated text into a buffer of capacity bytes (source and destination may
// not overlap). A result that does not fit is cut on a character boundary. Returns the bytes
// written without the zero, or -1 for an unsupported code page or a bad argument.
int ConvertCodePageText(UINT fromCodePage, UINT toCodePage, LPCSTR source, LPSTR dest, int capacity,
                        WORD defaultChar);
