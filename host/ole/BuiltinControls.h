#pragma once
// The controls this program carries: the chat panel, the advert pane, the avatar and the page viewer, under the class ids the
// platform's wrappers create, with the versions their library files would report.

#include "host/ole/oleauto.h"

// {6C1A0001-0000-4000-8000-00000000C4A7}
constexpr CLSID CLSID_BuiltinChatControl = {0x6C1A0001, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC4, 0xA7}};
// {6C1A0002-0000-4000-8000-00000000AD5E}
constexpr CLSID CLSID_BuiltinAdvertControl = {0x6C1A0002, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAD, 0x5E}};

// {6C1A0003-0000-4000-8000-00000000A7A2}
constexpr CLSID CLSID_BuiltinAvatarControl = {0x6C1A0003, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA7, 0xA2}};

// {6C1A0003-0000-4000-8000-00000000B305}
constexpr CLSID CLSID_BuiltinWebBrowser = {0x6C1A0003, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB3, 0x05}};

// Registers them; called once by EnsureHostedControls.
void RegisterBuiltinControls();
