#pragma once
// One user action a window offers: the owner keeps a set of items, asks each for its kind and runs
// the one the user picks. Running an item first posts WM_USER + 101 (wParam 2) to the owner so it
// knows an item is being run, then does the item's own work. The base and the plain kinds below
// do nothing in their own operations; the game client derives the kinds that carry real work.
// UI thread only.

#include "host/afx/afxwin.h"

class CActionItem {
public:
    // Posted to the owner: wParam 2 before an item runs, 1 before the tile picker opens.
    static constexpr UINT kNotifyMessage = WM_USER + 101;
    static constexpr WPARAM kNotifyRun = 2;
    static constexpr WPARAM kNotifyStart = 1;

    explicit CActionItem(CWnd* owner) : m_pOwner(owner) {}
    CActionItem(const CActionItem&) = delete;
    CActionItem& operator=(const CActionItem&) = delete;

    virtual void OnEvent(DWORD, DWORD) {}
    virtual void OnUpdate(DWORD, DWORD) {}
    virtual ~CActionItem() = default;
    virtual int Start(int x, int y);
    virtual void Stop() {}
    virtual DWORD Run(DWORD argument);
    virtual BOOL IsAvailable();

    DWORD GetKind() const { return m_nKind; }
    DWORD GetId() const { return m_nId; }
    CWnd* GetOwner() const { return m_pOwner; }
    // Tells the owner (posted, so it arrives after the run) and runs the item.
    DWORD NotifyAndRun(DWORD argument);
    BOOL CheckAvailable() { return IsAvailable(); }

protected:
    CActionItem(CWnd* owner, DWORD id, DWORD kind) : m_pOwner(owner), m_nId(id), m_nKind(kind) {}
    // False (and a log line) when the owner has no window to post to.
    bool PostToOwner(WPARAM wParam, const char* caller) const;

private:
    CWnd* m_pOwner;  // not owned
    DWORD m_nId = 0;
    DWORD m_nKind = 6;
};

// The kinds with a fixed id and kind and nothing of their own.
class CActionKindItem : public CActionItem {
public:
    virtual void OnParams(DWORD, DWORD) {}

protected:
    CActionKindItem(CWnd* owner, DWORD id, DWORD kind) : CActionItem(owner, id, kind) {}
};

template <DWORD Id, DWORD Kind>
class CFixedActionItem : public CActionKindItem {
public:
    explicit CFixedActionItem(CWnd* owner) : CActionKindItem(owner, Id, Kind) {}
};

using CActionItemKind12 = CFixedActionItem<3, 12>;
using CActionItemKind9 = CFixedActionItem<8, 9>;
using CActionItemKind10 = CFixedActionItem<4, 10>;
using CActionItemKind14 = CFixedActionItem<7, 14>;
