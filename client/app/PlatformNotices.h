#pragma once
// The two notice callbacks the application gives the platform's socket: the platform calls them
// instead of showing its own boxes, and they decide (NoticeRules.h) which notices the user sees
// and which end the game. UI thread only.

#include "host/base/windef.h"

// 1 at start; cleared when a notice ends the game, set again by the notice dialog when the user
// confirms an automatic-play notice.
extern BOOL g_bShowNotice;

int ShowPlatformTextNotice(LPCSTR text, UINT style, int extra);
int ShowPlatformStringNotice(UINT stringId, UINT style, int extra);

// Shows the text, sends the quit message, closes the connection and asks the frame to close.
void EndGameWithNotice(LPCSTR text);
