#pragma once
// The platform's sound-object component ("KQSound.dll" in the share folder's KQSound folder):
// loaded once, it makes through its export "CreateSoundObject" an object that sees the
// application's messages before its own pre-translation. No such component is built in, so by
// default no object is made and the application goes without one.

#include "host/base/handles.h"
#include "host/base/windef.h"
#include "host/user/winuser.h"

// What the sound object calls back in the game: code 1 shows a balloon text, code 2 sends a
// request.
class IKQSoundNotifier {
public:
    virtual LRESULT OnSoundNotify(int code, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~IKQSoundNotifier() = default;
};

// The object the component makes.
class IKQSoundObject {
public:
    static constexpr int kNotifyNotifier = 3;  // pointer: the IKQSoundNotifier
    static constexpr int kNotifySeat = 4;      // value: (voice field << 8) | own seat; pointer: the game socket
    static constexpr int kNotifyServerRecord = 5;  // value: the record's size; pointer: the server's record

    virtual ULONG AddRef() = 0;
    // Frees the object with its last reference.
    virtual ULONG Release() = 0;
    virtual LRESULT Notify(int code, LPARAM value, void* pointer) = 0;
    // Non-zero when the object took the message (its processing ends there).
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;

protected:
    ~IKQSoundObject() = default;
};

using PFN_CreateSoundObject = IKQSoundObject* (*)(LPCSTR name, DWORD flags, HWND window);

#define KQSOUND_MODULE_NAME "KQSound.dll"

class CKQSoundDll {
public:
    static constexpr DWORD kCreateFlags = 0x1000000;

    CKQSoundDll() = default;
    ~CKQSoundDll();
    CKQSoundDll(const CKQSoundDll&) = delete;
    CKQSoundDll& operator=(const CKQSoundDll&) = delete;

    // Loads "<share path>\KQSound\KQSound.dll" once and returns its object, or null when the
    // share path, the component or its export is missing.
    IKQSoundObject* CreateSoundObject(LPCSTR name, DWORD flags, HWND window);
    BOOL IsLoaded() const { return m_hModule != nullptr; }

private:
    HMODULE m_hModule = nullptr;
};

// Clears the holder, then releases the object (an exception from it is caught and logged).
// 1, or 0 when the holder was empty.
BOOL ReleaseSoundObject(IKQSoundObject** holder);
