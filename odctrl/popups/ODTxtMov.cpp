// The side strip of the popup-menu window.

#include "odctrl/popups/ODTxtMov.h"

CODTxtMov::CODTxtMov()
{
    m_gradient.SetColors(m_colors[0], m_colors[1]);
}

// A negative thickness is stored as 0. The previous value is returned, so a caller can put it back
// later.
int CODTxtMov::SetThickness(int thickness)
{
    const int old = m_thickness;
    m_thickness = thickness < 0 ? 0 : thickness;
    return old;
}

int CODTxtMov::AddItem(std::unique_ptr<CODSkinImage> image, POINT offset)
{
    // A null image is refused here, which is why Draw can dereference item.image unchecked.
    if (!image)
        return -1;
    m_items.push_back(Item{std::move(image), offset});
    // Items are appended and only cleared all together, so an index stays valid until
    // RemoveAllItems.
    return int(m_items.size()) - 1;
}

void CODTxtMov::Draw(CDC* dc, const RECT* band)
{
    if (!dc || !band || band->right <= band->left || band->bottom <= band->top)
        return;
    m_gradient.Draw(dc, *band, 0, -1, 0);
    if (!m_image.IsEmpty())
        m_image.Draw(dc, band, 0);
    for (const Item& item : m_items) {
        // An item whose image holds nothing yet keeps its index and is skipped.
        if (item.image->IsEmpty())
            continue;
        const SIZE size = item.image->GetFrameSize();
        const RECT at{band->left + item.offset.x, band->top + item.offset.y, band->left + item.offset.x + size.cx,
                      band->top + item.offset.y + size.cy};
        item.image->Draw(dc, &at, 0);
    }
    m_mover.Draw(dc, band);
}
