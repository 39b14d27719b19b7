#pragma once
// The login request 0x200: user name, login texts A and B, login number, seat and the constant 3
// in a 108-byte body.

#include "platform/net/ServerMessage.h"

struct LaunchRecord;

constexpr DWORD KQ_LOGIN_REQUEST = 0x200;
constexpr DWORD KQ_LOGIN_BODY = 108;
constexpr DWORD KQ_LOGIN_RECORD_SIZE = 48;  // each user record of the reply; name at 24

// Texts end inside their fields with a zero (cut on a character boundary); the rest is zero.
FramePtr BuildLoginRequest(const LaunchRecord& record);
