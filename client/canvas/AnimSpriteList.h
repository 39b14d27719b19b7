#pragma once
// A locked table of up to 256 timed sprites: steps them by elapsed time and tells their sinks.

#include "client/canvas/AnimSprite.h"
#include "host/kernel/sync.h"

class CAnimSpriteList {
public:
    static constexpr int MaxSprites = 256;

    CAnimSpriteList();
    virtual ~CAnimSpriteList();
    CAnimSpriteList(const CAnimSpriteList&) = delete;
    CAnimSpriteList& operator=(const CAnimSpriteList&) = delete;

    // The new sprite's id, or 0 when every slot is in use. Fields 0-9 of the record are taken.
    DWORD Add(const AnimSprite& record);
    // Each returns how many sprites it reached (ANIM_ALL reaches every sprite).
    int Start(DWORD id);
    int Resume(DWORD id);
    int Pause(DWORD id);
    int Stop(DWORD id);
    int Remove(DWORD id);
    // Removes every sprite whose nAnimId is not among the given kinds.
    int RemoveExcept(const DWORD* animIds, int count);

    // The record stays valid only while the list is locked and unchanged.
    AnimSprite* Find(DWORD id);
    AnimSprite* GetAt(int index);
    int GetCount();
    // Advances the running sprites by dt milliseconds; returns how many moved to a later frame.
    int Update(DWORD dt);

    // The sprite-list lock: recursive, so sinks may add or start sprites from inside their events.
    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }
    // The lock when no other thread holds it; false at once otherwise.
    bool TryLock() { return TryEnterCriticalSection(&m_lock) != FALSE; }

protected:
    int IndexOf(DWORD id) const;
    DWORD NextId() const;
    void SortByDepth();
    void RemoveAt(int index);
    void UpdateOne(DWORD id, DWORD dt, int* advanced);
    void FinishOne(int index);
    template <typename Change> int Apply(DWORD id, Change change);
    static void Send(DWORD event, AnimSprite* sprite);

    CRITICAL_SECTION m_lock;  // the sprite-list lock: guards everything below
    AnimSprite m_sprites[MaxSprites];
    int m_nCount = 0;
    DWORD m_nNextId = 1;
    DWORD m_nFirstId = 2;
};

// Holds a list's lock for a scope (nothing for no list), also when the scope is left by an
// exception.
class CSpriteListLock {
public:
    explicit CSpriteListLock(CAnimSpriteList* list) : m_pList(list)
    {
        if (m_pList != nullptr)
            m_pList->Lock();
    }
    ~CSpriteListLock()
    {
        if (m_pList != nullptr)
            m_pList->Unlock();
    }
    CSpriteListLock(const CSpriteListLock&) = delete;
    CSpriteListLock& operator=(const CSpriteListLock&) = delete;

private:
    CAnimSpriteList* m_pList;
};
