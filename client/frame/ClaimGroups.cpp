/*
 * Owns the claim-option groups and passes the frame's calls on to them by index. At checks the
 * range and the slot for the indexed calls, so a bad index or an empty slot gives a neutral result
 * such as 0, false or null. MakeMissing has to run before the other calls have any effect, and
 * Free returns to that state.
 */
#include "client/frame/ClaimGroups.h"

#include "client/game/ClientTile.h"
#include "client/windows/MeldGroup.h"

#include <new>

CClaimGroups::CClaimGroups() = default;

// Defined here because deleting a group needs its complete type, which the header only
// forward-declares.
CClaimGroups::~CClaimGroups() = default;

CMeldGroup* CClaimGroups::At(int i) const
{
    return i >= 0 && i < kCount ? m_groups[i].get() : nullptr;
}

int CClaimGroups::MakeMissing(CMahJongObj* owner)
{
    int made = 0;
    for (std::unique_ptr<CMeldGroup>& group : m_groups) {
        if (group != nullptr)
            continue;
        // A failed allocation leaves the slot null and uncounted, so a later call tries it again.
        group.reset(new (std::nothrow) CMeldGroup(owner));
        made += group != nullptr;
    }
    return made;
}

void CClaimGroups::Free()
{
    for (std::unique_ptr<CMeldGroup>& group : m_groups)
        group.reset();
}

bool CClaimGroups::IsMade(int i) const
{
    return At(i) != nullptr;
}

CMahJongObj* CClaimGroups::Owner(int i) const
{
    const CMeldGroup* group = At(i);
    // The first tile answers for the whole group, since MakeMissing builds each group for a single
    // owner.
    const CMahjongClientTile* tile = group != nullptr ? group->GetTile(0) : nullptr;
    return tile != nullptr ? tile->GetOwner() : nullptr;
}

void CClaimGroups::Set(int i, int x, int y, const DWORD* option)
{
    if (CMeldGroup* group = At(i); group != nullptr && option != nullptr)
        group->SetGroup(x, y, option);
}

void CClaimGroups::Move(int count, const POINT* places)
{
    for (int i = 0; places != nullptr && i < count && i < kCount; ++i) {
        // A hidden group is skipped but still uses up its index: places[i] belongs to group i, not
        // to the i-th shown one.
        if (CMeldGroup* group = At(i); group != nullptr && group->m_bVisible)
            group->MoveGroup(places[i].x, places[i].y);
    }
}

void CClaimGroups::HideAll()
{
    for (std::unique_ptr<CMeldGroup>& group : m_groups)
        if (group != nullptr)
            group->Hide();
}

int CClaimGroups::HitTest(POINT pt)
{
    int hit = -1;
    for (int i = 0; i < kCount; ++i) {
        // The search goes on after a hit: Paint draws in rising order, so the later of two
        // overlapping groups lies on top.
        if (CMeldGroup* group = At(i); group != nullptr && group->HitTest(pt))
            hit = i;
    }
    return hit;
}

void CClaimGroups::Paint(HDC dc, int count)
{
    for (int i = 0; i < count && i < kCount; ++i) {
        if (CMeldGroup* group = At(i); group != nullptr && group->m_bVisible)
            group->Paint(dc);
    }
}

int CClaimGroups::GetCodes(int i, DWORD* out) const
{
    const CMeldGroup* group = At(i);
    return group != nullptr && out != nullptr ? group->GetCodes(out) : 0;
}

DWORD CClaimGroups::Kind(int i) const
{
    const CMeldGroup* group = At(i);
    return group != nullptr ? group->m_nKind : 0;
}

bool CClaimGroups::IsVisible(int i) const
{
    const CMeldGroup* group = At(i);
    return group != nullptr && group->m_bVisible != 0;
}

POINT CClaimGroups::Place(int i) const
{
    const CMeldGroup* group = At(i);
    return group != nullptr ? POINT{group->m_x, group->m_y} : POINT{};
}
