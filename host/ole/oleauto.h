#pragma once
// Automation as hosted controls use it: class ids, dispatch ids, the variant types of the
// arguments and results, and the parameter-type strings of the framework's call-by-dispatch-id
// (one byte per argument, a VT_ value; VT_MFCBYREF marks a pointer to that type).

#include "host/base/handles.h"
#include "host/base/windef.h"
#include "host/base/winerror.h"

#include <string>

using DISPID = LONG;
using VARTYPE = WORD;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using REFCLSID = const CLSID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator<(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return a.Data4[i] < b.Data4[i];
    return false;
}
// "{6C1A0001-0000-4000-8000-00000000C4A7}".
std::string GuidToString(const GUID& guid);

constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT OLE_E_NOT_RUNNING = HRESULT(0x80040005u);

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

constexpr DISPID DISPID_ABOUTBOX = -552;
constexpr DISPID DISPID_BORDERSTYLE = -504;
constexpr DISPID DISPID_APPEARANCE = -520;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_MFCBYREF = 0x40;

// Parameter-type strings: concatenate them, e.g. VTS_I4 VTS_BSTR.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"

// One argument or result of a call. Text is GBK; a pointer argument stays the caller's.
struct CDispValue {
    VARTYPE vt = VT_EMPTY;
    LONG lVal = 0;       // VT_I4, VT_I2 (widened), VT_BOOL (0 or 1)
    std::string strVal;  // VT_BSTR
    LONG* plVal = nullptr;  // VT_I4 | VT_MFCBYREF
    void* pdispVal = nullptr;  // VT_DISPATCH
    short* piVal = nullptr;    // VT_I2 | VT_MFCBYREF

    static CDispValue Long(LONG value) { return {VT_I4, value, {}, nullptr, nullptr, nullptr}; }
    static CDispValue Short(short value) { return {VT_I2, value, {}, nullptr, nullptr, nullptr}; }
    static CDispValue Bool(BOOL value) { return {VT_BOOL, value ? 1 : 0, {}, nullptr, nullptr, nullptr}; }
    static CDispValue Text(const char* value) { return {VT_BSTR, 0, value ? value : "", nullptr, nullptr, nullptr}; }
    static CDispValue LongRef(LONG* value) { return {VARTYPE(VT_I4 | VT_MFCBYREF), 0, {}, value, nullptr, nullptr}; }
    static CDispValue ShortRef(short* value) { return {VARTYPE(VT_I2 | VT_MFCBYREF), 0, {}, nullptr, nullptr, value}; }
};
