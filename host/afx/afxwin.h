#pragma once
// The application framework: include this for CWinApp, CWnd, CFrameWnd, dialogs, controls, menus,
// message maps, threads, synchronisation objects and strings.

#include "host/afx/CRect.h"
#include "host/afx/CmdTarget.h"
#include "host/afx/CommonControls.h"
#include "host/afx/ControlMaps.h"
#include "host/afx/DataExchange.h"
#include "host/afx/Dialog.h"
#include "host/afx/FrameWnd.h"
#include "host/afx/ListControls.h"
#include "host/afx/Menu.h"
#include "host/afx/MessageMap.h"
#include "host/afx/Object.h"
#include "host/afx/PaintDC.h"
#include "host/afx/ProfileStore.h"
#include "host/afx/StdControls.h"
#include "host/afx/SyncObjects.h"
#include "host/afx/WinApp.h"
#include "host/afx/WinThread.h"
#include "host/afx/Wnd.h"
#include "host/base/CString.h"
#include "host/user/winuser.h"
