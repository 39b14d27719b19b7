#pragma once
// The frame's seven claim-option groups, kept apart so that the frame's files need not see the
// group's own header beside the rules engine's. The slots stay empty until the game window
// set-up makes the groups on the game object; every operation passes over an empty slot.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <memory>

class CMahJongObj;
class CMeldGroup;

class CClaimGroups {
public:
    static constexpr int kCount = 7;

    CClaimGroups();
    ~CClaimGroups();
    CClaimGroups(const CClaimGroups&) = delete;
    CClaimGroups& operator=(const CClaimGroups&) = delete;

    // Each empty slot gets a new group whose tiles belong to owner; returns how many were made.
    int MakeMissing(CMahJongObj* owner);
    // Deletes every group; the slots are empty again.
    void Free();
    // Whether slot i holds a group, and the game object its tiles belong to (null for none).
    bool IsMade(int i) const;
    CMahJongObj* Owner(int i) const;
    // Group i at (x, y) with its 13-word option record, shown.
    void Set(int i, int x, int y, const DWORD* option);
    // The shown groups among the first count move to the points (the theme's new layout).
    void Move(int count, const POINT* places);
    void HideAll();
    // The last shown group whose panel holds the point, or -1.
    int HitTest(POINT pt);
    void Paint(HDC dc, int count);
    // The group's codes (3, or 4 for a kong); 0 for an index outside the groups.
    int GetCodes(int i, DWORD* out) const;
    DWORD Kind(int i) const;
    bool IsVisible(int i) const;
    POINT Place(int i) const;

private:
    CMeldGroup* At(int i) const;

    std::unique_ptr<CMeldGroup> m_groups[kCount];
};
