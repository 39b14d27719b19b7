#pragma once
// The game frame's back buffer as the toolkit sees it. The toolkit never includes the client's
// headers: the client installs an object of this interface at start-up (tests install a fake), and
// with none installed nothing is copied from it.

#include "host/base/windef.h"
#include "host/base/handles.h"

class IBackBufferSource {
public:
    virtual ~IBackBufferSource() = default;
    // The memory device context holding the last composed picture of the frame window frame (in its
    // client coordinates); null when that window has no back buffer.
    virtual HDC GetBackBufferDC(HWND frame) = 0;
};

// Installs the source for the whole process (null: none); returns the previous one. UI thread.
IBackBufferSource* SetBackBufferSource(IBackBufferSource* source);
IBackBufferSource* GetBackBufferSource();
