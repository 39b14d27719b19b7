#pragma once
// The frame's seven claim-option groups, kept apart so that the frame's files need not see the
// group's own header beside the rules engine's.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <memory>

class CMeldGroup;

class CClaimGroups {
public:
    static constexpr int kCount = 7;

    CClaimGroups();
    ~CClaimGroups();
    CClaimGroups(const CClaimGroups&) = delete;
    CClaimGroups& operator=(const CClaimGroups&) = delete;

    // Group i at (x, y) with its 13-word option record, shown.
    void Set(int i, int x, int y, const DWORD* option);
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
    std::unique_ptr<CMeldGroup[]> m_groups;
};
