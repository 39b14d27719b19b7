#include "client/frame/ClaimGroups.h"

#include "client/windows/MeldGroup.h"

namespace {

bool IsIndex(int i)
{
    return i >= 0 && i < CClaimGroups::kCount;
}

}  // namespace

CClaimGroups::CClaimGroups() : m_groups(new CMeldGroup[kCount]) {}

CClaimGroups::~CClaimGroups() = default;

void CClaimGroups::Set(int i, int x, int y, const DWORD* option)
{
    if (IsIndex(i) && option != nullptr)
        m_groups[i].SetGroup(x, y, option);
}

void CClaimGroups::HideAll()
{
    for (int i = 0; i < kCount; ++i)
        m_groups[i].Hide();
}

int CClaimGroups::HitTest(POINT pt)
{
    int hit = -1;
    for (int i = 0; i < kCount; ++i) {
        if (m_groups[i].HitTest(pt))
            hit = i;
    }
    return hit;
}

void CClaimGroups::Paint(HDC dc, int count)
{
    for (int i = 0; i < count && i < kCount; ++i) {
        if (m_groups[i].m_bVisible)
            m_groups[i].Paint(dc);
    }
}

int CClaimGroups::GetCodes(int i, DWORD* out) const
{
    return IsIndex(i) && out ? m_groups[i].GetCodes(out) : 0;
}

DWORD CClaimGroups::Kind(int i) const
{
    return IsIndex(i) ? m_groups[i].m_nKind : 0;
}

bool CClaimGroups::IsVisible(int i) const
{
    return IsIndex(i) && m_groups[i].m_bVisible != 0;
}

POINT CClaimGroups::Place(int i) const
{
    return IsIndex(i) ? POINT{m_groups[i].m_x, m_groups[i].m_y} : POINT{};
}
