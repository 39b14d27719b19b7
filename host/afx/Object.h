#pragma once
// Run-time class information: every framework class names itself and its base, answers IsKindOf,
// and a class declared creatable can be made from its name.

#include "host/base/windef.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();  // null when the class cannot be made by name
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass;  // the list FromName searches

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that exact name, or null.
    static const CRuntimeClass* FromName(LPCSTR className);
    // A new object of the named class; null when unknown or not creatable.
    static CObject* CreateObject(LPCSTR className);
};

// Adds a class to the list FromName searches (one static instance per class).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)               \
public:                                           \
    static CRuntimeClass class##class_name;       \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                      \
    CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), 0xFFFF, pfnNew, \
                                                   RUNTIME_CLASS(base_class_name), nullptr};              \
    static const AFX_CLASSINIT afxInit##class_name(&class_name::class##class_name);                      \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)              \
    CObject* class_name::CreateObject() { return new class_name; } \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)
