#pragma once
// Event sink maps: the events a window takes from the controls it holds, one line each:
//
//     BEGIN_EVENTSINK_MAP(CMainFrame, CFrameWnd)
//         ON_EVENT(CMainFrame, IDC_CHAT_CONTROL, 2, OnChatKick, VTS_BSTR)
//     END_EVENTSINK_MAP()
//
// with DECLARE_EVENTSINK_MAP() in the class. A control made with CWnd::CreateControl reports its
// events to its parent window's object, which looks the control id and the event's dispatch id up
// in its map, then in its base classes' maps. The handler's own parameter types decide how the
// event's arguments are read (LPCSTR from a text, integers from a number); the parameter string
// of ON_EVENT names them as the control's description does. An event with fewer arguments than
// the handler takes is not delivered.

#include "host/afx/Wnd.h"
#include "host/ole/oleauto.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

using AFX_PEVENTTHUNK = BOOL (*)(CWnd* target, std::vector<CDispValue>& args);

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtlID;
    DISPID dispid;
    AFX_PEVENTTHUNK pfn;  // null ends the table
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

template <typename T>
T AfxEventArgument(const CDispValue& value)
{
    if constexpr (std::is_same_v<T, LPCSTR>)
        return value.strVal.c_str();
    else
        return T(value.lVal);
}

template <typename Class, typename... Args, std::size_t... I>
void AfxCallEventHandler(Class* self, void (Class::*handler)(Args...), std::vector<CDispValue>& args,
                         std::index_sequence<I...>)
{
    (self->*handler)(AfxEventArgument<std::decay_t<Args>>(args[I])...);
}

template <typename Class, typename... Args>
BOOL AfxCallEvent(Class* self, void (Class::*handler)(Args...), std::vector<CDispValue>& args)
{
    if (args.size() < sizeof...(Args))
        return FALSE;
    AfxCallEventHandler(self, handler, args, std::index_sequence_for<Args...>{});
    return TRUE;
}

#define DECLARE_EVENTSINK_MAP()                              \
protected:                                                   \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();    \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                              \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap()                                   \
    {                                                                                         \
        using ThisClass [[maybe_unused]] = theClass;                                          \
        using TheBaseClass = baseClass;                                                       \
        static const AFX_EVENTSINKMAP_ENTRY sinkEntries[] = {

#define END_EVENTSINK_MAP()                                                                        \
            {0, 0, nullptr}                                                                        \
        };                                                                                         \
        static const AFX_EVENTSINKMAP sinkMap = {&TheBaseClass::GetThisEventSinkMap, &sinkEntries[0]}; \
        return &sinkMap;                                                                           \
    }

// vtsParams names the event's arguments as the control describes them; the handler's parameter
// types are what is read.
#define ON_EVENT(theClass, id, dispid, memberFxn, vtsParams)                                     \
    {UINT(id), DISPID(dispid), [](CWnd* target_, std::vector<CDispValue>& args_) -> BOOL {       \
         return AfxCallEvent(static_cast<ThisClass*>(target_), &ThisClass::memberFxn, args_); \
     }},
