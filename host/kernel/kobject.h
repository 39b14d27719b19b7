#pragma once
// Kernel objects behind HANDLE values (file mappings now; events, threads and the like may join).
// A handle is valid from registration until CloseHandle; every kind of object closes the same way.

#include "host/base/windef.h"

#include <memory>

class CKernelObject {
public:
    virtual ~CKernelObject() = default;
};

// Takes ownership and returns the handle that names the object (never null).
HANDLE RegisterKernelObject(std::shared_ptr<CKernelObject> object);

// The object a handle names, when it is of kind T; null for an unknown or closed handle.
std::shared_ptr<CKernelObject> FindKernelObject(HANDLE handle);
template <typename T>
std::shared_ptr<T> FindKernelObjectOf(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(FindKernelObject(handle));
}

// Forgets the handle; the object goes when the last user lets go of it. FALSE with
// ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);
