#pragma once
// The sprite record that the table's animations run on, the sink that receives a sprite's events
// and draws it, and the canvas layer bits.

#include "host/base/handles.h"
#include "host/base/windef.h"

class CAnimSink;
struct AnimSprite;

// Sprite events; also the bits of AnimSprite::nEventMask.
enum AnimEvent : DWORD {
    ANIM_EVENT_STARTED = 1,
    ANIM_EVENT_PAUSED = 2,
    ANIM_EVENT_STOPPED = 4,
    ANIM_EVENT_REMOVED = 8,
    ANIM_EVENT_LOOPED = 16,
    ANIM_EVENT_FRAME = 32,
};

enum AnimState : DWORD {
    ANIM_STATE_ADDED = 0,
    ANIM_STATE_RUNNING = 1,
    ANIM_STATE_PAUSED = 2,
    ANIM_STATE_STOPPED = 3,
};

// What happens at the last frame (any other value removes the sprite).
enum AnimEndMode : DWORD {
    ANIM_END_HOLD = 1,
    ANIM_END_LOOP = 3,
};

// Canvas layers, from the most to the least work.
constexpr DWORD ANIM_LAYER_BACKGROUND = 0x80000000;
constexpr DWORD ANIM_LAYER_SCENE = 0x40000000;
constexpr DWORD ANIM_LAYER_SPRITES = 0x20000000;

// The background wins; otherwise the larger request as signed values (scene beats sprites, 0 is none).
DWORD MergeDirty(DWORD a, DWORD b);

// Sprite ids given by a list start at 2; -1 (all ones) addresses every sprite.
constexpr DWORD ANIM_ALL = 0xFFFFFFFF;

struct AnimSprite {
    DWORD nArg0 = 0;        // caller's word (a tile move keeps its dx here)
    DWORD nArg1 = 0;        // caller's word (a tile move keeps its dy here)
    DWORD nZ = 0;           // depth: larger is drawn first
    DWORD nInterval = 1;    // milliseconds per frame
    DWORD nFrames = 0;
    DWORD nEndMode = 0;     // AnimEndMode, or remove at the end
    DWORD nAnimId = 0;      // animation kind chosen by the caller
    DWORD nUser = 0;        // caller's word
    DWORD nEventMask = 0;   // AnimEvent bits delivered to the sink
    CAnimSink* pSink = nullptr;
    DWORD nId = 0;          // given by the list
    DWORD nFrame = 0;       // 0 .. nFrames
    DWORD nElapsed = 0;     // milliseconds spent in the current frame
    DWORD nState = ANIM_STATE_ADDED;
    DWORD nLastEvent = 0;
};

class CAnimSink {
public:
    virtual ~CAnimSink() = default;
    virtual void OnAnimEvent(DWORD event, AnimSprite* sprite) = 0;
    virtual void OnAnimDraw(HDC dc, AnimSprite* sprite) = 0;
};
