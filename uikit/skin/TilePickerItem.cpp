/*
 * Makes the tile picker through an installed factory on the first Start, then keeps it and shows
 * that same picker on later calls.
 */
#include "uikit/skin/TilePickerItem.h"

#include "platform/log/LogFile.h"

namespace {

TilePickerFactory g_factory;  // UI thread only

}  // namespace

TilePickerFactory SetTilePickerFactory(TilePickerFactory factory)
{
    TilePickerFactory previous = std::move(g_factory);
    g_factory = std::move(factory);
    return previous;
}

CTilePickerItem::~CTilePickerItem() = default;

int CTilePickerItem::Start(int x, int y)
{
    if (!m_pPicker) {
        if (g_factory)
            m_pPicker = g_factory(this);
        if (!m_pPicker) {
            // Nothing to show; the next Start tries again.
            TheLog().Printf("【CTilePickerItem::Start】no tile picker could be made");
            return 0;
        }
    }
    // Reached only with a picker in hand, so the owner hears nothing of a failed start.
    PostToOwner(kNotifyStart, "Start");
    return m_pPicker->ShowAt(SW_SHOW, x, y);
}
