#pragma once
// Compressed frame bodies: u32 uncompressed body length, then the compression component's output;
// the id carries bit 30 and the length counts the 4-byte prefix with the packed bytes.

#include "platform/net/ServerMessage.h"

// The frame with its body unpacked: same header (a reply keeps its extra word), bit 30 cleared,
// the stored length as body length. Null unless the body unpacks to exactly its stored length and
// the unpacked frame stays within maxFrame bytes.
FramePtr UncompressFrame(const ServerMessage* frame, DWORD maxFrame = KQ_MAX_UNPACKED_FRAME);
// The frame with its body packed, for bodies of 100 bytes or more that shrink; null otherwise.
FramePtr CompressFrame(const ServerMessage* frame);
