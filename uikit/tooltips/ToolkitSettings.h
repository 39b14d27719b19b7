#pragma once
// The game client's settings the toolkit reads and writes. The toolkit never includes the client's
// headers: the client installs an object of this interface at start-up (tests install a fake), and
// with none installed the toolkit changes nothing.

#include "host/base/windef.h"

class IToolkitSettings {
public:
    virtual ~IToolkitSettings() = default;
    // The "ShowHelpTip" setting: 1 shows the game's help tips, 0 asks for no more of them.
    virtual DWORD GetShowHelpTip() const = 0;
    virtual void SetShowHelpTip(DWORD value) = 0;
};

// Installs the settings for the whole process (null: none); returns the previous one. UI thread.
IToolkitSettings* SetToolkitSettings(IToolkitSettings* settings);
IToolkitSettings* GetToolkitSettings();
