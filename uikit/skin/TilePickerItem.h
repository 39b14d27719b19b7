#pragma once
// The action item that opens the game client's tile picker at a point. The picker belongs to the
// game client: the client installs a factory that makes one (a modeless dialog from template 106
// with the item as its notify target); the item makes it on first use and destroys it with itself.

#include "uikit/skin/ActionItem.h"

#include <functional>
#include <memory>

class ITilePicker {
public:
    static constexpr UINT kTemplateId = 106;
    virtual ~ITilePicker() = default;
    // Sizes the picker, centres it on x with its top at y and shows it with the show command.
    virtual BOOL ShowAt(int showCommand, int x, int y) = 0;
};

// Null when the picker could not be made.
using TilePickerFactory = std::function<std::unique_ptr<ITilePicker>(CActionItem* owner)>;
// Installs the factory for the whole process (empty: none); returns the previous one. UI thread.
TilePickerFactory SetTilePickerFactory(TilePickerFactory factory);

class CTilePickerItem : public CActionKindItem {
public:
    static constexpr DWORD kId = 1;
    static constexpr DWORD kKind = 7;

    explicit CTilePickerItem(CWnd* owner) : CActionKindItem(owner, kId, kKind) {}
    ~CTilePickerItem() override;

    // Makes the picker once, tells the owner (wParam 1) and shows the picker centred on x at y.
    int Start(int x, int y) override;
    ITilePicker* GetPicker() const { return m_pPicker.get(); }

private:
    std::unique_ptr<ITilePicker> m_pPicker;
};
