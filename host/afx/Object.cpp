/*
 * Implements run-time class information on two links: m_pBaseClass leads up the inheritance chain
 * for IsKindOf, and m_pNextClass joins the registered classes for lookup by name. Static
 * AFX_CLASSINIT objects build the second list before main, and later calls only read it.
 */
#include "host/afx/Object.h"

#include <cstring>

namespace {

// Filled by static initialisation only, before any thread starts.
CRuntimeClass* g_firstClass = nullptr;

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static const AFX_CLASSINIT afxInitCObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass)
{
    // Pushes at the head. g_firstClass starts as a constant null, so registration works in
    // whatever order the source files are initialised.
    newClass->m_pNextClass = g_firstClass;
    g_firstClass = newClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Starts at the class itself, so a class counts as derived from itself. A null base matches
    // nothing and gives FALSE.
    for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass) {
        if (cls == base)
            return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    for (const CRuntimeClass* cls = g_firstClass; cls; cls = cls->m_pNextClass) {
        if (std::strcmp(cls->m_lpszClassName, className) == 0)
            return cls;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    const CRuntimeClass* cls = FromName(className);
    return cls ? cls->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    // The virtual GetRuntimeClass supplies the object's actual class, even through a CObject
    // pointer.
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
